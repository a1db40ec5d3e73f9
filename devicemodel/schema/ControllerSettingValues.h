#pragma once
// Texts of coded controller settings, as the reads, dumps and diagnostic
// operations publish them. A code without a text of its own gives the
// setting's default text; nothing here fails.
#include <cstdint>
#include <string>

namespace Schema {

// wCacheDisableCode of the cache configuration status.
std::string GetCacheDisableCodeValue(std::uint16_t code);
// bDevicePathSelectionMethod of the controller parameters.
std::string GetDevicePathSelectionMethodValue(std::uint8_t code);
// bExpandPriority; a controller without configured logical drives reads
// medium. The count is bConfiguredLogicalDrives of IDENTIFY CONTROLLER, or
// wExtendedLogicalUnitCount when that byte is 255.
std::string GetExpandPriorityValue(std::uint16_t configuredLogicalDrives, std::uint8_t priority);
// bRebuildPriority; with rapid rebuild the byte selects one of the rapid
// levels instead.
std::string GetRebuildPriorityValue(bool rapidRebuild, std::uint16_t configuredLogicalDrives, std::uint8_t priority);
std::string GetForcedTransferModeValue(std::uint8_t code);
std::string GetForcedTransferWidthValue(std::uint8_t code);
// bTVXSupport of the physical drive status.
std::string GetTVXSupportValue(std::uint8_t code);
// bRedundantFailureReason; 0 (no failure) gives the empty text.
std::string GetRedundancyFailureReasonValue(std::uint8_t code);
// bDriveTypeMixFlag of the logical drive configuration.
std::string GetDriveTypeMixingValue(std::uint8_t code);

} // namespace Schema
