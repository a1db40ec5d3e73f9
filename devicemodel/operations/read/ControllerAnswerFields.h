#pragma once
// Reading the answers that the controller attribute publishers receive, and
// the shapes of the attributes they write.
#include "common/CopyPtr.h"
#include "devicemodel/core/AttributeValue.h"
#include "devicemodel/schema/ArrayController.h"

#include <cstdint>
#include <span>
#include <string>

namespace Operations {

// An integer field of a structure by name; 0 when the answer is absent or
// does not hold the whole field.
std::uint64_t AnswerField(const char* structure, std::span<const std::uint8_t> answer, const char* field);

template <class T>
std::uint64_t AnswerField(const char* structure, const Common::copy_ptr<T>& answer, const char* field)
{
    if (answer.IsNull())
        return 0;
    return AnswerField(structure, answer.ByteSpan(), field);
}

// A text field up to its first NUL, never past the field; empty when absent.
std::string AnswerTextOf(const char* structure, std::span<const std::uint8_t> answer, const char* field);

template <class T>
std::string AnswerText(const char* structure, const Common::copy_ptr<T>& answer, const char* field)
{
    if (answer.IsNull())
        return std::string();
    return AnswerTextOf(structure, answer.ByteSpan(), field);
}

inline std::uint64_t IdentifyValue(const Schema::IdentifyControllerBuffer& identify, const char* field)
{
    return AnswerField("IDENTIFY_CONTROLLER", identify, field);
}

// The configured logical drives: bConfiguredLogicalDrives, or
// wExtendedLogicalUnitCount when that byte is 255.
std::uint16_t IdentifyLogicalDriveCount(const Schema::IdentifyControllerBuffer& identify);

inline bool Bit(std::uint64_t value, unsigned bit)
{
    return ((value >> bit) & 1u) != 0;
}

// Sets the attribute unless its text is empty.
void SetUnlessEmpty(Schema::ArrayController& controller, const char* name, const Core::AttributeValue& value);

// A yes/no attribute: "ATTR_NAME_X" with "ATTR_VALUE_X_TRUE" or "_FALSE".
Core::NamedAttribute YesNo(const std::string& name, bool value);

} // namespace Operations
