#pragma once
// A vector kept as a map from element index to element: At() on an index
// that is not present makes a default element there.
#include "common/Map.h"

#include <cstddef>
#include <cstdint>

namespace Common {

template <class T>
class vector {
public:
    using Entries = map<unsigned long long, T>;
    using iterator = typename Entries::iterator;
    using const_iterator = typename Entries::const_iterator;

    vector() = default;
    // `count` copies of the value.
    explicit vector(std::size_t count, const T& value = T()) { Resize(count, value); }
    vector(const vector&) = default;
    vector(vector&&) = default;
    vector& operator=(const vector&) = default;
    vector& operator=(vector&&) = default;
    virtual ~vector() = default;

    // Appends after the highest index, so an element made by At() beyond the
    // count is never overwritten.
    void PushBack(const T& value) { elements_.Insert(typename Entries::value_type(NextIndex(), value)); }

    T& At(unsigned long long index) { return elements_[index]; }
    T& operator[](unsigned long long index) { return elements_[index]; }

    // Keeps the first n elements in index order, or appends copies of the value.
    void Resize(std::size_t n, const T& value = T())
    {
        std::size_t count = Size();
        if (n < count) {
            iterator it = elements_.Begin();
            for (std::size_t i = 0; i < n; ++i)
                ++it;
            while (it != elements_.End()) {
                unsigned long long key = it->first;
                ++it;
                elements_.Erase(key);
            }
        } else {
            for (; count < n; ++count)
                PushBack(value);
        }
    }

    std::size_t Size() const { return elements_.Size(); }
    bool IsEmpty() const { return elements_.IsEmpty(); }
    void Clear() { elements_.Clear(); }

    // Entries are (index, element) pairs in index order.
    iterator Begin() { return elements_.Begin(); }
    iterator End() { return elements_.End(); }
    const_iterator Begin() const { return elements_.Begin(); }
    const_iterator End() const { return elements_.End(); }
    iterator begin() { return Begin(); }
    iterator end() { return End(); }
    const_iterator begin() const { return Begin(); }
    const_iterator end() const { return End(); }

private:
    unsigned long long NextIndex() const
    {
        if (elements_.IsEmpty())
            return 0;
        const_iterator last = elements_.End();
        --last;
        return last->first + 1;
    }

    Entries elements_;
};

} // namespace Common
