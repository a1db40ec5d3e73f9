#pragma once
// The decode tables of the logical-drive structures that the logical
// drive's diagnostic visit records: the named flag bits, the named codes of
// the configuration's cache fields and the status classes of bUnitStatus.
#include "devicemodel/structures/DecodedEntries.h"

#include <cstdint>
#include <span>

namespace Operations::LogicalDriveDecode {

// A code of a member that names a value (the configuration's cache fields).
struct CodeRow {
    const char* member;
    std::uint8_t code;
    const char* attribute;
    const char* value;
};

// Flag bits of IDENTIFY_LOGICAL_DRIVE.
std::span<const MemberBitRow> IdentifyFlagBits();
// Flag bits of LOGICAL_DRIVE_CONFIG, member by member in decode order.
std::span<const MemberBitRow> ConfigurationFlagBits();
// Flag bits of LOGICAL_DRIVE_STATUS, member by member in decode order.
std::span<const MemberBitRow> StatusFlagBits();

// Codes of bLUCacheCachingAlgorithm and bLUCacheWritePolicy.
std::span<const CodeRow> CacheCodes();
// The value that the member's code names; null for a code without one.
const char* FindCodeValue(const char* member, std::uint8_t code, const char*& attribute);

// The status class of a bUnitStatus code; null for codes without one.
const char* UnitStatusClass(std::uint8_t code);
// How many codes have a class (for the table's test).
std::size_t UnitStatusClassCount();

} // namespace Operations::LogicalDriveDecode
