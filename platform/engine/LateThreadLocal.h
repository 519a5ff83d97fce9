#pragma once

#include <pthread.h>

namespace engine {

// One T per thread that outlives the thread's thread_local objects, so that their destructors may still
// use it (a destructor that logs, for instance). It is made at a thread's first Get and freed by a
// thread-specific-data destructor, which runs after every thread_local destructor of the thread; a Get
// made during that late round makes it again, to be freed in the next round. The main thread's copy is
// never freed, so code that runs at process exit may use it too. T must be default-constructible.
template <class T>
class LateThreadLocal {
public:
    static T& Get() {
        if (t_value != nullptr) return *t_value;
        t_value = new T();
        static const Key key;
        if (key.ok) ::pthread_setspecific(key.key, t_value);
        return *t_value;
    }

private:
    struct Key {
        pthread_key_t key{};
        bool ok = ::pthread_key_create(&key, &Free) == 0;
    };
    static void Free(void* value) {
        delete static_cast<T*>(value);
        t_value = nullptr;
    }

    static inline thread_local T* t_value = nullptr;
};

}  // namespace engine
