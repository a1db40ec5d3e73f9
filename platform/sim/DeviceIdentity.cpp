#include "platform/sim/DeviceIdentity.h"

#include "platform/sim/ByteFields.h"
#include "platform/sim/JsonFields.h"

namespace Sim {

namespace {

std::string Last(const std::string& text, std::size_t n)
{
    return text.size() > n ? text.substr(text.size() - n) : text;
}

} // namespace

std::uint64_t DriveWorldWideName(const PhysicalDrive& drive)
{
    // The logical unit's name lies next to the port's SAS address, as drives number them.
    return drive.sasAddress - 1;
}

std::string ControllerDriveUnit(const Adapter& adapter, const PhysicalDrive& drive)
{
    return adapter.id + "/pd/" + Json::HexDigits(drive.sasAddress, 16);
}

std::string HbaDriveUnit(const Adapter& adapter, const PhysicalDrive& drive)
{
    return adapter.id + "/drive/" + Json::HexDigits(drive.sasAddress, 16);
}

std::string NvmeUnit(const Adapter& adapter)
{
    return adapter.id + "/nvme";
}

std::uint32_t LogicalDriveBlockSize(const ArrayController& controller, const LogicalDrive& drive)
{
    const PhysicalDrive* member = drive.dataDrives.empty() ? nullptr : controller.FindDrive(drive.dataDrives.front());
    return member != nullptr ? member->blockSize : 512;
}

ScsiIdentity IdentifyDrive(const PhysicalDrive& drive, const std::string& storeUnit)
{
    ScsiIdentity id;
    if (drive.sata) {
        // As the translation layer presents an ATA drive.
        id.vendor = Bytes::Padded("ATA", 8);
        id.product = Bytes::Padded(drive.model, 16);
        id.revision = Bytes::Padded(Last(drive.firmware, 4), 4);
        id.designators.push_back({1, 3, 0, Bytes::BigBytes(DriveWorldWideName(drive))});
    } else {
        id.vendor = Bytes::Padded(drive.vendor, 8);
        id.product = Bytes::Padded(drive.model, 16);
        id.revision = Bytes::Padded(drive.firmware, 4);
        id.designators.push_back({1, 3, 0, Bytes::BigBytes(DriveWorldWideName(drive))});
        id.designators.push_back({1, 3, 1, Bytes::BigBytes(drive.sasAddress)});
    }
    if (!drive.designators) {
        id.designators.clear();
    }
    id.serialNumber = drive.serialNumber;
    id.blocks = drive.blocks;
    id.blockSize = drive.blockSize;
    id.rotationRate = static_cast<std::uint16_t>(drive.ssd ? 1 : drive.rpm);
    id.sata = drive.sata;
    id.storeUnit = storeUnit;
    return id;
}

ScsiIdentity IdentifyLogicalDrive(const Adapter& adapter, const LogicalDrive& drive)
{
    const ArrayController& c = *adapter.controller;
    ScsiIdentity id;
    id.vendor = Bytes::Padded("ORRIN", 8);
    id.product = Bytes::Padded("LOGICAL VOLUME", 16);
    id.revision = Bytes::Padded(c.firmwareVersion, 4);
    id.serialNumber = Json::ToHex(drive.uniqueId);
    id.designators.push_back({1, 3, 0, drive.uniqueId});
    // The volume's signature as the vendor-specific designator that the
    // controller's volumes carry after their NAA name.
    id.designators.push_back({1, 0, 0, Bytes::BigBytes(drive.signature, 4)});
    id.blocks = drive.detail.hostBlocks != 0 ? drive.detail.hostBlocks : drive.blocks;
    id.blockSize = LogicalDriveBlockSize(c, drive);
    id.storeUnit = adapter.id + "/ld/" + Json::ToHex(drive.uniqueId);
    if (drive.detail.contentsGeneration != 0)
        id.storeUnit += "." + std::to_string(drive.detail.contentsGeneration);
    return id;
}

ScsiIdentity IdentifyNvme(const Adapter& adapter, const NvmeDrive& drive)
{
    ScsiIdentity id;
    id.vendor = Bytes::Padded("NVMe", 8);
    id.product = Bytes::Padded(drive.model, 16);
    id.revision = Bytes::Padded(Last(drive.firmware, 4), 4);
    id.serialNumber = drive.serialNumber;
    id.designators.push_back({1, 2, 0, Bytes::BigBytes(drive.eui64)});
    id.blocks = drive.blocks;
    id.blockSize = drive.blockSize;
    id.rotationRate = 1;
    id.storeUnit = NvmeUnit(adapter);
    return id;
}

} // namespace Sim
