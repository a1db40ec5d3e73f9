// "showmbr" and "fixmbr": block 0 of a logical drive, where a disk's master
// boot record lives, read straight from the drive; fixmbr writes back the
// boot-record signature where it reads DE AD instead of 55 AA.
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/show/CommandFlags.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/create/WriteSetVolumeVisibility.h"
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

// The drive's own visibility operation when it offers one; otherwise one of
// our own when the drive may be hidden at all. The operation is enabled for
// no device type by default, and enabling it here would offer it to the
// browser for every drive from then on.
Core::DeviceOperationPtr VisibilityOperation(const Core::DevicePtr& drive)
{
    if (drive->HasOperation(kVisibility))
        return drive->GetOperation(kVisibility);
    const Core::DeviceOperationPtr own(new Operations::WriteSetVolumeVisibility);
    const Common::shared_ptr<Core::Filter> filter = own->pFilterImpl();
    if (filter && !filter->Apply(drive).IsAvailable())
        return Core::DeviceOperationPtr();
    return own;
}

// Hides or shows the drive to the host; true when the operation succeeded.
// The operation takes the wanted visibility, not the hidden flag it reports.
bool SetVolumeHidden(const Core::DevicePtr& drive, bool hidden)
{
    const Core::DeviceOperationPtr operation = VisibilityOperation(drive);
    if (!operation)
        return false;
    OperationArgumentGuard guard(operation);
    operation->ClearArguments();
    operation->AddArgument(
        Core::DeviceOperation::ActionSet, "ATTR_NAME_VOLUME_VISIBLE",
        Core::AttributeValue(hidden ? "ATTR_VALUE_VOLUME_VISIBLE_FALSE" : "ATTR_VALUE_VOLUME_VISIBLE_TRUE"));
    return drive->PerformOperation(operation).IsSuccess();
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
