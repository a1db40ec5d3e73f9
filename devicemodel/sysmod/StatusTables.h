#pragma once
// Process-wide tables that translate a command's status into the
// attribute-value text of an operation's result. Rows are registered at
// library start-up; lookups take the first matching row.
#include <cstdint>

namespace Interface::SysMod {

// Wildcards of the sense-status table.
inline constexpr std::uint16_t kAnyCommandStatus = 0xFFFF;
inline constexpr std::uint8_t kAnyByte = 0xFF;

inline constexpr const char* kStatusSuccessText = "ATTR_VALUE_STATUS_SUCCESS";
inline constexpr const char* kStatusFailureText = "ATTR_VALUE_STATUS_FAILURE";
inline constexpr const char* kStatusCommunicationErrorText = "ATTR_VALUE_STATUS_COMMUNICATION_ERROR";

// Adds a row; an existing row with the same key (compared as plain values,
// wildcards included) is removed first, so the new row ends the list. The
// text is kept by pointer and must outlive the table.
void RegisterSenseStatusValue(const std::uint16_t& commandStatus, const std::uint8_t& scsiStatus,
                              const std::uint8_t& senseKey, const std::uint8_t& asc,
                              const std::uint8_t& ascq, const char* text);
void RegisterLowLevelStatusValue(const std::int32_t& lowLevelStatus, const char* text);

// First matching row's text, or null when no row matches.
const char* FindSenseStatusValue(std::uint16_t commandStatus, std::uint8_t scsiStatus,
                                 std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq);
const char* FindLowLevelStatusValue(std::int32_t lowLevelStatus);

// Tests: back to the seed rows only.
void ResetStatusTables();

} // namespace Interface::SysMod
