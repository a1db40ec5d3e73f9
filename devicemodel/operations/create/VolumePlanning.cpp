/*
 * Works out the numbers of a volume creation from its text arguments and the attributes of the
 * array and controller, and writes them into a configuration buffer. ComputeMaxVolumeBlocks gives
 * the ceiling that PlanVolumeSizes takes as `maximumBlocks`; CheckStripeArgument belongs before
 * it, since the stripe goes straight into the rounding. Nothing is sent to the controller here:
 * the outcome is a return value, the filled buffer or a failed `result`. The functions keep no
 * state between calls.
 */
#include "devicemodel/operations/create/VolumePlanning.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ArrayDeviceBuilder.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/RaidLevels.h"
#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>

namespace Operations {

namespace {

constexpr const char* kPlannedStructure = "LOGICAL_DRIVE_CONFIG";
// A cylinder is heads times sectors: 255 × 32 = 8160 blocks, or 255 × 63 = 16065.
constexpr std::uint8_t kHeads = 255;
// The largest count that fits the 16-bit cylinder argument of FillDriveParamTable.
constexpr std::uint64_t kMaxCylinders = 65535;
constexpr std::uint16_t kDefaultVolumeLimit = 32;

// Replaces the whole result, so attributes set on it earlier are gone.
void Fail(Core::OperationReturn& result, const char* reason)
{
    result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON", reason));
}

void WriteConfig(Schema::LogicalDriveConfigBuffer& buffer, const char* field, std::uint64_t value)
{
    Structures::WriteField(kPlannedStructure, field, buffer.ByteSpan(), value);
}

bool HasLogicalDrive(Schema::Array& array)
{
    return array.GetLogicalDriveMap().CountDrives() != 0;
}

// Every device of the association (none when it is missing) has the value.
bool AllAssociatedHave(Core::Device& device, const char* association, const char* name, const char* value,
                       std::size_t& count)
{
    // Counts the devices that matched before the first mismatch, so it is the full number only
    // when the answer is true. A missing association gives true with 0; a caller that needs at
    // least one device must test the count as well.
    count = 0;
    Core::DeviceAssociationPtr link = device.GetAssociation(association);
    if (!link)
        return true;
    for (auto it = link->DevicesBegin(); it != link->DevicesEnd(); ++it, ++count) {
        if (!(*it)->HasAttributeWithValue(name, value))
            return false;
    }
    return true;
}

} // namespace

// A caching creation passes without the argument because ComputeMaxVolumeBlocks plans it with a
// fixed stripe.
bool CheckStripeArgument(const Core::DeviceOperation& operation, bool caching, Core::OperationReturn& result)
{
    // The stripe rounds the size: without one there is nothing to round by.
    if (!caching && Common::StringToUInt16(operation.GetArgument("ATTR_NAME_STRIPE_SIZE")) == 0) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_STRIPE_SIZE", result);
        return false;
    }
    return true;
}

std::uint64_t ComputeMaxVolumeBlocks(Schema::Array& array, Core::Device& controller, const std::string& raid,
                                     const Core::DeviceOperation& operation, bool caching)
{
    const auto drives = static_cast<std::uint16_t>(array.GetDataDriveMap().CountDrives());
    // One parity group unless the argument says otherwise.
    std::uint8_t groups = 1;
    if (operation.HasArgument("ATTR_NAME_PARITY_GROUP_COUNT"))
        groups = Common::StringToUInt8(operation.GetArgument("ATTR_NAME_PARITY_GROUP_COUNT"));
    std::uint16_t dataDrives = 0;
    Schema::GetDataDriveCountForRaid(raid, drives, groups, dataDrives);

    const std::uint64_t freeBlocks = Common::StringToUInt64(array.GetValueFor("ATTR_NAME_FREE_BLOCKS"));
    const std::uint8_t sectors = caching ? 32 : Common::StringToUInt8(operation.GetArgument("ATTR_NAME_SECTORS"));
    const std::uint16_t stripe = caching ? 128 : Common::StringToUInt16(operation.GetArgument("ATTR_NAME_STRIPE_SIZE"));
    // The pointer form of the cast gives null for a controller of another type, which then counts
    // as one without large volumes instead of throwing.
    auto* arrayController = dynamic_cast<Schema::ArrayController*>(&controller);
    const bool largeVolumes = arrayController != nullptr && arrayController->GetMoreControllerFlagsBit7();

    std::uint64_t usable = 0;
    Schema::RoundLogicalDriveBlocks(largeVolumes, true, caching, freeBlocks, sectors, stripe, drives, dataDrives,
                                    usable, false);
    return usable;
}

