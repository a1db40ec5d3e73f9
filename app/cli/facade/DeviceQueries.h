#pragma once
// The questions the command line asks of devices over and over: an
// attribute as it prints, which controller, port or array a device belongs
// to, and which devices belong to a device (in location order).
#include "app/cli/show/DisplayTexts.h"
#include "app/startup/DeviceLocationOrder.h"
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDCML_PRIVATE {

// The parent, or empty at the top of the tree (also for a parent that can
// no longer hand itself out).
Core::DevicePtr ParentOf(const Core::DevicePtr& device);

// The attribute's command-line text, trimmed at both ends; empty when absent.
std::string GetAttributeDisplayText(Core::DevicePtr device, const std::string& name);

// The text up to its first "*" (drive addresses made from a range end in one).
std::string TextBeforeAsterisk(const std::string& text);

// The device or its nearest ancestor with a controller name; the top of the
// tree when there is none.
inline Core::DevicePtr FindNamedControllerAncestor(Core::DevicePtr device)
{
    return FindControllerAncestor(device);
}

// The first device of the port-device association; the device itself without
// one, or when that association holds no device.
Core::DevicePtr GetPortDevice(Core::DevicePtr device);

// The device as given, for callers that take a device-mapping function.
Core::DevicePtr PassDevice(Core::DevicePtr device);

// The array of a data, transient data or spare drive, or of a logical drive;
// the device itself for anything else (an array included).
Core::DevicePtr GetOwningArray(Core::DevicePtr device);

// A physical drive that is neither unassigned nor in HBA mode, yet belongs
// to no array of the tree as data, transient data or spare drive: the array
// it names was left out of the tree.
bool IsDriveOfNoArray(const Core::DevicePtr& device);

// The devices that belong to the device by the command line's relation rules
// (associations), its children (a controller's drives come through its
// association instead) and, for a controller, every tape drive below it;
// only those of `typeFilter` unless it is empty; in location order.
Core::DeviceList GetRelatedDevices(Core::DevicePtr device, const std::string& typeFilter);

// The one-based number of the logical drive with that unique identifier
// below the device's controller; empty when none has it.
std::string GetLogicalDriveDisplayNumber(Core::DevicePtr device, const std::string& uniqueId);

// Whether (asking type, related type, association) is a relation rule.
bool IsRelationRule(const std::string& askingType, const std::string& relatedType, const std::string& association);
// The number of relation rules, for the table's own test.
std::size_t RelationRuleCount();

} // namespace VWDCML_PRIVATE
