#pragma once
// A reenumeration of a controller's logical side only: the controller runs
// its array discovery and no other, and the pass goes below the controller,
// its arrays and their logical drives but below no other device (ports,
// enclosures and drives are left as they are). Only the children of arrays
// and logical drives are marked stale, so the controller's other children
// survive the pass.
#include "devicemodel/core/Device.h"

#include <string>

namespace Operations {

class LogicalReenumeratePredicate : public Core::Device::ReenumeratePredicate {
public:
    bool RunDiscoverOperation(Core::DevicePtr device, const std::string& operationName) override;
    bool DescendIntoChildren(Core::DevicePtr device, bool inPass) override;
    bool RegisterWriteOperation(Core::DevicePtr device, const std::string& operationName) override;
    bool MarkChildrenStale(Core::DevicePtr device) override;
};

} // namespace Operations
