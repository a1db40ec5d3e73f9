#pragma once
// Wear and health of a solid-state or NVMe drive, read from the drive itself:
// SCSI log pages, ATA logs or the NVMe health log, by the drive's interface.
// Every run answers success; what the drive did not answer leaves the
// attributes as they were.
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Interface::SysMod {
class SCSIDevice;
class ATADevice;
class NVMEDevice;
} // namespace Interface::SysMod

namespace Operations {

extern const OperationRow kReadExtendedInfo;

// Available on SAS and SATA solid-state drives and NVMe drives.
class ReadExtendedInfoFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class ReadExtendedInfo : public Schema::VisitorPhysicalDrive,
                         public Schema::VisitorNonOrrinArrayPhysicalDrive,
                         public CatalogueOperation<kReadExtendedInfo> {
public:
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::NonOrrinArrayPhysicalDrive& drive) override;
    using CatalogueOperation<kReadExtendedInfo>::visit;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    static void ReadSCSIInfo(Core::AttributeSource& drive, Interface::SysMod::SCSIDevice& scsi);
    static void ReadATAInfo(Core::AttributeSource& drive, Interface::SysMod::ATADevice& ata);
    static void ReadNVMEInfo(Core::AttributeSource& drive, Interface::SysMod::NVMEDevice& nvme,
                             Interface::SysMod::SCSIDevice& scsi);
    static void PublishWearoutEstimate(Core::AttributeSource& drive, double utilization, double hours);
};

} // namespace Operations
