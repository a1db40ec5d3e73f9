#pragma once
// Small readers shared by the controller attribute publishers: fields of a
// controller answer by name, and the two values of a yes/no attribute.
#include "common/CopyPtr.h"
#include "devicemodel/core/AttributeSource.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/structures/StructureFieldAccess.h"

#include <cstdint>
#include <span>
#include <string>

namespace Operations {

// An integer field of the answer; 0 when there is no answer or it does not
// hold the whole field.
inline std::uint64_t AnswerField(const char* structure, std::span<const std::uint8_t> answer, const char* field)
{
    return Structures::ReadField(structure, field, answer).value_or(0);
}

template <class T>
std::uint64_t AnswerField(const char* structure, const Common::copy_ptr<T>& answer, const char* field)
{
    if (answer.IsNull())
        return 0;
    return AnswerField(structure, answer.ByteSpan(), field);
}

// A text field up to its first NUL; empty when the answer does not hold it.
inline std::string AnswerTextOf(const char* structure, std::span<const std::uint8_t> answer, const char* field)
{
    return Structures::ReadFieldText(structure, field, answer).value_or(std::string());
}

template <class T>
std::string AnswerText(const char* structure, const Common::copy_ptr<T>& answer, const char* field)
{
    if (answer.IsNull())
        return {};
    return AnswerTextOf(structure, answer.ByteSpan(), field);
}

inline constexpr const char* kIdentifyController = "IDENTIFY_CONTROLLER";

// A field of an IDENTIFY CONTROLLER answer.
template <class T>
std::uint64_t IdentifyField(const Common::copy_ptr<T>& identify, const char* field)
{
    return AnswerField(kIdentifyController, identify, field);
}

// The configured logical drives: bConfiguredLogicalDrives, or
// wExtendedLogicalUnitCount when that byte is 255.
std::uint16_t IdentifyLogicalDriveCount(const Schema::IdentifyControllerBuffer& identify);

inline bool BitSet(std::uint64_t word, unsigned bit)
{
    return ((word >> bit) & 1u) != 0;
}

inline void SetValue(Core::AttributeSubscriber& device, const std::string& name, const Core::AttributeValue& value)
{
    device.SetAttribute(Core::NamedAttribute(name, value));
}

// Leaves an earlier value in place when the text of `value` is empty.
inline void SetUnlessEmpty(Core::AttributeSubscriber& device, const std::string& name,
                           const Core::AttributeValue& value)
{
    // Tested before the pair is made: many optional fields come out empty.
    if (!value.HasText({}))
        device.SetAttribute(Core::NamedAttribute(name, value));
}

// "ATTR_NAME_X" gives "ATTR_VALUE_X_TRUE" or "ATTR_VALUE_X_FALSE".
std::string FlagValue(const std::string& attributeName, bool value);

// The yes/no attribute itself, for callers that collect attributes first.
inline Core::NamedAttribute YesNo(const std::string& attributeName, bool value)
{
    return Core::NamedAttribute(attributeName, FlagValue(attributeName, value));
}

// Sets the attribute to its TRUE or FALSE value.
void PublishFlag(Core::AttributeSubscriber& device, const std::string& attributeName, bool value);

} // namespace Operations
