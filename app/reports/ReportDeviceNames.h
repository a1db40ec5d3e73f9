#pragma once
// The names under which both reports, and the command line's controller
// warnings, show a device: the presentation layer's display names, plus
// host bus adapters, drive cages, expanders and drives behind host bus
// adapters. Attribute texts only; nothing here fails.
#include "devicemodel/core/AttributeValue.h"
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDRPL_PRIVATE {

// Empty for device types without a report name (ports, phys, volumes...).
std::string ReportDeviceName(Core::DevicePtr device);

// An array controller or a host bus adapter (a failed controller is not).
bool IsControllerOrHba(Core::DevicePtr device);
// The device itself or its nearest such ancestor; the device when there is
// none on the way to the root.
Core::DevicePtr FindOwningControllerOrHba(Core::DevicePtr device);

// The report name of the first present device that has every attribute of
// `criteria` with equal text, searched depth first below (and including)
// the controller or adapter owning `device`; empty when none matches or the
// match is the model root.
std::string AssociatedDeviceName(const Core::AttributeMap& criteria, Core::DevicePtr device);

} // namespace VWDRPL_PRIVATE
