#pragma once
// One typed attribute value. The value lives in a Common::Any holder, so it
// keeps its type (a number stays a number, a constant text a constant text)
// while every query of the device model works on its text.
#include "common/Any.h"
#include "common/Convertible.h"
#include "common/List.h"
#include "common/Map.h"
#include "common/Pair.h"
#include "common/SharedPtr.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace Interface::SysMod {
class BmicCommand;
class ScsiCommand;
} // namespace Interface::SysMod

namespace Core {

class AttributeValue;
class AttributeComposite;
class OperationReturn;

using AttributeMap = Common::map<std::string, AttributeValue>;
using NamedAttribute = Common::pair<std::string, AttributeValue>;
using AttributeValueList = Common::list<AttributeValue>;
using OperationReturnList = Common::list<OperationReturn>;
using SharedAttributeComposite = Common::shared_ptr<AttributeComposite>;

class AttributeValue : public Common::Convertible {
public:
    // The empty text.
    AttributeValue();
    AttributeValue(const AttributeValue& other);
    AttributeValue(AttributeValue&& other) noexcept;
    AttributeValue& operator=(const AttributeValue& other);
    AttributeValue& operator=(AttributeValue&& other) noexcept;
    ~AttributeValue() override;

    // Texts. Construction from a C string copies the characters into a text.
    AttributeValue(const std::string& text);
    AttributeValue(const char* text);

    AttributeValue(unsigned char value);
    AttributeValue(unsigned short value);
    AttributeValue(unsigned int value);
    AttributeValue(int value);
    AttributeValue(unsigned long long value);
    AttributeValue(double value);

    AttributeValue(const AttributeMap& map);
    AttributeValue(const AttributeValueList& values);
    AttributeValue(const OperationReturnList& results);
    // Shares the group; it is not copied.
    AttributeValue(const SharedAttributeComposite& group);

    // Hands an object (a command record, a text object) to an operation. The
    // value keeps the pointer with its type; its text is the address, which
    // is never turned back into a pointer: readers use HeldPointer<R>().
    template <class R>
        requires std::is_class_v<R>
    explicit AttributeValue(R* record) : value_(record)
    {
    }

    AttributeValue& operator=(const std::string& text);
    // The pointer is kept, not the characters: only for program constants.
    AttributeValue& operator=(const char* text);
    AttributeValue& operator=(char* text);
    AttributeValue& operator=(unsigned char value);
    AttributeValue& operator=(unsigned short value);
    AttributeValue& operator=(unsigned int value);
    AttributeValue& operator=(unsigned long long value);
    AttributeValue& operator=(const AttributeMap& map);
    AttributeValue& operator=(const NamedAttribute& named);

    // The held value's text; empty when nothing is held.
    std::string ToString() const override;
    // Whether ToString() would equal `text`; held texts are compared in place.
    bool HasText(std::string_view text) const;

    // A copy of the held list or map; empty when another type is held.
    AttributeValueList ToList() const;
    AttributeMap ToMap() const;

    // Both hold a value of the same type and the values are equal.
    bool Equals(const AttributeValue& other) const;

    bool HoldsValue() const { return !value_.IsEmpty(); }

    // Overwrites a held text with zero bytes, for a secret about to be dropped.
    void WipeText();
    const std::type_info& Type() const { return value_.Type(); }

    // The held value when its type is exactly T, else null.
    template <class T>
    const T* Held() const
    {
        return value_.Cast<T>();
    }

    // The pointer handed over with AttributeValue(R*), else null (also for a
    // text that spells an address).
    template <class R>
    R* HeldPointer() const
    {
        R* const* held = value_.Cast<R*>();
        return held != nullptr ? *held : nullptr;
    }

    // A command object a caller in this process handed over as exactly that
    // pointer type; null for anything else.
    Interface::SysMod::BmicCommand* GetBmicCommand() const { return HeldPointer<Interface::SysMod::BmicCommand>(); }
    Interface::SysMod::ScsiCommand* GetScsiCommand() const { return HeldPointer<Interface::SysMod::ScsiCommand>(); }

private:
    Common::Any value_;
};

} // namespace Core

// Texts and equality of the device-model holders.
namespace Common {

template <>
std::string Any::Value<Core::AttributeMap>::ToString() const;
template <>
bool Any::Value<Core::AttributeMap>::Equals(const ValueInterface& other) const;

template <>
std::string Any::Value<Core::NamedAttribute>::ToString() const;
template <>
bool Any::Value<Core::NamedAttribute>::Equals(const ValueInterface& other) const;

template <>
std::string Any::Value<Core::AttributeValueList>::ToString() const;
template <>
bool Any::Value<Core::AttributeValueList>::Equals(const ValueInterface& other) const;

template <>
std::string Any::Value<Core::OperationReturnList>::ToString() const;
template <>
bool Any::Value<Core::OperationReturnList>::Equals(const ValueInterface& other) const;

template <>
std::string Any::Value<Core::SharedAttributeComposite>::ToString() const;
template <>
bool Any::Value<Core::SharedAttributeComposite>::Equals(const ValueInterface& other) const;

} // namespace Common
