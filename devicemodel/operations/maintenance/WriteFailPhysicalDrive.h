#pragma once
// Two small drive-maintenance operations that only send controller commands:
// failing one physical drive on request (0xF1), and making a controller
// look at its drives again by pausing and resuming its background activity
// (0x98, 0x99). Neither changes the tree; the front end reenumerates.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Interface::SysMod {
class BMICDevice;
}

namespace Operations {

extern const OperationRow kWriteFailPhysicalDrive;
extern const OperationRow kWriteRescanPhysicalDrives;

class WriteFailPhysicalDrive : public Schema::VisitorPhysicalDrive,
                               public CatalogueOperation<kWriteFailPhysicalDrive> {
public:
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    using CatalogueOperation<kWriteFailPhysicalDrive>::visit;
};

class WriteRescanPhysicalDrives : public Schema::VisitorArrayController,
                                  public CatalogueOperation<kWriteRescanPhysicalDrives> {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteRescanPhysicalDrives>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Every controller may rescan.
class WriteRescanPhysicalDrivesFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>&) override { return Core::FilterReturn(); }
};

// Pause, then resume, whatever the pause answered; the first failure of the
// two is the result.
void RescanPhysicalDrives(Core::OperationReturn& result, Interface::SysMod::BMICDevice& controller);

} // namespace Operations
