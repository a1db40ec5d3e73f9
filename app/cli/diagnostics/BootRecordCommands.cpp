// "showmbr" and "fixmbr": block 0 of a logical drive, where a disk's master
// boot record lives, read straight from the drive; fixmbr writes back the
// boot-record signature where it reads DE AD instead of 55 AA.
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/show/CommandFlags.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/sysmod/ScsiBlockCommands.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <array>

namespace VWDCML_PRIVATE {

namespace {

using BootBlock = std::array<std::uint8_t, 512>;

constexpr const char* kVisibility = "OPERATION_WRITE_SET_VOLUME_VISIBILITY";
constexpr const char* kHidden = "ATTR_NAME_IS_VOLUME_HIDDEN";
constexpr std::size_t kSignatureOffset = 510;

std::string HexDump(const BootBlock& block)
{
    std::string text;
    for (std::size_t i = 0; i < block.size(); ++i) {
        text += Common::ByteToHex(block[i]) + " ";
        if (i % 16 == 15)
            text += "\n";
    }
    return text;
}

// The first target when it is a logical drive that answered a read of its
// block 0; otherwise the error is printed and nothing is answered.
Core::DevicePtr ReadBootBlock(const TargetDeviceList& devices, const CLIPrinter& printer, BootBlock& block)
{
    const Core::DevicePtr drive = devices.IsEmpty() ? Core::DevicePtr() : devices.begin()->second.first;
    if (!drive || !CMFacade::IsDeviceOfType(drive, "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
        printer.PrintError("The specified target must be a logicaldrive.");
        return Core::DevicePtr();
    }
    block.fill(0);
    auto* transport = dynamic_cast<Interface::SysMod::SCSIDevice*>(drive.get());
    Interface::SysMod::SCSIRead10 read(0, block.data(), static_cast<std::uint32_t>(block.size()));
    // From the drive itself: a cached block 0 would hide the damage.
    read.SetBypassCache(true);
    if (transport == nullptr || !read.Send(transport)) {
        printer.PrintError("Block 0 of " + GetLogicalDriveName(drive, 0) + " could not be read.");
        return Core::DevicePtr();
    }
    return drive;
}

// Hides or shows the drive to the host; true when the operation succeeded.
bool SetVolumeHidden(const Core::DevicePtr& drive, bool hidden)
{
    if (!drive->HasOperation(kVisibility))
        return false;
    const Core::DeviceOperationPtr operation = drive->GetOperation(kVisibility);
    if (!operation)
        return false;
    operation->ClearArguments();
    operation->AddArgument(Core::DeviceOperation::ActionSet, kHidden,
                           Core::AttributeValue(hidden ? std::string("ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE")
                                                       : std::string("ATTR_VALUE_IS_VOLUME_HIDDEN_FALSE")));
    const bool done = drive->PerformOperation(operation).IsSuccess();
    operation->ClearArguments();
    return done;
}

} // namespace

void StorageCLI::ShowMbr()
{
    BootBlock block;
    if (ReadBootBlock(utilities_->devices, printer_, block))
        printer_.Print(HexDump(block));
}

void StorageCLI::FixMbr()
{
    BootBlock block;
    const Core::DevicePtr drive = ReadBootBlock(utilities_->devices, printer_, block);
    if (!drive || block[kSignatureOffset] != 0xDE || block[kSignatureOffset + 1] != 0xAD)
        return;
    printer_.PrintLine("Fixing MBR ...");
    // Hidden while it is written, so that the host does not act on a block
    // 0 that changes under it.
    const bool hid =
        drive->HasAttributeWithValue(kHidden, "ATTR_VALUE_IS_VOLUME_HIDDEN_FALSE") && SetVolumeHidden(drive, true);
    block[kSignatureOffset] = 0x55;
    block[kSignatureOffset + 1] = 0xAA;
    Interface::SysMod::SCSIWrite10 write(0, block.data(), static_cast<std::uint32_t>(block.size()));
    auto* transport = dynamic_cast<Interface::SysMod::SCSIDevice*>(drive.get());
    if (write.Send(transport)) {
        printer_.PrintLine("Fixed!");
        printer_.Print(HexDump(block));
    } else {
        printer_.PrintLine("Sorry, no joy.");
        SetCommandErrorFlag();
    }
    if (hid)
        SetVolumeHidden(drive, false);
}

} // namespace VWDCML_PRIVATE
