#pragma once
// The pieces of a device's report section that stand on their own: the
// order of a controller's children by location, the drive workload block
// and the error messages of a subtree.
#include "app/reports/ReportProperty.h"
#include "devicemodel/core/AttributeComposite.h"
#include "devicemodel/core/Device.h"

#include <optional>
#include <string>

namespace VWDRPL_PRIVATE {

// Port, box and bay texts of a device; absent ones are empty optionals.
struct DeviceLocation {
    std::optional<std::string> port;
    std::optional<std::string> box;
    std::optional<std::string> bay;
};

// Whether `a` goes before `b`. Not an ordering: a pair where either side
// lacks a port (or, on equal ports, a box; on equal boxes, a bay) answers
// true both ways, so such pairs are never exchanged. Among two-character
// ports those ending in a letter come before those ending in a digit, and a
// letter other than "E" before "E"; otherwise shorter ports come first.
bool LocationLess(const DeviceLocation& a, const DeviceLocation& b);
DeviceLocation LocationOf(const Core::DevicePtr& device);
bool DeviceLocationLess(const Core::DevicePtr& a, const Core::DevicePtr& b);
// An exchange sort with DeviceLocationLess: a pair is swapped unless its
// first device goes before the second. Kept as such because the predicate
// is no ordering a library sort could rely on.
void SortByLocation(Core::DeviceList& devices);

// The composite a value holds; empty for a value of any other type.
Common::shared_ptr<Core::AttributeComposite> ToAttributeComposite(const Core::AttributeValue& value);

// The "Workload Information" block of a drive from its workload attributes;
// empty unless the power-on hours read as a number above 0 (none, "0" or
// "00" would divide by zero months).
Common::shared_ptr<PropertyComposite> MakeWorkloadBlock(const Core::DevicePtr& drive);

// A "Message" node per message of the device and, depth first, of every
// device below it, attached to `errors`.
void AddDeviceErrors(const Core::DevicePtr& device, const Common::shared_ptr<PropertyComposite>& errors);

} // namespace VWDRPL_PRIVATE
