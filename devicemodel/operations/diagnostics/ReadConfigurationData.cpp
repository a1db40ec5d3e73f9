/*
 * Reads the configuration data kept on a controller's drives and gathers it into the operation's
 * result. The visit first identifies the controller, then hands that answer to
 * ReadConfigurationDataOfDrives together with a source object that finds, identifies and reads
 * single drives. The source remembers the last drive it looked up, so a drive has to be found
 * before its blocks are read.
 */
#include "devicemodel/operations/diagnostics/ReadConfigurationData.h"

#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/IdentifyPhysicalDrive.h"
#include "devicemodel/structures/ConfigurationData.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/ScsiBlockCommands.h"

#include <algorithm>
#include <cstring>

namespace Operations {

namespace {

// The controller's drives, reached through the device tree.
class ControllerDrives : public ConfigurationDataSource {
public:
    explicit ControllerDrives(Schema::ArrayController& controller) : controller_(controller) {}

    bool HasDrive(std::uint16_t drive) override
    {
        Core::DeviceFinder finder(controller_.GetSharedThis());
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DEVICE_NUMBER", std::to_string(drive)));
        // Each search replaces the remembered device, also when nothing matches, so ReadBlocks
        // cannot reach the drive of an earlier search.
        device_ = finder.FindFirst(Core::DeviceFinder::Subtree);
        return static_cast<bool>(device_);
    }

    bool IdentifyDrive(std::uint16_t drive, unsigned char* status, std::uint64_t size) override
    {
        Schema::PhysicalDriveStatusBuffer buffer;
        const Core::OperationReturn result =
            Schema::IdentifyPhysicalDrive(controller_.GetSharedThis(), &controller_, drive, buffer);
        // The smaller of the two sizes is copied, so neither buffer is overrun. The copy is made
        // even when the command failed, so the caller has to go by the returned flag and not by
        // the bytes.
        std::memcpy(status, buffer.Bytes(), std::min<std::uint64_t>(size, buffer.Size()));
        return result.IsSuccess();
    }

    // A matched device without a SCSI transport cannot be read: the drive is
    // left out like one whose reads fail.
    bool ReadBlocks(std::uint16_t, std::uint64_t lba, std::uint32_t blocks, bool read16, unsigned char* into) override
    {
        // The drive number is ignored in favour of the device HasDrive stored. If that is empty,
        // the cast gives null as well and the read fails.
        auto* transport = dynamic_cast<Interface::SysMod::SCSIDevice*>(device_.get());
        if (transport == nullptr)
            return false;
        // 8 blocks make 4096 bytes. The product is 32 bits wide, so the block count has to stay
        // below 8388608.
        const std::uint32_t bytes = blocks * 512;
        if (read16) {
            Interface::SysMod::SCSIRead16 read(lba, into, bytes, 512);
            return Send(read, *transport);
        }
        // This form keeps only the low 32 bits of the address, so the caller has to ask for read16
        // from block 4294967296 on.
        Interface::SysMod::SCSIRead10 read(static_cast<std::uint32_t>(lba), into, bytes);
        return Send(read, *transport);
    }

private:
    static bool Send(Interface::SysMod::ScsiCommand& read, Interface::SysMod::SCSIDevice& transport)
    {
        // Set here so that both command sizes go out with the same cache settings.
        read.SetNoCacheStore(true);
        read.SetBypassCache(true);
        return read.Send(&transport);
    }

    Schema::ArrayController& controller_;
    Core::DevicePtr device_; // the drive HasDrive found
};

} // namespace

Core::OperationReturn ReadConfigurationData::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Interface::SysMod::SenseControllerCommand<Interface::SysMod::IdentifyControllerTrait> identify(0);
    // Without the identification no drive is read, and the result goes back as the failed command
    // left it.
    if (!Interface::SysMod::ExecuteBmicAndReportFailure(identify, &controller, result))
        return result;
    ControllerDrives drives(controller);
    ReadConfigurationDataOfDrives(controller, identify.Data(), drives, result);
    return result;
}

Common::shared_ptr<Core::Filter> ReadConfigurationData::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadConfigurationDataFilter());
}

} // namespace Operations
