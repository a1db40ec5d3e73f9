#pragma once
// The library's reference-counted pointer. Every pointer, even an empty one,
// owns a count (an empty pointer starts with a count of 1 and no object).
// The count is atomic because pointers to shared objects are copied on
// other threads (the event poller copies device pointers outside the tree
// lock); the object itself is not synchronised by this class.
#include <atomic>
#include <concepts>
#include <cstdint>
#include <new>
#include <utility>

namespace Common {

namespace Detail {

// The count and how to destroy the object in the type it was made as, so a
// pointer converted to a base without a virtual destructor still destroys
// the whole object.
struct SharedCount {
    std::atomic<std::int32_t> count{1};
    // Made by MakeShared: the object lives in the count's own block, and
    // `destroy`, given the count, ends the object and frees the block.
    bool objectInside = false;
    void* object = nullptr;
    void (*destroy)(void*) = nullptr;
};

template <class U>
struct SharedBlock : SharedCount {
    alignas(U) unsigned char storage[sizeof(U)];
};

template <class U>
SharedCount* NewSharedCount(U* object)
{
    SharedCount* count;
    try {
        count = new SharedCount;
    } catch (...) {
        delete object;
        throw;
    }
    if (object != nullptr) {
        count->object = const_cast<void*>(static_cast<const void*>(object));
        count->destroy = [](void* p) { delete static_cast<U*>(p); };
    }
    return count;
}

} // namespace Detail

template <class T>
class shared_ptr {
public:
    using element_type = T;

    shared_ptr() : object_(nullptr), count_(new Detail::SharedCount) {}

    // Takes ownership of the object (which may be null).
    template <class U>
        requires std::convertible_to<U*, T*>
    explicit shared_ptr(U* object) : object_(object), count_(Detail::NewSharedCount(object))
    {
    }

    shared_ptr(const shared_ptr& other) : object_(other.object_), count_(other.count_) { Acquire(); }

    template <class U>
        requires std::convertible_to<U*, T*>
    shared_ptr(const shared_ptr<U>& other) : object_(other.object_), count_(other.count_)
    {
        Acquire();
    }

    ~shared_ptr() { Release(); }

    shared_ptr& operator=(const shared_ptr& other)
    {
        if (count_ != other.count_) {
            // Take the new share before dropping the old one: the old object
            // may be what keeps the other pointer alive.
            shared_ptr copy(other);
            Swap(copy);
        }
        return *this;
    }

    template <class U>
        requires std::convertible_to<U*, T*>
    shared_ptr& operator=(const shared_ptr<U>& other)
    {
        if (count_ != other.count_) {
            shared_ptr copy(other);
            Swap(copy);
        }
        return *this;
    }

    void Swap(shared_ptr& other) noexcept
    {
        std::swap(object_, other.object_);
        std::swap(count_, other.count_);
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool IsNull() const { return object_ == nullptr; }

    // Number of pointers sharing this one's count.
    std::int32_t UseCount() const { return count_->count.load(std::memory_order_acquire); }

private:
    template <class U>
    friend class shared_ptr;
    template <class U, class V>
    friend shared_ptr<U> static_pointer_cast(const shared_ptr<V>&);
    template <class U, class V>
    friend shared_ptr<U> dynamic_pointer_cast(const shared_ptr<V>&);
    template <class U, class... Args>
    friend shared_ptr<U> MakeShared(Args&&... args);

    // Adopts a count that already holds the object.
    shared_ptr(T* object, Detail::SharedCount* count) : object_(object), count_(count) {}

    // Shares another pointer's count while pointing at a part of its object.
    template <class U>
    shared_ptr(const shared_ptr<U>& owner, T* object) : object_(object), count_(owner.count_)
    {
        Acquire();
    }

    void Acquire() { count_->count.fetch_add(1, std::memory_order_relaxed); }

    void Release()
    {
        if (count_->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            if (count_->objectInside) {
                count_->destroy(count_);
                return;
            }
            if (count_->object != nullptr)
                count_->destroy(count_->object);
            delete count_;
        }
    }

    T* object_;
    Detail::SharedCount* count_;
};

template <class T, class U>
bool operator==(const shared_ptr<T>& a, const shared_ptr<U>& b)
{
    return a.get() == b.get();
}

template <class U, class V>
shared_ptr<U> static_pointer_cast(const shared_ptr<V>& p)
{
    return shared_ptr<U>(p, static_cast<U*>(p.get()));
}

// The object and its count made in one block: for objects made by the
// hundred thousand, half the allocations.
template <class T, class... Args>
shared_ptr<T> MakeShared(Args&&... args)
{
    auto* block = new Detail::SharedBlock<T>;
    T* object;
    try {
        object = ::new (static_cast<void*>(block->storage)) T(std::forward<Args>(args)...);
    } catch (...) {
        delete block;
        throw;
    }
    block->objectInside = true;
    block->object = object;
    block->destroy = [](void* count) {
        auto* made = static_cast<Detail::SharedBlock<T>*>(static_cast<Detail::SharedCount*>(count));
        static_cast<T*>(made->object)->~T();
        delete made;
    };
    return shared_ptr<T>(object, block);
}

// A pointer sharing the object when it is a U, else an empty pointer.
template <class U, class V>
shared_ptr<U> dynamic_pointer_cast(const shared_ptr<V>& p)
{
    if (U* object = dynamic_cast<U*>(p.get()))
        return shared_ptr<U>(p, object);
    return shared_ptr<U>();
}

} // namespace Common
