#include "devicemodel/operations/read/ReadArrayInfo.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/core/ReenumerateContext.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/PhysicalDriveStatusFields.h"
#include "devicemodel/schema/IdentifyPhysicalDrive.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/schema/PhysicalDriveValueTexts.h"

#include <limits>
#include <numeric>

namespace Operations {

namespace {

constexpr unsigned kDriveGoodBit = 0;
constexpr unsigned kDriveErasingBit = 4;
constexpr std::uint64_t kAllOnes32 = 0xFFFFFFFFull;
constexpr std::uint64_t kDefaultAlignment = 512;

bool ControllerHas(const Core::DevicePtr& controller, const char* name, const char* value)
{
    return controller && controller->HasAttributeWithValue(name, value);
}

// The physical drives under the controller of one drive type, in search order.
Core::DeviceList DrivesOfType(const Core::DevicePtr& controller, const char* driveType)
{
    Core::DeviceList found;
    if (!controller)
        return found;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", driveType));
    finder.Find(found, Core::DeviceFinder::Subtree);
    return found;
}

std::uint16_t DriveNumberOf(const Core::DevicePtr& device)
{
    auto* drive = dynamic_cast<Schema::PhysicalDrive*>(device.get());
    return drive != nullptr ? drive->GetDriveNumber() : 0xFFFF;
}

} // namespace

std::string ArrayLabel(std::uint16_t arrayNumber)
{
    std::string label;
    unsigned n = arrayNumber;
    for (;;) {
        label.insert(label.begin(), static_cast<char>('A' + n % 26));
        if (n < 26)
            break;
        n = n / 26 - 1;
    }
    return label;
}

Core::OperationReturn ReadArrayInfo::visit(Schema::Array& array)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Common::shared_ptr<Core::ReenumerateContext> context = GetReenumerateContext();
    if (context && context->IsBottomUp()) {
        UpdateArrayType(array);
        return result;
    }

    bool erasing = false;
    bool initializing = false;
    const bool allGood = ScanDataDrives(array, erasing);
    PublishArrayLabel(array);
    ReadLogicalDriveLayout(array, !allGood, erasing, initializing, result);
    const bool sparesOk = AreSpareDrivesLargeEnough(array);

    if (result.IsSuccess()) {
        const char* status = "ATTR_VALUE_STATUS_OK";
        if (array.GetFailedDriveMap().CountDrives() != 0)
            status = "ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE";
        else if (!allGood)
            status = "ATTR_VALUE_STATUS_FAILED";
        else if (erasing)
            status = "ATTR_VALUE_STATUS_HAS_ERASING_DRIVE";
        else if (array.HasAttributeWithValue("ATTR_NAME_ARRAY_HAS_GAPS", "ATTR_VALUE_ARRAY_HAS_GAPS_TRUE"))
            status = "ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS";
        else if (!sparesOk)
            status = "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL";
        else if (initializing)
            status = "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE";
        SetValue(array, "ATTR_NAME_STATUS", status);
    }

    const Core::DevicePtr controller = Core::FindOwningController(array.GetSharedThis());
    if (ControllerHas(controller, "ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"))
        PublishFlag(array, "ATTR_NAME_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD",
                    HasFailedDrivesFromPredictiveSpareRebuild(array));
    return result;
}

