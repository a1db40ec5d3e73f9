#pragma once
// SCSI commands answered by a disk: a drive (SAS, or SATA behind the
// translation of its adapter), a logical drive seen as a LUN of its
// controller or as an operating-system disk, and an NVMe drive seen through
// the translation of its driver.
#include "platform/sim/BlockStore.h"
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/DeviceIdentity.h"
#include "platform/sim/FirmwareDownload.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Sim {

struct ScsiCdb {
    std::span<const std::uint8_t> cdb;
    std::span<const std::uint8_t> dataOut;  // what a data-out command carries
    std::size_t dataInLength = 0;           // room for what a data-in command returns
};

struct DiskUnit {
    ScsiIdentity identity;
    PhysicalDrive* drive = nullptr;  // a real drive: health, sanitize, ATA, firmware
    const ArrayController* controller = nullptr;  // the controller a drive is behind
    NvmeDrive* nvme = nullptr;
    BlockStore* blocks = nullptr;
    DownloadTable* downloads = nullptr;
    std::string name;  // for the download table
};

ControllerReply AnswerDiskScsi(DiskUnit& unit, const ScsiCdb& command);

// INQUIRY of a disk (standard data and its vital product data pages).
ControllerReply AnswerDiskInquiry(const DiskUnit& unit, std::span<const std::uint8_t> cdb);
// LOG SENSE and MODE SENSE(10) of a disk.
ControllerReply AnswerDiskLogSense(const DiskUnit& unit, std::span<const std::uint8_t> cdb);
ControllerReply AnswerDiskModeSense(const DiskUnit& unit, std::span<const std::uint8_t> cdb);

// Standard INQUIRY data (96 bytes) of a device of peripheral `type`: SPC-4,
// response data format 2, and its vendor, product and revision texts.
std::vector<std::uint8_t> StandardInquiryData(std::uint8_t type, const std::string& vendor,
                                              const std::string& product, const std::string& revision);
// WRITE BUFFER of a device's firmware (a drive, an enclosure processor, a
// tape drive): `revision` changes when the download activates. An image the
// device cannot use is refused as a failed microcode download (5/2C/00,
// under the command status of a refused flash).
// A device with `slots` keeps deferred and unsaved revisions there.
ControllerReply AnswerWriteBuffer(DownloadTable& downloads, const std::string& name, const ScsiCdb& command,
                                  std::string& revision, const FirmwareAcceptance& accepts,
                                  FirmwareStore* slots = nullptr, FirmwareResult* outcome = nullptr);
// The designators of a device identification page.
std::vector<std::uint8_t> IdentificationPage(const std::vector<Designator>& designators);
std::vector<std::uint8_t> SerialNumberPage(const std::string& serialNumber);
// The maker's sanitize capability page (60 bytes): VPD page D0h of a SAS
// drive, log D0h of a SATA drive.
std::vector<std::uint8_t> SanitizeCapabilityPage(const PhysicalDrive& drive);
// The maker's wear log: power-on hours (bytes 18-19), rated endurance used in
// hundredths of a percent (26-27), FFFFh at 28 when full, blocks read and
// written (36, 44); LOG SENSE page 36h of a SAS drive, log B6h of a SATA drive.
std::vector<std::uint8_t> VendorWearLog(const PhysicalDrive& drive);

} // namespace Sim
