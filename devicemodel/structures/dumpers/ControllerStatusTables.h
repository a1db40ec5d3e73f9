#pragma once
// The decode tables of the controller status dumpers, one per file, in the
// order their entries are made.
#include "devicemodel/structures/DecodedEntries.h"

#include <cstdint>
#include <span>

// The statuses of decoded entries.
namespace DecodedStatus {
inline constexpr const char* kInformational = "ATTR_VALUE_STATUS_INFORMATIONAL";
inline constexpr const char* kWarning = "ATTR_VALUE_STATUS_WARNING";
inline constexpr const char* kCritical = "ATTR_VALUE_STATUS_CRITICAL";
} // namespace DecodedStatus

// dwCacheFlags of CACHE_CONFIG_STATUS; set bits only. Bits 18, 20 to 29
// and 31 have no row.
std::span<const FlagBitRow> CacheFlagRows();

// The wCacheDisableCode values of a disabled cache that mean lost or
// unreachable data (critical); every other code is a warning.
std::span<const std::uint16_t> CriticalCacheDisableCodes();

// The flag bits of CONTROLLER_PARAMETERS, grouped by member in recording
// order (configuration flags, drive slamming, drive configuration flags).
std::span<const MemberBitRow> ControllerParameterBitRows();

// dwSupportFlags of SENSE_EXPANSION_ABILITY, bits 0 to 4 in both states.
std::span<const FlagBitRow> ExpansionSupportFlagRows();

// A maintenance flag byte of MAINTENANCE_OPERATION; set bits only.
std::span<const FlagBitRow> MaintenanceFlagRows();

// The mode bits of GET_POWER_MODE; set bits only. The named value's name is
// the label the report keys its texts by.
std::span<const MemberBitRow> PowerModeBitRows();
