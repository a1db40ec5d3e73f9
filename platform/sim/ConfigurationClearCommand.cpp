// The clear-configuration command (0x6E): action 1 removes every logical
// drive and caching pairing of a controller that supports it; action 2
// clears the reserved area of one unused drive. The drives'
// blocks are left as they are, as on a real controller, which only forgets
// where its volumes were.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/DriveErase.h"
#include "platform/sim/StructureBlock.h"

#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>

namespace Sim {

namespace {

constexpr const char* kClear = "CLEAR_CONTROLLER_CONFIG";
constexpr std::uint64_t kClearConfiguration = 1;
constexpr std::uint64_t kClearDriveReservedArea = 2;

// Action 2: the reserved area of one drive that holds no volume's data,
// with the mark that hides it from the host bus adapter.
ControllerReply ClearDriveReservedArea(ArrayController& c, std::span<const std::uint8_t> request)
{
    const std::uint64_t index = Structures::ReadField(kClear, "dwDriveSpecifier", request).value_or(0);
    PhysicalDrive* drive = index <= 0xFFFF ? c.FindDrive(static_cast<std::uint16_t>(index)) : nullptr;
    if (drive == nullptr || DriveHoldsVolumeData(c, drive->index)) {
        return ControllerReply::Invalid(0x26, 0x02);
    }
    drive->details.maskedFromHba = false;
    drive->configurationArea.reset();
    return ControllerReply::Done(true);
}

ControllerReply ClearConfiguration(Adapter& adapter, const ControllerRequest& request)
{
    ArrayController& c = *adapter.controller;
    if (std::find(c.features.begin(), c.features.end(), "clearConfiguration") == c.features.end()) {
        return ControllerReply::Invalid(0x20);  // not supported by this controller
    }
    if (request.dataOut.size() < StructureBlock(kClear).FixedSize()) {
        return ControllerReply::Invalid(0x26);
    }
    const std::uint64_t action = Structures::ReadField(kClear, "dwActionBits", request.dataOut).value_or(0);
    if (action == kClearDriveReservedArea) {
        return ClearDriveReservedArea(c, request.dataOut);
    }
    if (action != kClearConfiguration) {
        return ControllerReply::Invalid(0x26, 0x02);
    }
    c.logicalDrives.clear();
    return ControllerReply::Done(true);
}

} // namespace

void AddConfigurationClearHandlers(ControllerHandlerTable& table)
{
    table[{0x6E, true}] = ClearConfiguration;
}

} // namespace Sim