// `count` goes in and out: without "ATTR_NAME_VOLUMES_TO_CREATE" the caller's value stands, and a
// refusal may leave it changed. Every check comes before the first write, which is what keeps the
// buffer intact on a refusal.
bool PlanVolumeSizes(Schema::LogicalDriveConfigBuffer& buffer, Core::Device& controller,
                     const Core::DeviceOperation& operation, std::uint16_t& count, std::uint16_t existing,
                     std::uint64_t maximumBlocks, Core::OperationReturn& result, bool exactSize)
{
    std::uint8_t sectors = 32;
    std::uint64_t minimum = kMinimumVolumeBlocks32;
    if (operation.HasArgument("ATTR_NAME_SECTORS")) {
        sectors = Common::StringToUInt8(operation.GetArgument("ATTR_NAME_SECTORS"));
        minimum = sectors == 63 ? kMinimumVolumeBlocks63 : kMinimumVolumeBlocks32;
    }
    // Also keeps 0 out of the cylinder division below.
    if (sectors != 32 && sectors != 63) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_SECTORS", result);
        return false;
    }
    std::uint64_t size = Common::StringToUInt64(operation.GetArgument("ATTR_NAME_USEABLE_BLOCKS"));
    const bool perVolume = operation.HasArgumentWithValue("ATTR_NAME_USEABLE_BLOCKS_MODIFIER",
                                                          "ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_PER_VOLUME");
    if (operation.HasArgument("ATTR_NAME_VOLUMES_TO_CREATE"))
        count = Common::StringToUInt16(operation.GetArgument("ATTR_NAME_VOLUMES_TO_CREATE"));
    std::uint16_t limit = kDefaultVolumeLimit;
    if (controller.HasAttribute("ATTR_NAME_MAX_LOGICAL_VOLUMES"))
        limit = Common::StringToUInt16(controller.GetValueFor("ATTR_NAME_MAX_LOGICAL_VOLUMES"));

    // The division drops the remainder: 100000 blocks over 3 volumes give 33333 each. A count of 0
    // skips it and is refused next.
    if (!perVolume && count != 0)
        size /= count;
    if (count == 0) {
        Fail(result, "ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_SMALL");
        return false;
    }
    // In signed arithmetic, so more existing volumes than the limit give a negative remainder that
    // refuses any count. With limit 32 and 30 existing, 2 volumes pass and 3 do not.
    if (static_cast<int>(count) > static_cast<int>(limit) - static_cast<int>(existing)) {
        Fail(result, "ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_BIG");
        return false;
    }
    // As a quotient: count × size could wrap past the maximum.
    if (size > maximumBlocks / count) {
        Fail(result, "ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_BIG");
        return false;
    }
    // Tested after the sharing out, so the minimum holds for each volume; a size equal to it
    // passes.
    if (size < minimum) {
        Fail(result, "ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_SMALL");
        return false;
    }

    WriteConfig(buffer, "wOS", sectors == 32 ? 0xFD00 : 0xFE00);
    // Rounds down to whole cylinders: 1000000 blocks at 32 sectors give 122, which cover 995520
    // blocks.
    std::uint64_t cylinders = size / (kHeads * sectors);
    // At 32 sectors the cylinder count overflows from 534773760 blocks on. With `exactSize`,
    // 1000000 blocks also come here, as 4480 are left over after 122 cylinders.
    if (cylinders > kMaxCylinders || (exactSize && size % (kHeads * sectors) != 0)) {
        // Read first so that setting bit 0 keeps the other property bits.
        const std::uint64_t property =
            Structures::ReadField(kPlannedStructure, "bLogicalDriveProperty", buffer.ByteSpan()).value_or(0);
        WriteConfig(buffer, "bLogicalDriveProperty", property | 0x01);
        WriteConfig(buffer, "qwBigBlocksInLogicalDrive", size);
        // Pinned to the maximum so that the 16-bit cast below cannot wrap; the block count just
        // written carries the real size.
        cylinders = kMaxCylinders;
    }
    if (auto table = Structures::FieldBytes(kPlannedStructure, "logicalDriveParamTable", buffer.ByteSpan()))
        Schema::FillDriveParamTable(*table, kHeads, sectors, static_cast<std::uint16_t>(cylinders));
    return true;
}

