#pragma once
// The property list of a physical drive: details, solid-state wear status
// and carrier authentication. Mode "RIS" (the REST tree) lists every row
// whose own condition holds, "NA" values included; any other mode text is
// the show condition.
#include "app/startup/PropertyRows.h"

namespace VWDCOMMON {

PropertyList GetPhysicalDriveProperties(Core::DevicePtr drive, std::string mode);

// "STR_PDRIVE_NAME|capacity|interface|[location]", capacity "???" when the
// drive has no block count.
std::string MakePhysicalDriveLabel(Core::DevicePtr drive);
// For a data drive that an active spare stands in for: the spare's label,
// "|" and its unique id. Empty otherwise.
std::string MakeMappedSpareText(Core::DevicePtr drive);

} // namespace VWDCOMMON
