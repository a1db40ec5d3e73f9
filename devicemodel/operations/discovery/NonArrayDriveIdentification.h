#pragma once
// How a drive that no array controller manages is identified: by asking the
// drive itself with NVMe Identify Controller, SCSI INQUIRY and its vital
// product data pages, or ATA IDENTIFY DEVICE. Each path sets the drive's
// identity text and publishes what it learnt; it answers whether the drive
// belongs in the tree.
#include <optional>

namespace Schema {
class NonOrrinArrayPhysicalDrive;
}

namespace Operations {

bool IdentifyNvmeDrive(Schema::NonOrrinArrayPhysicalDrive& drive);

// `nvme`: the drive is an NVMe drive (its identity adds the serial number
// to the identifier); `identified`: NVMe Identify Controller already
// answered, so only the capacity is read.
bool IdentifyScsiDrive(Schema::NonOrrinArrayPhysicalDrive& drive, bool nvme, bool identified);

bool IdentifyAtaDrive(Schema::NonOrrinArrayPhysicalDrive& drive);

// ATA drives without world-wide name and serial number are told apart by a
// process-wide counter whose first use seeds it from the platform's random
// generator. Tests give it a seed, or none to start over unseeded.
void ResetUnidentifiedDriveCounter(std::optional<unsigned> seed = std::nullopt);

} // namespace Operations