bool ReadArrayInfo::ScanDataDrives(Schema::Array& array, bool& erasing)
{
    const Core::DevicePtr controller = Core::FindOwningController(array.GetSharedThis());
    const bool big = ControllerHas(controller, "ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED",
                                   "ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE");
    bool allGood = true;
    std::uint64_t minTotal = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t reserved = 0;
    std::uint64_t blockSize = 0;
    std::uint64_t alignment = kDefaultAlignment;
    std::string interface;
    std::string smr;

    auto& dataDrives = array.GetDataDriveMap();
    const std::uint64_t driveCount = dataDrives.GetEntryCount();
    for (std::uint64_t n = 0; n < driveCount; ++n) {
        if (!dataDrives.IsSet(n))
            continue;
        Schema::PhysicalDriveStatusBuffer buffer = Schema::PhysicalDriveStatusBuffer::Make();
        const bool ok = Schema::IdentifyPhysicalDrive(controller, &array, static_cast<std::uint16_t>(n), buffer)
                            .IsSuccess();
        const PhysicalDriveStatusFields status(buffer);
        allGood = allGood && ok && status.Bit("bDeviceFlags", kDriveGoodBit);
        erasing = erasing || status.Bit("wExtraDeviceFlags", kDriveErasingBit);
        std::uint64_t total = status.Number("dwTotalBlocks");
        if (big && total == kAllOnes32)
            total = status.Number("qwBIGTotalBlockCount");
        if (allGood) {
            if (total < minTotal) {
                minTotal = total;
                reserved = status.Number("dwReservedBlocks");
                blockSize = status.Number("wLogicalBlockSize");
            }
            // Shifts beyond 63 would be undefined; no drive reports them.
            const std::uint64_t exponent = status.Number("bLogicalBlocksPerPhysicalBlock");
            const std::uint64_t physical =
                exponent < 32 ? status.Number("wLogicalBlockSize") << exponent : status.Number("wLogicalBlockSize");
            alignment = std::lcm(physical != 0 ? physical : 1, blockSize != 0 ? blockSize : 1);
        } else {
            minTotal = 0;
            reserved = 0;
            blockSize = 0;
            alignment = kDefaultAlignment;
        }
        interface = Schema::GetDriveInterfaceValue(buffer);
        smr = Schema::GetSMRSupportValue(buffer);
        if (!allGood)
            break;
    }
    if (!allGood) {
        // The interface of a drive that answered describes the array better
        // than that of the failed one.
        for (std::uint64_t n = 0; n < driveCount; ++n) {
            if (!dataDrives.IsSet(n))
                continue;
            Schema::PhysicalDriveStatusBuffer buffer = Schema::PhysicalDriveStatusBuffer::Make();
            Schema::IdentifyPhysicalDrive(controller, &array, static_cast<std::uint16_t>(n), buffer);
            if (PhysicalDriveStatusFields(buffer).Bit("bDeviceFlags", kDriveGoodBit)) {
                interface = Schema::GetDriveInterfaceValue(buffer);
                smr = Schema::GetSMRSupportValue(buffer);
                break;
            }
        }
    }

    SetUnlessEmpty(array, "ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE", Common::UInt64ToString(minTotal));
    SetUnlessEmpty(array, "ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE", Common::UInt64ToString(reserved));
    SetUnlessEmpty(array, "ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE", Common::UInt64ToString(blockSize));
    SetUnlessEmpty(array, "ATTR_NAME_INTERFACE", interface);
    SetUnlessEmpty(array, "ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT", smr);
    SetUnlessEmpty(array, "ATTR_NAME_ALIGNMENT_SIZE", Common::UInt64ToString(alignment));
    if (ControllerHas(controller, "ATTR_NAME_IO_BYPASS_SUPPORTED", "ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE"))
        SetValue(array, "ATTR_NAME_ACCELERATION_MODE",
                 array.GetAccelerationMode() != 0 ? "ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH"
                                                  : "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT");
    return allGood;
}

void ReadArrayInfo::PublishArrayLabel(Schema::Array& array)
{
    if (!array.HasAttribute("ATTR_NAME_ARRAY_NUMBER"))
        return;
    short number = 0;
    Common::ParseInt16(array.GetValueFor("ATTR_NAME_ARRAY_NUMBER"), number);
    SetValue(array, "ATTR_NAME_ARRAY_LABEL", ArrayLabel(static_cast<std::uint16_t>(number)));
}

bool ReadArrayInfo::AreSpareDrivesLargeEnough(Schema::Array& array)
{
    long long perDrive = 0;
    Common::ParseInt64(array.GetValueFor("ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE"), perDrive);
    const Core::DevicePtr controller = Core::FindOwningController(array.GetSharedThis());
    for (const Core::DevicePtr& spare : DrivesOfType(controller, "ATTR_VALUE_DRIVE_TYPE_SPARE")) {
        // A spare not read yet has no size to compare.
        if (!array.GetSpareDriveMap().IsSet(DriveNumberOf(spare)) || !spare->HasAttribute("ATTR_NAME_TOTAL_BLOCKS"))
            continue;
        long long total = 0;
        Common::ParseInt64(spare->GetValueFor("ATTR_NAME_TOTAL_BLOCKS"), total);
        if (static_cast<std::uint64_t>(total) < static_cast<std::uint64_t>(perDrive))
            return false;
    }
    return true;
}

bool ReadArrayInfo::HasFailedDrivesFromPredictiveSpareRebuild(Schema::Array& array)
{
    const Core::DevicePtr controller = Core::FindOwningController(array.GetSharedThis());
    for (const Core::DevicePtr& drive : DrivesOfType(controller, "ATTR_VALUE_DRIVE_TYPE_DATA"))
        if (drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA") &&
            array.GetDataDriveMap().IsSet(DriveNumberOf(drive)))
            return true;
    return false;
}

} // namespace Operations