bool VolumeFitsOnArray(Schema::Array& array, std::uint64_t& dataOffset, std::uint64_t blocksPerDrive,
                       std::uint32_t alignmentBytes)
{
    // At least 1, so the remainder below never divides by zero. An alignment of 262144 bytes gives
    // a step of 512, which moves offset 1000 to 1024.
    const std::uint64_t step = std::max<std::uint64_t>(alignmentBytes / 512, 1);
    if (dataOffset % step != 0)
        dataOffset += step - dataOffset % step;
    const std::uint64_t drives = array.GetDataDriveMap().CountDrives();
    const std::uint64_t nextOffset = Common::StringToUInt64(array.GetValueFor("ATTR_NAME_NEXT_DATA_OFFSET"));
    // The gap that the alignment skips is lost on each data drive and counts as used. With 4
    // drives, next offset 1000, start 1024 and 10000 blocks per drive, the need is 4 × 24 + 4 ×
    // 10000 = 40096. The difference is unsigned, so the start must not lie before the next offset.
    const std::uint64_t need = drives * (dataOffset - nextOffset) + drives * blocksPerDrive;
    return need <= Common::StringToUInt64(array.GetValueFor("ATTR_NAME_FREE_BLOCKS"));
}

// Walks candidate numbers and drives side by side: a candidate that differs from the current
// drive's number is free, a match moves on to the next drive. Drives 0, 1 and 3 with a count of 3
// give 2, 4, 5. A drive numbered below the candidate would never match, hence the need for
// ascending order without duplicates.
std::vector<std::uint16_t> ListFreeLogicalDriveNumbers(const Core::DeviceList& sortedDrives, std::uint16_t count)
{
    std::vector<std::uint16_t> numbers;
    std::uint16_t counter = 0;
    auto cursor = sortedDrives.Begin();
    for (; cursor != sortedDrives.End() && numbers.size() < count; ++counter) {
        const Core::Device& drive = **cursor;
        if (drive.HasAttribute("ATTR_NAME_DRIVE_NUMBER") &&
            drive.GetValueFor("ATTR_NAME_DRIVE_NUMBER") != Common::UInt16ToString(counter))
            numbers.push_back(counter);
        else
            ++cursor;
    }
    // Past the last drive every higher number is free. No upper limit is applied here;
    // PlanVolumeSizes checks the count against the controller's maximum.
    for (; numbers.size() < count; ++counter)
        numbers.push_back(counter);
    return numbers;
}

bool OverprovisioningApplies(Schema::Array& array, const Core::Device& controller)
{
    if (HasLogicalDrive(array))
        return false;
    if (!IsSsdInterface(array.GetValueFor("ATTR_NAME_INTERFACE")))
        return false;
    return controller.HasAttributeWithValue("ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED",
                                            "ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_SUPPORTED_TRUE");
}

bool RapidParityInitializationAvailable(Schema::Array& array, const Core::Device& controller)
{
    // Answers before the array is looked at, so existing volumes do not matter in this case.
    if (controller.HasAttributeWithValue("ATTR_NAME_ENHANCED_RPI_SUPPORTED", "ATTR_VALUE_ENHANCED_RPI_SUPPORTED_TRUE"))
        return true;
    if (!controller.HasAttributeWithValue("ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED",
                                          "ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_TRUE") ||
        HasLogicalDrive(array))
        return false;
    std::size_t dataDrives = 0;
    std::size_t spares = 0;
    // The order matters: `dataDrives` is filled by the first call before it is compared. The spare
    // count is not tested, because an array without spares qualifies.
    return AllAssociatedHave(array, "ASSOCIATION_DATA_DRIVE", "ATTR_NAME_RPI_CAPABLE", "ATTR_VALUE_RPI_CAPABLE_TRUE",
                             dataDrives) &&
           dataDrives > 0 &&
           AllAssociatedHave(array, "ASSOCIATION_SPARE_DRIVE", "ATTR_NAME_RPI_CAPABLE", "ATTR_VALUE_RPI_CAPABLE_TRUE",
                             spares);
}

bool IsAcceleratedIoPathArray(const Core::Device& array)
{
    return array.HasAttributeWithValue("ATTR_NAME_ACCELERATION_MODE",
                                       "ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH");
}

bool ParityInitializationRequested(const Schema::LogicalDriveConfigBuffer& buffer)
{
    // A configuration that does not hold the field counts as not requested.
    return Structures::ReadField(kPlannedStructure, "bFastParityInitialization", buffer.ByteSpan()).value_or(0) != 0;
}

} // namespace Operations
