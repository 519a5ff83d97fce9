#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace jobs {

// How long an array's memory is meant to live. Only Persistent exists: memory lives until Dispose.
enum class Allocator { Persistent };
enum class NativeArrayOptions { ClearMemory, UninitializedMemory };

// A fixed-length array whose copies share one buffer, so a job copied into the pool writes the caller's
// memory. Dispose frees the buffer for every copy; indexing a disposed array, or out of range, throws
// std::out_of_range rather than touching freed memory. Elements must be trivially copyable values; the
// array itself is not synchronised: jobs write distinct indices.
template <class T>
class NativeArray {
public:
    NativeArray() = default;
    NativeArray(int length, Allocator, NativeArrayOptions options = NativeArrayOptions::ClearMemory)
        : _block(std::make_shared<Block>()) {
        if (length < 0) throw std::invalid_argument("NativeArray length must not be negative");
        // A vector value-initialises either way; the option is kept for callers that state it.
        (void)options;
        _block->items.resize(static_cast<size_t>(length));
        _block->alive = true;
    }

    bool IsCreated() const { return _block && _block->alive; }
    int Length() const { return IsCreated() ? static_cast<int>(_block->items.size()) : 0; }

    T& operator[](int index) const {
        // Checked before the buffer is touched: a default array has none.
        const size_t i = Check(index);
        return _block->items[i];
    }

    // Frees the buffer for this array and all its copies; a second Dispose does nothing.
    void Dispose() {
        if (!IsCreated()) return;
        _block->alive = false;
        std::vector<T>().swap(_block->items);
    }

    // A view that only reads, for job fields the job must not write.
    class ReadOnly {
    public:
        ReadOnly() = default;
        explicit ReadOnly(const NativeArray& array) : _array(array) {}
        const T& operator[](int index) const { return _array[index]; }
        int Length() const { return _array.Length(); }
        bool IsCreated() const { return _array.IsCreated(); }

    private:
        NativeArray _array;
    };
    ReadOnly AsReadOnly() const { return ReadOnly(*this); }

private:
    struct Block {
        std::vector<T> items;
        bool alive = false;
    };

    size_t Check(int index) const {
        if (!IsCreated()) throw std::out_of_range("NativeArray used after Dispose or before creation");
        if (index < 0 || static_cast<size_t>(index) >= _block->items.size()) {
            throw std::out_of_range("NativeArray index " + std::to_string(index) + " outside 0.." +
                                    std::to_string(_block->items.size()));
        }
        return static_cast<size_t>(index);
    }

    std::shared_ptr<Block> _block;
};

}  // namespace jobs
