/*
 * Looks up fields by name in a drive status buffer that the object refers to but does not own, so
 * the buffer must outlive it. Text and Hex both build on Bytes, so a null buffer or a field that
 * cannot be found gives them an empty result.
 */
#include "devicemodel/operations/read/PhysicalDriveStatusFields.h"

#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/structures/HexText.h"

#include <algorithm>

namespace Operations {

namespace {

constexpr const char* kStructure = "PHYSICAL_DRIVE_STATUS";

} // namespace

std::uint64_t PhysicalDriveStatusFields::Number(const char* field) const
{
    return AnswerField(kStructure, status_, field);
}

std::string PhysicalDriveStatusFields::Text(const char* field) const
{
    // Byte arrays hold texts too (the long connector name).
    const auto bytes = Bytes(field);
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return std::string(bytes.begin(), end);
}

std::span<const std::uint8_t> PhysicalDriveStatusFields::Bytes(const char* field) const
{
    if (status_.IsNull())
        return {};
    const std::span<const std::uint8_t> buffer(status_.ByteSpan());
    return Structures::FieldBytes(kStructure, field, buffer).value_or(std::span<const std::uint8_t>());
}

std::string PhysicalDriveStatusFields::Hex(const char* field, std::size_t count) const
{
    const auto bytes = Bytes(field);
    if (bytes.empty())
        return {};
    // The count is a ceiling: asking for 20 bytes of an 8-byte field gives 16 digits.
    return BytesToHexText(bytes.data(), std::min(count, bytes.size()), "");
}

} // namespace Operations
