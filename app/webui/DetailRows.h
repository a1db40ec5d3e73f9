#pragma once
// Row builders of the detail pane: each reads one device (and devices related
// to it) and appends zero or more (label, value) rows at the end of a
// section. Values are display texts; a builder whose attribute is missing
// appends nothing.
#include "app/webui/OPLDeviceManager.h"
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDOPL_PRIVATE {

// (label, display text of the attribute).
void AddAttributeRowWithKey(const std::string& label, const std::string& name, Core::DevicePtr device,
                            DetailSection& section);
// (MockupDataSwitch of the name, display text of the attribute).
void AddAttributeRow(const std::string& name, Core::DevicePtr device, DetailSection& section);
// Always appends ("ATTR_NAME_STATUS", "GUI_VALUE_STATUS_WITH_PERCENT|status|percent"); a missing
// percent attribute shows as 0%.
void AddStatusWithPercentRow(const std::string& status, const std::string& percentName, Core::DevicePtr device,
                             DetailSection& section);
// The groups of the type ("ATTR_VALUE_TYPE_PARITY_GROUP" or
// "ATTR_VALUE_TYPE_MIRROR_GROUP") below the logical drive, numbered from 1 in
// the order found: one row per physical data drive, the first of a group
// labelled with the group's number, the others with the empty label.
void AddGroupAssignmentRows(const std::string& groupType, Core::DevicePtr logicalDrive, DetailSection& section);
// (MockupDataSwitch of the name, "STR_DEGREE_CELSIUS|t").
void AddTemperatureRow(const std::string& name, Core::DevicePtr device, DetailSection& section);
// Current and maximum in one row when both are known, else whichever is.
void AddCombinedTemperatureRow(Core::DevicePtr drive, DetailSection& section);
// The surface-analysis priority and delay, when the controller has both
// attributes; aggressive mode has no delay.
void AddSurfaceAnalysisRows(Core::DevicePtr controller, DetailSection& section);
// ("ATTR_NAME_STRIPE_SIZE", "<0strip> / <1stripe>|[strip]|[full stripe]"),
// each size as "STR_KIB|n" or, for whole mebibytes, "STR_MIB|n". A full
// stripe the level's parity leaves no drives for is 0.
void AddStripeSizeRow(Core::DevicePtr logicalDrive, DetailSection& section);
// Per operating-system disk of the drive its access name, then a row per
// partition; only the first partition row of the call carries the label
// "STR_PARTITION_INFORMATION".
void AddPartitionRows(Core::DevicePtr drive, DetailSection& section);
// The volume a boot attribute ("ATTR_NAME_BOOT_VOLUME_PRIMARY" or
// "..._SECONDARY") names: a logical or remote volume, a physical drive, "none"
// or unknown.
void AddBootVolumeRow(const std::string& name, Core::DevicePtr controller, DetailSection& section);
// The display text of a boot identifier of the controller: the logical or
// remote volume, or the physical drive, it names; "none" for 32 zeros.
std::string BootVolumeText(const Core::DevicePtr& controller, const std::string& id);

} // namespace VWDOPL_PRIVATE
