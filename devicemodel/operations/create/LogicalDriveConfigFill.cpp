/*
 * Turns the arguments of a volume creation and the state of its array into fields of a
 * configuration buffer, written by name through small read and write helpers. Defaults go in
 * first, then stripe, level and parity options, which may overwrite them, then drive maps,
 * alignment and data offset. The order matters: the spare decision reads the fault tolerance that
 * the level step has written. The array itself is changed only at the end, once every step that
 * can fail has succeeded.
 */
#include "devicemodel/operations/create/LogicalDriveConfigFill.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/schema/RaidLevels.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>
#include <string>

namespace Operations {

namespace {

// Every field name used by the helpers below is looked up within this one structure.
constexpr const char* kFilledStructure = "LOGICAL_DRIVE_CONFIG";

// RAID level to wFaultToleranceMode, and whether the level spreads its data
// over parity groups (RAID 50 and 60) or consumes drives for redundancy in a
// way the record states.
struct LevelFields {
    // The key is compared as whole text with the RAID argument, so each level needs its own row
    // even where the codes are equal, as for RAID 1 and RAID 10.
    const char* raid;
    std::uint8_t faultTolerance;
    // Set for levels that also get distribution mode 7 and the number of parity groups.
    bool nestedParity;
    // Set for levels whose count of consumed drives is computed from the drive and group counts;
    // RAID 6 gets a fixed 2 instead.
    bool consumedFromGroups;
};

// clang-format off
constexpr LevelFields kLevelFields[] = {
    {"ATTR_VALUE_RAID_0",     0, false, false},
    {"ATTR_VALUE_RAID_4",     1, false, false},
    {"ATTR_VALUE_RAID_1",     2, false, false},
    {"ATTR_VALUE_RAID_10",    2, false, false},
    {"ATTR_VALUE_RAID_5",     3, false, false},
    {"ATTR_VALUE_RAID_50",    3, true,  true},
    {"ATTR_VALUE_RAID_51",    4, false, false},
    {"ATTR_VALUE_RAID_61",    4, false, false},
    {"ATTR_VALUE_RAID_6",     5, false, false},
    {"ATTR_VALUE_RAID_60",    5, true,  true},
    {"ATTR_VALUE_RAID_1KTW",  6, false, true},
    {"ATTR_VALUE_RAID_10KTW", 6, false, true},
};
// clang-format on

// Levels without parity, whose layout the parity options do not touch.
constexpr const char* kLevelsWithoutParity[] = {"ATTR_VALUE_RAID_0",  "ATTR_VALUE_RAID_1",    "ATTR_VALUE_RAID_10",
                                                "ATTR_VALUE_RAID_1E", "ATTR_VALUE_RAID_1KTW", "ATTR_VALUE_RAID_10KTW"};

// A field that yields no value reads as 0, which for the fault tolerance field means a level
// without redundancy.
std::uint64_t Read(const Schema::LogicalDriveConfigBuffer& buffer, const char* field)
{
    return Structures::ReadField(kFilledStructure, field, buffer.ByteSpan()).value_or(0);
}

// Takes 64 bits so that one helper serves fields of different widths.
void Write(Schema::LogicalDriveConfigBuffer& buffer, const char* field, std::uint64_t value)
{
    Structures::WriteField(kFilledStructure, field, buffer.ByteSpan(), value);
}

// Rewrites the field with only the mask's bits changed, so its other flags keep the controller's
// values. For example, 0x03 with mask 0x02 switched off becomes 0x01.
void SetBit(Schema::LogicalDriveConfigBuffer& buffer, const char* field, std::uint8_t mask, bool on)
{
    const std::uint64_t value = Read(buffer, field);
    Write(buffer, field, on ? (value | mask) : (value & ~std::uint64_t{mask}));
}

// Without the argument the volume counts as a single group, which the level computation can use
// directly.
std::uint8_t ParityGroupCount(const Core::DeviceOperation& operation)
{
    return operation.HasArgument("ATTR_NAME_PARITY_GROUP_COUNT")
               ? Common::StringToUInt8(operation.GetArgument("ATTR_NAME_PARITY_GROUP_COUNT"))
               : std::uint8_t{1};
}

// A set 0x02 bit hides the volume. The caching case comes first and so overrides any visibility
// argument; for other volumes a missing or unknown argument leaves the controller's bit alone.
void ApplyVisibility(Schema::LogicalDriveConfigBuffer& buffer, const Core::DeviceOperation& operation, bool caching)
{
    // A cache volume is never the host's to see.
    if (caching)
        SetBit(buffer, "bBIOSDisableFlag", 0x02, true);
    else if (operation.HasArgumentWithValue("ATTR_NAME_VOLUME_VISIBLE", "ATTR_VALUE_VOLUME_VISIBLE_TRUE"))
        SetBit(buffer, "bBIOSDisableFlag", 0x02, false);
    else if (operation.HasArgumentWithValue("ATTR_NAME_VOLUME_VISIBLE", "ATTR_VALUE_VOLUME_VISIBLE_FALSE"))
        SetBit(buffer, "bBIOSDisableFlag", 0x02, true);
}

// Twice the smallest power of two from 8 whose product with the data drives
// beyond the first exceeds the limit: the largest stripe whose full stripe
// stays within half the controller's safe size (at most 32). Needs d >= 1.
std::uint16_t CachingRaid5Stripe(const Core::Device& controller, std::uint16_t dataDrives)
{
    // For a safe size of 128 the limit is min(32, 64) = 32. With three data drives d is 2, s goes
    // 8, 16, 32 and stops as 32 * 2 exceeds 32, and the result is 64. With five data drives d is
    // 4, s stops at 16 and the result is 32.
    const std::uint16_t safe = Common::StringToUInt16(controller.GetValueFor("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE"));
    const std::uint32_t limit = std::min<std::uint32_t>(32, safe / 2);
    const std::uint32_t d = dataDrives - 1u;
    std::uint32_t s = 8;
    // With d at 0 the product would never exceed the limit and the loop would not end, hence the
    // caller's test for two data drives.
    while (s * d <= limit)
        s *= 2;
    return static_cast<std::uint16_t>(2 * s);
}

// False for a caching RAID 5 volume on fewer than two data drives.
bool ApplyStripeSize(Schema::LogicalDriveConfigBuffer& buffer, const Core::Device& controller,
                     const Core::DeviceOperation& operation, bool caching, std::uint16_t dataDrives)
{
    // The stripe argument counts only for ordinary volumes. A caching volume gets its stripe from
    // the level, and a level matched by neither branch below keeps the controller's value.
    if (!caching) {
        Write(buffer, "wDistribution",
              static_cast<std::uint16_t>(Common::StringToInt16(operation.GetArgument("ATTR_NAME_STRIPE_SIZE"))));
        return true;
    }
    const std::string raid = operation.GetArgument("ATTR_NAME_RAID");
    if (raid == "ATTR_VALUE_RAID_0" || raid == "ATTR_VALUE_RAID_1" || raid == "ATTR_VALUE_RAID_10" ||
        raid == "ATTR_VALUE_RAID_1KTW") {
        Write(buffer, "wDistribution", 128);
    } else if (raid == "ATTR_VALUE_RAID_5") {
        if (dataDrives < 2)
            return false;
        Write(buffer, "wDistribution", CachingRaid5Stripe(controller, dataDrives));
    }
    return true;
}

// Looks the level up in the table and writes its codes. It must run after the defaults, because
// nested levels replace the default distribution mode 2 with 7.
void ApplyRaidLevel(Schema::LogicalDriveConfigBuffer& buffer, const Core::DeviceOperation& operation,
                    std::uint16_t dataDrives)
{
    const std::string raid = operation.GetArgument("ATTR_NAME_RAID");
    const auto row = std::find_if(std::begin(kLevelFields), std::end(kLevelFields),
                                  [&raid](const LevelFields& level) { return raid == level.raid; });
    // A level without a row leaves all fields of this step as they were, including the fault
    // tolerance that decides about spares later.
    if (row == std::end(kLevelFields))
        return;
    Write(buffer, "wFaultToleranceMode", row->faultTolerance);
    const std::uint8_t groups = ParityGroupCount(operation);
    if (row->nestedParity) {
        Write(buffer, "bDataDistributionMode", 7);
        Write(buffer, "bNumberOfParityGroups", groups);
    }
    if (row->faultTolerance == 6)
        Write(buffer, "bDataDistributionMode", 2);
    if (raid == "ATTR_VALUE_RAID_6")
        Write(buffer, "wDrivesConsumedForFaultTolerance", 2);
    if (row->consumedFromGroups) {
        std::uint16_t holdingData = 0;
        Schema::GetDataDriveCountForRaid(raid, dataDrives, groups, holdingData);
        // The count passed in covers all drives of the array's data map, so the difference is what
        // redundancy takes: 8 drives of which 4 hold data give 4.
        Write(buffer, "wDrivesConsumedForFaultTolerance", static_cast<std::uint16_t>(dataDrives - holdingData));
    }
}

// Overrides the parity defaults, but only for levels with parity and while the experimental
// capability mask is enabled. Otherwise the arguments are ignored without an error.
void ApplyParityLayout(Schema::LogicalDriveConfigBuffer& buffer, const Core::DeviceOperation& operation)
{
    const std::string raid = operation.GetArgument("ATTR_NAME_RAID");
    if (!Schema::IsExperimentalCapabilityMaskEnabled() ||
        std::find(std::begin(kLevelsWithoutParity), std::end(kLevelsWithoutParity), raid) !=
            std::end(kLevelsWithoutParity))
        return;
    if (operation.HasArgument("ATTR_NAME_PARITY_DISTRIBUTION")) {
        const std::string value = operation.GetArgument("ATTR_NAME_PARITY_DISTRIBUTION");
        // An unrecognised text ends as mode 0, the same value as the default written earlier.
        std::uint8_t mode = 0;
        if (value == "ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_ASYMMETRIC")
            mode = 1;
        else if (value == "ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_SYMMETRIC")
            mode = 2;
        else if (value == "ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_SYMMETRIC")
            mode = 3;
        Write(buffer, "bParityDistributionMode", mode);
    }
    if (operation.HasArgument("ATTR_NAME_PARITY_SHIFT")) {
        const std::string value = operation.GetArgument("ATTR_NAME_PARITY_SHIFT");
        // An unrecognised text likewise falls back to the default factor, 4.
        std::uint8_t shift = 4;
        if (value == "ATTR_VALUE_PARITY_SHIFT_EVERY_STRIPE")
            shift = 0;
        else if (value == "ATTR_VALUE_PARITY_SHIFT_NEVER")
            shift = 64;
        Write(buffer, "bParityShiftFactor", shift);
    }
}

// The whole binary logarithm of the alignment in blocks, for a volume that
// does not start the array; 0 otherwise.
std::uint8_t AlignmentExponent(std::uint64_t nextOffset, std::uint32_t alignmentBytes, std::uint16_t blockSize)
{
    // The block size must not be 0 here; the caller replaces 0 by 512 beforehand. An alignment of
    // 1048576 bytes on 512-byte blocks gives q = 2048 and so exponent 11. A quotient that is no
    // power of two rounds down, so 3 gives 1, and an alignment below one block gives 0.
    std::uint32_t q = alignmentBytes / blockSize;
    std::uint8_t exponent = 0;
    if (nextOffset == 0)
        return 0;
    for (; q > 1; q /= 2)
        ++exponent;
    return exponent;
}

// The first volume's configuration carries no spare map where the level
// cannot use spares: the model's spares go back to unassigned with it.
void ReleaseSpares(Schema::Array& array, Interface::SysMod::BMICDevice& transport)
{
    // An array without a spare association has nothing to release and stays untouched.
    Core::DeviceAssociationPtr spares = array.GetAssociation("ASSOCIATION_SPARE_DRIVE");
    if (!spares)
        return;
    // The drives are reached through the association, so they are marked before it is removed.
    for (auto it = spares->DevicesBegin(); it != spares->DevicesEnd(); ++it)
        (*it)->SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"));
    // A freshly built map takes the place of the old one, so that map and association agree that
    // there are no spares.
    array.SetSpareDriveMap(PhysicalDriveMap(transport));
    array.RemoveAssociationByName("ASSOCIATION_SPARE_DRIVE");
}

} // namespace

// Judges by the level code already in the buffer, not by the arguments, so it gives the right
// answer only after the level has been written.
bool SpareMapApplies(const Core::Device& controller, const Schema::LogicalDriveConfigBuffer& buffer)
{
    return Read(buffer, "wFaultToleranceMode") != 0 ||
           controller.HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                            "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
}

bool FillLogicalDriveConfig(Schema::LogicalDriveConfigBuffer& buffer, Schema::Array& array,
                            Schema::ArrayController& controller, const Core::DeviceOperation& operation, bool caching,
                            Core::OperationReturn& result)
{
    // This one count serves the stripe rule, the consumed drives and the assigned drives, so the
    // three agree with the stored data map.
    const auto dataDrives = static_cast<std::uint16_t>(array.GetDataDriveMap().CountDrives());
    // A missing or zero block size falls back to 512, which also keeps the alignment division
    // valid.
    std::uint16_t blockSize = Common::StringToUInt16(array.GetValueFor("ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE"));
    if (blockSize == 0)
        blockSize = 512;

    // These defaults must precede the level and parity steps, which overwrite some of them.
    Write(buffer, "wCPCPort", 2);
    Write(buffer, "bDataDistributionMode", 2);
    Write(buffer, "bParityShiftFactor", 4);
    Write(buffer, "bParityDistributionMode", 0);
    Write(buffer, "bDriveTypeMixFlag", 0);
    ApplyVisibility(buffer, operation, caching);
    if (controller.HasAttribute("ATTR_NAME_PHYSICAL_DRIVE_COUNT"))
        Write(buffer, "wPhysicalDrives",
              Common::StringToUInt16(controller.GetValueFor("ATTR_NAME_PHYSICAL_DRIVE_COUNT")));
    Write(buffer, "wBlockSize", blockSize);
    if (!ApplyStripeSize(buffer, controller, operation, caching, dataDrives)) {
        // The stripe rule has no answer below two data drives.
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_RAID", result);
        return false;
    }
    ApplyRaidLevel(buffer, operation, dataDrives);
    ApplyParityLayout(buffer, operation);
    if (operation.HasArgumentWithValue("ATTR_NAME_PARITY_INITIALIZATION_METHOD",
                                       "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID"))
        SetBit(buffer, "bFastParityInitialization", 0x01, true);

    // Evaluated once, after the level is in place, and used twice: to store the spare map and, at
    // the end, to decide whether the spares are given up.
    const bool spareMap = SpareMapApplies(controller, buffer);
    if (!DriveMaps::DriveAssignmentMap(controller, array.GetDataDriveMap()).StoreInto(buffer)) {
        result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        return false;
    }
    // Follows the storing of the data map, so it replaces any offset that step may have left.
    if (controller.IsExtendedDriveMapSupported())
        Write(buffer, "wOffsetToExtendedPhysicalDriveOrderList", 0);
    Write(buffer, "wAssignedDrives", dataDrives);
    if (spareMap) {
        if (!DriveMaps::SpareAssignmentMap(controller, array.GetSpareDriveMap()).StoreInto(buffer)) {
            result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
            return false;
        }
        // The flag is only ever switched on here. Without roaming support, or with the lowest bit
        // of the rebuild mode clear, the controller's own bit stays.
        if (controller.HasAttributeWithValue("ATTR_NAME_ROAMING_SPARES_SUPPORTED",
                                             "ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE") &&
            (array.GetSpareRebuildMode() & 1) != 0)
            SetBit(buffer, "bMoreUnitFlags", 0x01, true);
    }

    // Both the alignment exponent and the data offset derive from this value; 0 means that the
    // volume starts the array.
    const std::uint64_t nextOffset = Common::StringToUInt64(array.GetValueFor("ATTR_NAME_NEXT_DATA_OFFSET"));
    const auto alignment =
        static_cast<std::uint32_t>(Common::StringToUInt64(array.GetValueFor("ATTR_NAME_ALIGNMENT_SIZE")));
    Write(buffer, "bLogicalDriveAlignment", AlignmentExponent(nextOffset, alignment, blockSize));
    if (!Schema::SetDataOffset(controller.GetSharedThis(), buffer, nextOffset)) {
        result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        return false;
    }

    // An empty logical drive map marks the array's first volume. This comes after the last step
    // that can fail, so a failed fill leaves the array with its spares.
    if (array.GetLogicalDriveMap().CountDrives() == 0 && !spareMap)
        ReleaseSpares(array, controller);
    return true;
}

} // namespace Operations
