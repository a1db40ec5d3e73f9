#include "devicemodel/core/AttributeValue.h"

#include "common/SecureZero.h"
#include "devicemodel/core/AttributeComposite.h"
#include "devicemodel/core/OperationReturn.h"

#include <cstdio>
#include <vector>

namespace Core {

AttributeValue::AttributeValue() : value_(std::string()) {}
AttributeValue::AttributeValue(const AttributeValue& other) = default;
AttributeValue::AttributeValue(AttributeValue&& other) noexcept = default;
AttributeValue& AttributeValue::operator=(const AttributeValue& other) = default;
AttributeValue& AttributeValue::operator=(AttributeValue&& other) noexcept = default;
AttributeValue::~AttributeValue() = default;

AttributeValue::AttributeValue(const std::string& text) : value_(text) {}
AttributeValue::AttributeValue(const char* text) : value_(std::string(text != nullptr ? text : "")) {}
AttributeValue::AttributeValue(unsigned char value) : value_(value) {}
AttributeValue::AttributeValue(unsigned short value) : value_(value) {}
AttributeValue::AttributeValue(unsigned int value) : value_(value) {}
AttributeValue::AttributeValue(int value) : value_(value) {}
AttributeValue::AttributeValue(unsigned long long value) : value_(value) {}
AttributeValue::AttributeValue(double value) : value_(value) {}
AttributeValue::AttributeValue(const AttributeMap& map) : value_(map) {}
AttributeValue::AttributeValue(const AttributeValueList& values) : value_(values) {}
AttributeValue::AttributeValue(const OperationReturnList& results) : value_(results) {}
AttributeValue::AttributeValue(const SharedAttributeComposite& group) : value_(group) {}

AttributeValue& AttributeValue::operator=(const std::string& text)
{
    value_.AssignString(text);
    return *this;
}

AttributeValue& AttributeValue::operator=(const char* text)
{
    value_.Assign(text);
    return *this;
}

AttributeValue& AttributeValue::operator=(char* text)
{
    value_.Assign(text);
    return *this;
}

AttributeValue& AttributeValue::operator=(unsigned char value)
{
    value_.Assign(value);
    return *this;
}

AttributeValue& AttributeValue::operator=(unsigned short value)
{
    value_.Assign(value);
    return *this;
}

AttributeValue& AttributeValue::operator=(unsigned int value)
{
    value_.Assign(value);
    return *this;
}

AttributeValue& AttributeValue::operator=(unsigned long long value)
{
    value_.Assign(value);
    return *this;
}

AttributeValue& AttributeValue::operator=(const AttributeMap& map)
{
    value_.Assign(map);
    return *this;
}

AttributeValue& AttributeValue::operator=(const NamedAttribute& named)
{
    value_.AssignPair(named);
    return *this;
}

std::string AttributeValue::ToString() const
{
    return value_.ToString();
}

bool AttributeValue::HasText(std::string_view text) const
{
    const std::type_info& type = value_.Type();
    if (type == typeid(std::string))
        return *value_.Cast<std::string>() == text;
    if (type == typeid(const char*) || type == typeid(char*)) {
        const char* held = type == typeid(const char*) ? *value_.Cast<const char*>() : *value_.Cast<char*>();
        return held != nullptr ? text == held : text.empty();
    }
    return ToString() == text;
}

AttributeValueList AttributeValue::ToList() const
{
    const AttributeValueList* held = value_.Cast<AttributeValueList>();
    return held != nullptr ? *held : AttributeValueList();
}

AttributeMap AttributeValue::ToMap() const
{
    const AttributeMap* held = value_.Cast<AttributeMap>();
    return held != nullptr ? *held : AttributeMap();
}

bool AttributeValue::Equals(const AttributeValue& other) const
{
    return value_.Equals(other.value_);
}

void AttributeValue::WipeText()
{
    if (std::string* text = value_.Cast<std::string>())
        Common::SecureZero(text->data(), text->size());
}

} // namespace Core

namespace {

// Whether every element of `a` can be paired with its own equal element of
// `b`: the two hold the same values with the same counts, in any order.
template <class Container, class Same>
bool SameElementsWithCounts(const Container& a, const Container& b, Same same)
{
    using T = typename Container::value_type;
    if (a.Size() != b.Size())
        return false;
    std::vector<const T*> unmatched;
    for (const T& element : b)
        unmatched.push_back(&element);
    for (const T& element : a) {
        bool found = false;
        for (auto it = unmatched.begin(); it != unmatched.end(); ++it) {
            if (same(element, **it)) {
                unmatched.erase(it);
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

// Lists give their elements no text, so n elements read as n - 1 blanks.
std::string BlanksBetween(std::size_t count)
{
    return std::string(count > 0 ? count - 1 : 0, ' ');
}

} // namespace

namespace Common {

template <>
std::string Any::Value<Core::AttributeMap>::ToString() const
{
    return std::string();
}

template <>
bool Any::Value<Core::AttributeMap>::Equals(const ValueInterface& other) const
{
    auto* same = dynamic_cast<const Value<Core::AttributeMap>*>(&other);
    return same != nullptr &&
           SameElementsWithCounts(held, same->held, [](const Core::NamedAttribute& x, const Core::NamedAttribute& y) {
               return x.first == y.first && x.second.Equals(y.second);
           });
}

template <>
std::string Any::Value<Core::NamedAttribute>::ToString() const
{
    return std::string();
}

template <>
bool Any::Value<Core::NamedAttribute>::Equals(const ValueInterface& other) const
{
    auto* same = dynamic_cast<const Value<Core::NamedAttribute>*>(&other);
    return same != nullptr && held.first == same->held.first && held.second.Equals(same->held.second);
}

template <>
std::string Any::Value<Core::AttributeValueList>::ToString() const
{
    return BlanksBetween(held.Size());
}

template <>
bool Any::Value<Core::AttributeValueList>::Equals(const ValueInterface& other) const
{
    auto* same = dynamic_cast<const Value<Core::AttributeValueList>*>(&other);
    return same != nullptr &&
           SameElementsWithCounts(held, same->held, [](const Core::AttributeValue& x, const Core::AttributeValue& y) {
               return x.Equals(y);
           });
}

template <>
std::string Any::Value<Core::OperationReturnList>::ToString() const
{
    return BlanksBetween(held.Size());
}

template <>
bool Any::Value<Core::OperationReturnList>::Equals(const ValueInterface& other) const
{
    auto* same = dynamic_cast<const Value<Core::OperationReturnList>*>(&other);
    return same != nullptr &&
           SameElementsWithCounts(held, same->held, [](const Core::OperationReturn& x, const Core::OperationReturn& y) {
               return x.IsSuccess() == y.IsSuccess();
           });
}

template <>
std::string Any::Value<Core::SharedAttributeComposite>::ToString() const
{
    char text[255];
    std::snprintf(text, sizeof text, "%llx:%lx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(held.get())),
                  static_cast<unsigned long>(static_cast<std::uint32_t>(held.UseCount())));
    return text;
}

template <>
bool Any::Value<Core::SharedAttributeComposite>::Equals(const ValueInterface& other) const
{
    auto* same = dynamic_cast<const Value<Core::SharedAttributeComposite>*>(&other);
    return same != nullptr && held.get() == same->held.get();
}

} // namespace Common
