// The commit of the layout planner: each changed volume's configuration is
// sensed, filled with the planned values and sent back.
#include "devicemodel/operations/transform/VirtualArray.h"

#include "common/Log.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/maintenance/LogicalDriveAccelerator.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/schema/BusRescanSwitch.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/OwningController.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

namespace Operations {

namespace {

using Interface::SysMod::BMICDevice;
using Interface::SysMod::ExecuteBmicAndReportFailure;

constexpr const char* kCommitConfig = "LOGICAL_DRIVE_CONFIG";
constexpr std::uint8_t kBypassBit = 0x08;
constexpr std::uint64_t kMaxCylinders = 65535;

std::uint64_t ReadConfigField(const Schema::LogicalDriveConfigBuffer& config, const char* field)
{
    return Structures::ReadField(kCommitConfig, field, config.ByteSpan()).value_or(0);
}

void WriteConfigField(Schema::LogicalDriveConfigBuffer& config, const char* field, std::uint64_t value)
{
    Structures::WriteField(kCommitConfig, field, config.ByteSpan(), value);
}

struct RaidCode {
    const char* raid;
    std::uint16_t faultToleranceMode;
    bool parityGroups;
};

// clang-format off
constexpr RaidCode kRaidCodes[] = {
    {"ATTR_VALUE_RAID_0",     0, false},
    {"ATTR_VALUE_RAID_4",     1, false},
    {"ATTR_VALUE_RAID_1",     2, false},
    {"ATTR_VALUE_RAID_10",    2, false},
    {"ATTR_VALUE_RAID_5",     3, false},
    {"ATTR_VALUE_RAID_50",    3, true},
    {"ATTR_VALUE_RAID_6",     5, false},
    {"ATTR_VALUE_RAID_60",    5, true},
    {"ATTR_VALUE_RAID_1KTW",  6, false},
    {"ATTR_VALUE_RAID_10KTW", 6, false},
};
// clang-format on

std::uint8_t ParityDistributionCode(const std::string& text)
{
    if (text == "ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_ASYMMETRIC")
        return 1;
    if (text == "ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_SYMMETRIC")
        return 2;
    if (text == "ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_SYMMETRIC")
        return 3;
    return 0;
}

std::uint8_t ParityShiftCode(const std::string& text)
{
    if (text == "ATTR_VALUE_PARITY_SHIFT_EVERY_STRIPE")
        return 0;
    if (text == "ATTR_VALUE_PARITY_SHIFT_NEVER")
        return 64;
    return 4;
}

bool IsPhysicalDriveExposedToOS(const Core::DevicePtr& controller, std::uint64_t number)
{
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DEVICE_NUMBER", Common::UInt64ToString(number)));
    Core::DevicePtr drive = finder.FindFirst(Core::DeviceFinder::Subtree);
    return drive && drive->HasAttributeWithValue("ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE");
}

std::uint8_t AlignmentExponent(std::uint64_t alignmentBlocks)
{
    std::uint8_t exponent = 0;
    for (std::uint64_t n = alignmentBlocks; n > 1; n /= 2)
        ++exponent;
    return exponent;
}

} // namespace

bool VirtualArray::BuildLogicalDriveConfig(const VirtualLogicalDrive& volume, Core::DevicePtr controller,
                                           BMICDevice& transport, Schema::LogicalDriveConfigBuffer& config,
                                           const DriveMap& spares, bool& exposedToOs, std::uint16_t blockSize)
{
    exposedToOs = false;
    PhysicalDriveMap spareMap(transport);
    // A RAID 0 volume has spares only while spares replace drives ahead of
    // a predicted failure.
    if (volume.raid != "ATTR_VALUE_RAID_0" || volume.predictiveSpareRebuild)
        spareMap.OrWith(spares);

    if (!DriveMaps::DriveAssignmentMap(transport, volume.driveMap).StoreInto(config) ||
        !DriveMaps::SpareAssignmentMap(transport, spareMap).StoreInto(config)) {
        Common::LogWithLevel(1, "The drive maps do not fit the configuration of logical drive %u\n",
                             unsigned(volume.driveNumber));
        return false;
    }

    if (controller && controller->HasAttributeWithValue("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED",
                                                        "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE")) {
        for (std::uint64_t i = 0; i < volume.driveMap.GetEntryCount() && !exposedToOs; ++i)
            if (volume.driveMap.IsSet(i) || spareMap.IsSet(i))
                exposedToOs = IsPhysicalDriveExposedToOS(controller, i);
    }

    WriteConfigField(config, "wAssignedDrives", volume.driveMap.CountDrives());
    WriteConfigField(config, "wDistribution", volume.stripeSize);
    if (!Schema::SetDataOffset(controller, config, volume.dataOffset)) {
        Common::LogWithLevel(1, "The data offset of logical drive %u has no form in its configuration\n",
                             unsigned(volume.driveNumber));
        return false;
    }
    if (volume.volumeAlignment != volume.currentVolumeAlignment)
        WriteConfigField(config, "bLogicalDriveAlignment",
              volume.dataOffset == 0 ? 0 : AlignmentExponent(volume.volumeAlignment / blockSize));
    WriteConfigField(config, "wPhysicalDrives", volume.physicalDriveCount);
    WriteConfigField(config, "wDrivesConsumedForFaultTolerance", volume.faultToleranceDrives);
    WriteConfigField(config, "bNumberOfParityGroups", 0);
    WriteConfigField(config, "bDataDistributionMode", 2);
    if (volume.drivesReassigned)
        WriteConfigField(config, "bDriveTypeMixFlag", 0);
    for (const RaidCode& code : kRaidCodes) {
        if (volume.raid != code.raid)
            continue;
        WriteConfigField(config, "wFaultToleranceMode", code.faultToleranceMode);
        if (code.parityGroups) {
            WriteConfigField(config, "bDataDistributionMode", 7);
            WriteConfigField(config, "bNumberOfParityGroups", volume.parityGroupCount);
            // The order list describes the old groups only.
            if (volume.raid != volume.currentRaid || volume.parityGroupCount != volume.currentParityGroupCount)
                WriteConfigField(config, "wOffsetToExtendedPhysicalDriveOrderList", 0);
        }
        break;
    }
    if (!volume.parityDistribution.empty())
        WriteConfigField(config, "bParityDistributionMode", ParityDistributionCode(volume.parityDistribution));
    if (!volume.parityShift.empty())
        WriteConfigField(config, "bParityShiftFactor", ParityShiftCode(volume.parityShift));

    const std::uint64_t cylinderBlocks = std::uint64_t(volume.sectorsPerTrack) * volume.heads;
    if (cylinderBlocks == 0) {
        Common::LogWithLevel(1, "Logical drive %u has no geometry\n", unsigned(volume.driveNumber));
        return false;
    }
    const std::uint64_t cylinders = volume.usableBlocks / cylinderBlocks;
    // Whole cylinders only: a size between two would be cut down to the
    // lower one, and the controller would drop the host's last blocks.
    if (cylinders <= kMaxCylinders && cylinders * cylinderBlocks == volume.usableBlocks) {
        WriteConfigField(config, "qwBigBlocksInLogicalDrive", 0);
        if (auto table = Structures::FieldBytes(kCommitConfig, "logicalDriveParamTable", config.ByteSpan()))
            Schema::FillDriveParamTable(*table, volume.heads, volume.sectorsPerTrack,
                                        static_cast<std::uint16_t>(cylinders));
    } else {
        WriteConfigField(config, "qwBigBlocksInLogicalDrive", volume.usableBlocks);
        WriteConfigField(config, "logicalDriveParamTable.wMaxCylinders", 0xFFFF);
        WriteConfigField(config, "logicalDriveParamTable.wLandingZone", 0xFFFF);
    }
    std::uint8_t flags = static_cast<std::uint8_t>(ReadConfigField(config, "bMoreUnitFlags") & ~kBypassBit);
    WriteConfigField(config, "bMoreUnitFlags", flags | (volume.acceleratorBypass ? kBypassBit : 0));
    Schema::PrepareLogicalDriveConfig(controller, transport, config);
    return true;
}

Core::OperationReturn VirtualArray::Commit(bool senseStatus)
{
    using namespace Interface::SysMod;
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    auto* transport = dynamic_cast<BMICDevice*>(array.get());
    Core::DevicePtr controller = Core::FindOwningController(array);
    if (transport == nullptr || !Validate(senseStatus))
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    LogicalDriveList order;
    if (!ChangedLogicalDrives(order))
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");

    bool anyExposed = false;
    for (auto volume = order.Begin(); volume != order.End() && result.IsSuccess(); ++volume) {
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(volume->driveNumber);
        if (!ExecuteBmicAndReportFailure(sense, transport, result) || !result.IsSuccess())
            break;
        Schema::LogicalDriveConfigBuffer config = sense.Data();
        bool failed = false;
        bool encrypted = false;
        if (senseStatus) {
            SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(volume->driveNumber);
            if (!ExecuteBmicAndReportFailure(status, transport, result) || !result.IsSuccess())
                break;
            failed = Structures::ReadField("LOGICAL_DRIVE_STATUS", "bUnitStatus", status.Data().ByteSpan())
                         .value_or(0) == 1;
            encrypted = (Structures::ReadField("LOGICAL_DRIVE_STATUS", "bEncryptionFlags", status.Data().ByteSpan())
                             .value_or(0) & 1) != 0;
        }
        const bool hadBypass = (ReadConfigField(config, "bMoreUnitFlags") & kBypassBit) != 0;
        bool exposed = false;
        if (!BuildLogicalDriveConfig(*volume, controller, *transport, config, spareDrives, exposed, blockSize)) {
            result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
            break;
        }
        anyExposed = anyExposed || exposed;
        if (!hadBypass && (ReadConfigField(config, "bMoreUnitFlags") & kBypassBit) != 0) {
            // The controller cache stops serving a volume before its I/O
            // goes around it; a failure here does not stop the change.
            Common::list<std::uint16_t> numbers;
            numbers.PushBack(volume->driveNumber);
            SetArrayAcceleratorForLogicalDrives(controller, false, numbers);
        }
        if (senseStatus && failed) {
            SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(*config, volume->driveNumber);
            set.Data() = config;  // the whole buffer, extended part included
            ExecuteBmicAndReportFailure(set, transport, result);
            // A volume written anew on an encrypting controller would come
            // back encrypted; a plaintext one must stay plaintext.
            Encryption encryption(controller);
            if (result.IsSuccess() && !encrypted && encryption.IsEncryptionEnabled())
                encryption.DisableOnLogicalDrive(volume->driveNumber, result);
        } else {
            SetLogicalDriveCommand<ChangeLogicalDriveConfigurationTrait> change(*config, volume->driveNumber);
            change.Data() = config;
            ExecuteBmicAndReportFailure(change, transport, result);
        }
    }
    if (anyExposed)
        Schema::RescanControllerBus(controller);
    return result;
}

} // namespace Operations
