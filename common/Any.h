#pragma once
// A holder for one value of any type. The value lives in a heap holder
// (Any::Value<T>) that knows the value's type, text and equality; copying an
// Any clones the holder.
//
// Texts of the held types: text objects as they are; char pointers as the
// characters up to the zero (empty for null); unsigned integers in decimal;
// signed integers in decimal with sign; double as "%f"; other pointers as
// the pointer value in decimal; Convertible values by their ToString; any
// other type the empty text. Equality needs the same held type and equal
// values (pointers compare by address).
//
// A type that needs another text or equality gets an explicit specialisation
// of Any::Value<T>::ToString / Equals (or of the whole Any::Value<T>),
// declared in a header that every user of that holder includes.
#include "common/Convertible.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace Common {

namespace Detail {
std::string AnyUnsignedText(unsigned long long value);
std::string AnySignedText(long long value);
std::string AnyDoubleText(double value);
std::string AnyCharsText(const char* text);
} // namespace Detail

template <class A, class B>
class pair;

class Any {
public:
    class ValueInterface {
    public:
        virtual ~ValueInterface() = default;
        virtual const std::type_info& Type() const = 0;
        virtual ValueInterface* Clone() const = 0;
        virtual std::string ToString() const = 0;
        // True when the other holds the same type and an equal value.
        virtual bool Equals(const ValueInterface& other) const = 0;
    };

    template <class T>
    class Value : public ValueInterface {
    public:
        explicit Value(const T& value) : held(value) {}
        const std::type_info& Type() const override { return typeid(T); }
        ValueInterface* Clone() const override { return new Value(held); }
        std::string ToString() const override;
        bool Equals(const ValueInterface& other) const override;

        T held;
    };

    Any() = default;
    Any(const Any& other) : value_(other.value_ != nullptr ? other.value_->Clone() : nullptr) {}
    Any(Any&& other) noexcept : value_(other.value_) { other.value_ = nullptr; }

    template <class T>
        requires(!std::same_as<std::decay_t<T>, Any>)
    explicit Any(const T& value) : value_(new Value<std::decay_t<const T&>>(value))
    {
    }

    ~Any() { delete value_; }

    Any& operator=(const Any& other)
    {
        if (this != &other) {
            ValueInterface* copy = other.value_ != nullptr ? other.value_->Clone() : nullptr;
            delete value_;
            value_ = copy;
        }
        return *this;
    }

    Any& operator=(Any&& other) noexcept
    {
        if (this != &other) {
            delete value_;
            value_ = other.value_;
            other.value_ = nullptr;
        }
        return *this;
    }

    template <class T>
        requires(!std::same_as<std::decay_t<T>, Any>)
    Any& operator=(const T& value)
    {
        Assign(value);
        return *this;
    }

    // Holds a copy of the new value instead of the old one. The copy is made
    // first: the new value may be the one held now.
    template <class T>
    void Assign(const T& value)
    {
        ValueInterface* replacement = new Value<std::decay_t<const T&>>(value);
        delete value_;
        value_ = replacement;
    }

    void AssignString(const std::string& text) { Assign(text); }

    template <class A, class B>
    void AssignPair(const pair<A, B>& named)
    {
        Assign(named);
    }

    void Clear()
    {
        delete value_;
        value_ = nullptr;
    }

    bool IsEmpty() const { return value_ == nullptr; }

    // The held value's type; void's when empty.
    const std::type_info& Type() const { return value_ != nullptr ? value_->Type() : typeid(void); }

    // The held value's text; empty when nothing is held.
    std::string ToString() const { return value_ != nullptr ? value_->ToString() : std::string(); }

    // Both hold a value, of the same type, and the values are equal.
    bool Equals(const Any& other) const
    {
        return value_ != nullptr && other.value_ != nullptr && value_->Type() == other.value_->Type() &&
               value_->Equals(*other.value_);
    }

    // The held value when it is a T, else null.
    template <class T>
    T* Cast()
    {
        auto* holder = dynamic_cast<Value<T>*>(value_);
        return holder != nullptr ? &holder->held : nullptr;
    }
    template <class T>
    const T* Cast() const
    {
        auto* holder = dynamic_cast<const Value<T>*>(value_);
        return holder != nullptr ? &holder->held : nullptr;
    }

    const ValueInterface* GetHolder() const { return value_; }

private:
    ValueInterface* value_ = nullptr;
};

template <class T>
std::string Any::Value<T>::ToString() const
{
    if constexpr (std::is_same_v<T, std::string>)
        return held;
    else if constexpr (std::is_same_v<T, char*> || std::is_same_v<T, const char*>)
        return Detail::AnyCharsText(held);
    else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>)
        return Detail::AnyUnsignedText(held);
    else if constexpr (std::is_integral_v<T>)
        return Detail::AnySignedText(held);
    else if constexpr (std::is_floating_point_v<T>)
        return Detail::AnyDoubleText(static_cast<double>(held));
    else if constexpr (std::is_pointer_v<T>)
        return Detail::AnyUnsignedText(reinterpret_cast<std::uintptr_t>(held));
    else if constexpr (std::is_base_of_v<Convertible, T>)
        return held.ToString();
    else
        return std::string();
}

template <class T>
bool Any::Value<T>::Equals(const ValueInterface& other) const
{
    auto* same = dynamic_cast<const Value<T>*>(&other);
    if (same == nullptr)
        return false;
    if constexpr (std::equality_comparable<T>)
        return held == same->held;
    else
        return false;
}

} // namespace Common
