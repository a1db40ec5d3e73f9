#pragma once
// The resolvers of the device part of a target: each starts from the first
// device of the target's list, replaces the list by the devices it finds and
// prints an error when it finds none.
#include "app/cli/engine/CTarget.h"

#include <string>

namespace VWDCML_PRIVATE {

bool ResolveLogicalDriveTarget(CTarget& target, const std::string& selector);
bool ResolvePhysicalDriveTarget(CTarget& target, const std::string& selector, const std::string& arraySelector,
                                bool ssdOnly);
bool ResolveSepTarget(CTarget& target, const std::string& selector);
bool ResolveEnclosureTarget(CTarget& target, const std::string& selector);
bool ResolveTapeDriveTarget(CTarget& target, const std::string& selector);
bool ResolvePortTarget(CTarget& target, const std::string& selector);
// port=, status= or osname= below the first device, for devices of the type.
bool ResolveKeyValueTarget(CTarget& target, const std::string& selector, const std::string& type);
// Keeps the drives whose data, transient data or spare array has the label.
void FilterDrivesByArrayLabel(CTarget& target, const std::string& arraySelector);
void KeepSsdDrives(Core::DeviceList& devices);

} // namespace VWDCML_PRIVATE
