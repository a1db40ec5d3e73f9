#pragma once
// An owned buffer of one or more controller structures that is copied deeply.
// It records how many structures it holds, whether it was made as a plain
// byte array, and how many of its bytes are valid. The bytes are always
// allocated as one raw block at least as large as the valid size, so a copy
// never writes past its allocation.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace Common {

template <class T>
class copy_ptr {
public:
    copy_ptr() = default;

    copy_ptr(const copy_ptr& other) { CopyFrom(other); }

    copy_ptr& operator=(const copy_ptr& other)
    {
        if (this != &other) {
            Reset();
            CopyFrom(other);
        }
        return *this;
    }

    copy_ptr(copy_ptr&& other) noexcept { TakeFrom(other); }

    copy_ptr& operator=(copy_ptr&& other) noexcept
    {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }

    ~copy_ptr() { Reset(); }

    // One zero-filled structure.
    static copy_ptr Make()
    {
        copy_ptr p;
        p.Allocate(sizeof(T));
        p.count_ = 1;
        p.byteSize_ = sizeof(T);
        return p;
    }

    // `count` zero-filled structures (an array when above 1).
    static copy_ptr MakeArray(std::uint64_t count)
    {
        copy_ptr p;
        p.Allocate(count * sizeof(T));
        p.count_ = count;
        p.byteSize_ = count * sizeof(T);
        return p;
    }

    // A zero-filled byte array of `byteSize` bytes, seen as one element.
    static copy_ptr MakeBytes(std::uint64_t byteSize)
    {
        copy_ptr p;
        p.Allocate(byteSize);
        p.count_ = 1;
        p.isArray_ = true;
        p.byteSize_ = byteSize;
        return p;
    }

    // A byte array holding a copy of the given bytes.
    static copy_ptr FromBytes(const void* data, std::uint64_t byteSize)
    {
        copy_ptr p = MakeBytes(byteSize);
        if (byteSize != 0 && data != nullptr)
            std::memcpy(p.data_, data, byteSize);
        return p;
    }

    // Releases the buffer; the pointer then holds nothing.
    void Reset()
    {
        delete[] data_;
        data_ = nullptr;
        count_ = 0;
        isArray_ = false;
        byteSize_ = 0;
        allocated_ = 0;
    }

    T* get() const { return reinterpret_cast<T*>(data_); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    unsigned char* Bytes() const { return data_; }
    bool IsNull() const { return data_ == nullptr; }
    // The valid bytes as a view; empty when nothing is held.
    std::span<unsigned char> ByteSpan() const { return {data_, static_cast<std::size_t>(byteSize_)}; }

    // Valid bytes, elements, and whether the buffer was made as a byte array.
    std::uint64_t Size() const { return byteSize_; }
    std::uint64_t Count() const { return count_; }
    bool IsArray() const { return isArray_; }

private:
    void Allocate(std::uint64_t bytes)
    {
        static_assert(std::is_trivially_copyable_v<T>, "copy_ptr holds plain structures");
        // Never less than one structure, so get() may always be read as a T.
        allocated_ = std::max<std::uint64_t>(bytes, sizeof(T));
        data_ = new unsigned char[allocated_]();
    }

    void CopyFrom(const copy_ptr& other)
    {
        if (other.data_ == nullptr)
            return;
        std::uint64_t need = other.byteSize_;
        if (!other.isArray_)
            need = std::max<std::uint64_t>(need, std::max<std::uint64_t>(other.count_, 1) * sizeof(T));
        Allocate(need);
        std::memcpy(data_, other.data_, std::min(other.byteSize_, other.allocated_));
        count_ = other.count_;
        isArray_ = other.isArray_;
        byteSize_ = std::min(other.byteSize_, other.allocated_);
    }

    void TakeFrom(copy_ptr& other)
    {
        data_ = other.data_;
        count_ = other.count_;
        isArray_ = other.isArray_;
        byteSize_ = other.byteSize_;
        allocated_ = other.allocated_;
        other.data_ = nullptr;
        other.count_ = 0;
        other.isArray_ = false;
        other.byteSize_ = 0;
        other.allocated_ = 0;
    }

    unsigned char* data_ = nullptr;
    std::uint64_t count_ = 0;
    bool isArray_ = false;
    std::uint64_t byteSize_ = 0;
    std::uint64_t allocated_ = 0;
};

} // namespace Common
