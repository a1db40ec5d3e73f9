#pragma once
// Texts of the physical-drive codes of PHYSICAL_DRIVE_STATUS (the answer of
// IDENTIFY PHYSICAL DRIVE): interface, last failure reason, link rates and
// shingled recording. Unknown codes give the text ending in UNKNOWN.
#include "devicemodel/schema/IdentifyPhysicalDrive.h"

#include <cstdint>
#include <string>

namespace Schema {

// bDeviceType, or one entry of bPHYConnectedDeviceType.
std::string GetInterfaceValue(std::uint8_t code);
// The drive's interface, with the SATA and SAS texts turned into their SSD
// forms for a solid-state drive (dwRPM 1, or bit 0x20 of wExtraDeviceFlags).
// A status too short to hold the device type reads unknown.
std::string GetDriveInterfaceValue(PhysicalDriveStatusBuffer status);
// bLastFailureReason.
std::string GetLastFailureReasonValue(std::uint8_t code);
// SAS link-rate codes of bNegotiatedLinkRate and bMaxLinkRate.
std::string GetNegotiatedLinkRateValue(std::uint8_t code);
std::string GetMaximumLinkRateValue(std::uint8_t code);
// The controller reports no shingled-recording model: always none.
std::string GetSMRSupportValue(PhysicalDriveStatusBuffer status);

} // namespace Schema
