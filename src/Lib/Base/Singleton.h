#pragma once

#include <exception>
#include <mutex>

// A base for classes with one shared instance, created lazily with T's parameterless constructor:
//     class Config : public Singleton<Config> { public: Config(); };
// The first access constructs it once, whatever the number of threads asking; later accesses return the
// same object. A constructor failure reaches the first caller and is raised again, as the same exception
// object, on every later access; the constructor is not tried again. The instance is never released.
template <class T>
class Singleton {
public:
    static T& Instance() {
        Lazy& lazy = GetLazy();
        std::call_once(lazy.once, [&lazy] {
            try {
                lazy.value = new T();
            } catch (...) {
                lazy.error = std::current_exception();
            }
        });
        if (lazy.error) std::rethrow_exception(lazy.error);
        return *lazy.value;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    struct Lazy {
        std::once_flag once;
        T* value = nullptr;
        std::exception_ptr error;
    };

    static Lazy& GetLazy() {
        // Outlives every other static: the instance lives for the rest of the process.
        static Lazy* const lazy = new Lazy();
        return *lazy;
    }
};
