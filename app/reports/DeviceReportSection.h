#pragma once
// The pieces of a device's report section that stand on their own: the
// drive workload block and the error messages of a subtree.
#include "app/reports/ReportProperty.h"
#include "devicemodel/core/AttributeComposite.h"
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDRPL_PRIVATE {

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
