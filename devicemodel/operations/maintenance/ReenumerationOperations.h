#pragma once
// How a front end refreshes the tree on demand: one controller's subtree in
// full, only its logical side, or only its physical side; and the two
// process-wide switches that decide whether configuration changes and
// discovery ask the operating system to rescan a controller's bus.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <string>

namespace Operations {

extern const OperationRow kWriteStorageReenumerate;
extern const OperationRow kWriteBusRescanType;

// "ATTR_NAME_REENUMERATE_TYPE": LOGICAL reenumerates arrays and logical
// drives below the controller; PHYSICAL reads the controller again and
// rediscovers its enclosures; DEFAULT, and any value it does not know,
// reenumerates everything. Any failed step fails the operation.
class WriteStorageReenumerate : public CatalogueOperation<kWriteStorageReenumerate>,
                                public Core::CapabilityPublisher {
public:
    Core::OperationReturn visit(Core::Device& device) override;
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// The controller's own state, without the encryption lock-out.
class WriteStorageReenumerateFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// "ATTR_NAME_BUS_RESCAN_TYPE": ALL_ENABLED, ALL_DISABLED, or
// DISCOVERY_DISABLED (configuration changes still rescan). Kept for the life
// of the process only.
class WriteBusRescanType : public Schema::VisitorModRoot,
                           public CatalogueOperation<kWriteBusRescanType>,
                           public Core::CapabilityPublisher {
public:
    Core::OperationReturn visit(Schema::ModRoot& root) override;
    using CatalogueOperation<kWriteBusRescanType>::visit;
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
};

// True when the list is empty or every result is a success.
bool AllOperationsSucceeded(const Core::Device::ReenumerateResults& results);

// Runs `operationName` on `controller` when it offers it, then reenumerates
// every present device of `type` below it. False when the operation or any
// of those reenumerations failed.
bool RediscoverDevicesOfType(const Core::DevicePtr& controller, const std::string& type,
                             const std::string& operationName);

} // namespace Operations
