#pragma once
// The decoded records of the structures a logical drive's diagnostic visit
// walks: named flags and codes, drive maps tied to the drives they name,
// and, on controllers with more than 128 physical drives, the extended maps
// behind the structures' offset fields as further member entries.
#include "devicemodel/core/AttributeComposite.h"
#include "devicemodel/structures/DriveMapTemplates.h"

#include <cstdint>
#include <span>
#include <string>

namespace Core {
class DeviceOperation;
}
namespace Interface::SysMod {
class BMICDevice;
}

namespace Operations::LogicalDriveDecode {

// The answered bytes of one structure (at least the dictionary's size, as
// the command's buffer always is) and the walked entry they went into.
struct WalkedStructure {
    Core::DeviceOperation& operation;
    Core::SharedAttributeComposite entry;
    std::span<const std::uint8_t> bytes;
};

void DecodeIdentifyLogicalDrive(const WalkedStructure& identify);

// Also ORs the 128-drive data and spare maps into `members`, the drives of
// the logical drive that the status and mirror records are limited to.
void DecodeLogicalDriveConfig(const WalkedStructure& config, Interface::SysMod::BMICDevice& transport,
                              DriveBitmap128& members);

void DecodeLogicalDriveStatus(const WalkedStructure& status, Interface::SysMod::BMICDevice& transport,
                              const DriveBitmap128& members);

// `raid` is the logical drive's RAID text: a mirrored level names each
// drive's partner, the other levels its parity group.
void DecodeMirrorDrivePairInfo(const WalkedStructure& pairs, Interface::SysMod::BMICDevice& transport,
                               const DriveBitmap128& members, const std::string& raid);

} // namespace Operations::LogicalDriveDecode
