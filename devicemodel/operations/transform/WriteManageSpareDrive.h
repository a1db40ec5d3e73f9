#pragma once
// Sets the complete list of an array's spare drives and, where the
// controller has roaming spares, the array's spare rebuild mode. The
// controller keeps both in the configuration of each logical drive, so each
// volume that can use spares is rewritten; an array without volumes keeps
// them in memory until its first volume is written.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"
#include "devicemodel/structures/DriveMap.h"

#include <cstdint>
#include <string>

namespace Operations {

extern const OperationRow kWriteManageSpareDrive;

class WriteManageSpareDrive : public Schema::VisitorArray,
                              public CatalogueOperation<kWriteManageSpareDrive>,
                              public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_SPARE_REBUILD_MODE" (dedicated, roaming) with the drives
    // each mode may take, or, without roaming spares, the drives alone.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // Takes only drives that the tree offers for the chosen mode
    // ("…_ARGUMENT_INVALID" otherwise) and refuses a locked controller; the
    // drives become spares in memory only once every write has succeeded.
    Core::OperationReturn visit(Schema::Array& array) override;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Fills one drive class with the candidates a mode may take: current
    // spares of this array (default and current) that are still large
    // enough, then other spares and unassigned drives of the array's size
    // and interface. The roaming list (`dedicatedList` false) leaves out
    // drives that another array spares too; the dedicated list leaves out
    // spares that another array holds in roaming mode. Returns the count.
    std::uint16_t AddSpareCandidates(Core::DeviceList& candidates, Common::shared_ptr<Core::Capability> driveClass,
                                     const PhysicalDriveMap& spareMap, bool psr, bool roamingSupported,
                                     std::uint64_t blocksPerDrive, const std::string& interface, bool dedicatedList);
};

} // namespace Operations
