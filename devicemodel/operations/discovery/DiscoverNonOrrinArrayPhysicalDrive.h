#pragma once
// Creates the drives that no array controller manages: behind a host bus
// adapter (those in no enclosure) and in the enclosures found behind a CSMI
// adapter. Each drive is identified by asking the drive itself, the way its
// bus type calls for.
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <string>

namespace Operations {

extern const OperationRow kDiscoverNonOrrinArrayPhysicalDrive;

// Always available.
class DiscoverNonOrrinArrayPhysicalDriveFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class DiscoverNonOrrinArrayPhysicalDrive : public CatalogueOperation<kDiscoverNonOrrinArrayPhysicalDrive>,
                                           public Schema::VisitorHostBusAdapter,
                                           public Schema::VisitorStorageEnclosure {
public:
    // Both succeed always; a drive that cannot be identified is left out.
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
    using CatalogueOperation<kDiscoverNonOrrinArrayPhysicalDrive>::visit;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    void DiscoverCsmiDrives(Schema::HostBusAdapter& adapter);
    void DiscoverOsDrives(Schema::HostBusAdapter& adapter);
    // Identifies a drive by SCSI commands and hands it to the parent.
    void AddScsiDrive(Core::Device& parent, const std::string& address);
};

} // namespace Operations
