#pragma once
#include "common/Convertible.h"
#include "common/List.h"

#include <cstddef>

namespace Common {

template <class T>
class stack : public Convertible {
public:
    void Push(const T& value) { items_.PushBack(value); }
    // The most recently pushed element; the stack must not be empty.
    T& Top() { return *--items_.End(); }
    const T& Top() const { return *--items_.End(); }
    void Pop() { items_.Erase(--items_.End()); }
    std::size_t Size() const { return items_.Size(); }
    bool IsEmpty() const { return items_.IsEmpty(); }

private:
    list<T> items_;
};

} // namespace Common
