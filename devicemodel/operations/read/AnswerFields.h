#pragma once
// Small readers shared by the controller attribute publishers: fields of a
// controller answer by name, and the two values of a yes/no attribute.
#include "common/CopyPtr.h"
#include "devicemodel/core/AttributeSource.h"
#include "devicemodel/structures/StructureFieldAccess.h"

#include <cstdint>
#include <string>

namespace Operations {

// An integer field of the answer; 0 when there is no answer or it does not
// hold the whole field.
template <class T>
std::uint64_t AnswerField(const char* structure, const Common::copy_ptr<T>& answer, const char* field)
{
    if (answer.IsNull())
        return 0;
    return Structures::ReadField(structure, field, answer.ByteSpan()).value_or(0);
}

// A text field up to its first NUL; empty when the answer does not hold it.
template <class T>
std::string AnswerText(const char* structure, const Common::copy_ptr<T>& answer, const char* field)
{
    if (answer.IsNull())
        return {};
    return Structures::ReadFieldText(structure, field, answer.ByteSpan()).value_or(std::string());
}

inline constexpr const char* kIdentifyController = "IDENTIFY_CONTROLLER";

// A field of an IDENTIFY CONTROLLER answer.
template <class T>
std::uint64_t IdentifyField(const Common::copy_ptr<T>& identify, const char* field)
{
    return AnswerField(kIdentifyController, identify, field);
}

inline bool BitSet(std::uint64_t word, unsigned bit)
{
    return ((word >> bit) & 1u) != 0;
}

inline void SetValue(Core::AttributeSubscriber& device, const std::string& name, const Core::AttributeValue& value)
{
    device.SetAttribute(Core::NamedAttribute(name, value));
}

// Leaves an earlier value in place when `value` is empty.
inline void SetUnlessEmpty(Core::AttributeSubscriber& device, const std::string& name, const std::string& value)
{
    device.SetAttributeUnlessEmpty(Core::NamedAttribute(name, value));
}

// "ATTR_NAME_X" gives "ATTR_VALUE_X_TRUE" or "ATTR_VALUE_X_FALSE".
std::string FlagValue(const std::string& attributeName, bool value);

// Sets the attribute to its TRUE or FALSE value.
void PublishFlag(Core::AttributeSubscriber& device, const std::string& attributeName, bool value);

} // namespace Operations
