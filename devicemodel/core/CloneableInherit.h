#pragma once
// Gives a device class its Clone: a new object of the class made with the
// class's copy constructor, in a fresh shared pointer.

namespace Common {

template <class Base, class Pointer, class Derived>
class CloneableInherit : public Base {
public:
    using Base::Base;

    Pointer Clone() const override { return Pointer(new Derived(static_cast<const Derived&>(*this))); }
};

} // namespace Common
