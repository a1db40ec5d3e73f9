#pragma once
// Clears reserved information (RIS: the configuration a controller keeps on
// its drives) with the clear-configuration command (0x6E): of one drive
// masked from the host bus adapter, of every such drive of a controller, or
// the controller's whole configuration. Neither operation changes the tree;
// the front end reenumerates afterwards.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteClearRIS;
extern const OperationRow kWriteClearControllerConfigBMIC;

// Both visits apply the filter first: an unavailable device fails with its
// reason and nothing is sent.
class WriteClearRIS : public Schema::VisitorArrayController,
                      public Schema::VisitorPhysicalDrive,
                      public CatalogueOperation<kWriteClearRIS> {
public:
    // Every drive that still carries a RIS, in order, until one fails.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    using CatalogueOperation<kWriteClearRIS>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// On a physical drive this clears that drive's RIS only.
class WriteClearControllerConfigBMIC : public Schema::VisitorArrayController,
                                       public Schema::VisitorPhysicalDrive,
                                       public CatalogueOperation<kWriteClearControllerConfigBMIC>,
                                       public Core::CapabilityPublisher {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    using CatalogueOperation<kWriteClearControllerConfigBMIC>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// On an array controller or a physical drive whose controller is OK,
// supports the clear command, and has (or is) a drive masked from the host
// bus adapter that still carries a RIS.
class WriteClearRISFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// The controller is OK and supports the clear command.
class WriteClearControllerConfigBMICFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
