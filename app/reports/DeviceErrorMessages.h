#pragma once
// The errors, warnings and notes of one device in English, from the state
// attributes that discovery and the reads have set; nothing is sent to a
// controller.
#include "common/Map.h"
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDRPL_PRIVATE {

// The severity words, the only values the message map holds.
inline constexpr const char* kSeverityCritical = "Critical";
inline constexpr const char* kSeverityWarning = "Warning";
inline constexpr const char* kSeverityInfo = "Info";

// Adds one entry per message (text to severity word) for the rules of the
// device's kind; entries of other texts stay. A text stated under several
// severities keeps the last of Critical, Warning, Info. A device of a kind
// without rules, or without a type, adds nothing.
void GetDeviceErrorMessages(Core::DevicePtr device, Common::map<std::string, std::string>& messages);

} // namespace VWDRPL_PRIVATE
