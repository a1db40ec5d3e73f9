#pragma once
// Texts and bytes of controller answers as the discoveries of ports,
// enclosures, drive cages and tape drives read them: by field name, bounded
// by the bytes the answer holds.
#include "devicemodel/core/AttributeSource.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

namespace Operations {

// The answers these discoveries read, by structure name.
inline constexpr const char* kBusParametersAnswer = "SENSE_BUS_PARAMETERS";
inline constexpr const char* kSubsystemAnswer = "SUBSYSTEM_PARAMETERS";
inline constexpr const char* kIdentifyControllerAnswer = "IDENTIFY_CONTROLLER";
inline constexpr const char* kDriveStatusAnswer = "PHYSICAL_DRIVE_STATUS";
inline constexpr const char* kSpecialInquiryAnswer = "PASS_THROUGH_SPECIAL_INQUIRY";

// Sets the attribute unless the value's text is empty.
inline void SetValueUnlessEmpty(Core::AttributeSubscriber& device, const char* name, const Core::AttributeValue& value)
{
    device.SetAttributeUnlessEmpty(Core::NamedAttribute(name, value));
}

// A character or byte field up to its first NUL and at most `maxLength`
// characters, untrimmed; empty when the answer does not hold the field.
std::string FieldText(const char* structure, const std::string& field, std::span<const std::uint8_t> answer,
                      std::size_t maxLength = std::numeric_limits<std::size_t>::max());

// The same, trimmed at both ends.
std::string TrimmedFieldText(const char* structure, const std::string& field, std::span<const std::uint8_t> answer,
                             std::size_t maxLength = std::numeric_limits<std::size_t>::max());

// An integer field; 0 when the answer does not hold it.
std::uint64_t FieldValue(const char* structure, const std::string& field, std::span<const std::uint8_t> answer);

} // namespace Operations
