#pragma once
// A drive's workload figures (power-on hours, SSD utilisation, rated
// terabytes a year, logical blocks read and written), read from the drive's
// own logs and kept as attributes of the drive.
#include "devicemodel/core/AttributeSource.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstdint>
#include <string>

namespace Interface::SysMod {
class ATADevice;
class SCSIDevice;
} // namespace Interface::SysMod

namespace Operations {

extern const OperationRow kReadPhysicalDriveExtInfo;

class ReadPhysicalDriveExtInfo : public Schema::VisitorPhysicalDrive,
                                 public Schema::VisitorNonOrrinArrayPhysicalDrive,
                                 public CatalogueOperation<kReadPhysicalDriveExtInfo> {
public:
    // SAS drives are read through their SCSI transport, SATA drives through
    // their ATA transport, others not at all. Always a success: a drive that
    // offers nothing keeps the values it had.
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::NonOrrinArrayPhysicalDrive& drive) override;
    using CatalogueOperation<kReadPhysicalDriveExtInfo>::visit;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Offered on every drive: one with nothing to read is simply left alone.
class ReadPhysicalDriveExtInfoFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>&) override { return Core::FilterReturn(); }
};

// The workload log, laid out alike in SCSI log page 36h and ATA log B6h.
struct WorkloadLog {
    std::uint16_t powerOnHours;
    std::uint16_t ratedTerabytesPerYear; // 0 when the drive does not know
    std::uint16_t utilizationHundredths;
    std::uint64_t blocksRead;
    std::uint64_t blocksWritten;
};
// `page` holds at least 52 bytes; its fields are big-endian.
WorkloadLog DecodeWorkloadLog(const std::uint8_t* page);

// Rated terabytes a year of a drive model from the model table; 0 for a
// model it does not know.
std::uint32_t GetRatedWorkloadForModel(const std::string& model);

} // namespace Operations
