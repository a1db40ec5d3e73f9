#pragma once
// Turns encrypted units back into plaintext: one logical drive, chosen
// logical drives of an array, or one encrypted physical drive. The
// controller converts; this only asks. Logs in as the encode operation does.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetEncryptionDisableOnUnit;

class WriteSetEncryptionDisableOnUnit : public Schema::VisitorLogicalDrive,
                                        public Schema::VisitorArray,
                                        public Schema::VisitorPhysicalDrive,
                                        public CatalogueOperation<kWriteSetEncryptionDisableOnUnit>,
                                        public Core::CapabilityPublisher {
public:
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    Core::OperationReturn visit(Schema::Array& array) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    using CatalogueOperation<kWriteSetEncryptionDisableOnUnit>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionDisableOnUnitFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

Core::FilterReturn CheckDisableOnUnitPhysicalDrive(const Core::DevicePtr& drive, const Core::DevicePtr& controller);

// The encrypted logical drives of one array that can be made plaintext, in
// tree order.
Core::DeviceList FindEncryptedLogicalDrives(const Core::DevicePtr& array);

} // namespace Operations
