/*
 * Builds the tree of choices for creating a volume by crossing what the controller offers with
 * what the array can hold. The controller's levels and stripe sizes are walked from the outside
 * in: level, parity group count, stripe size, track geometry, then size and volume count. A branch
 * is attached to its parent once something below it fits, so a geometry that is too small can
 * remove its stripe and in turn the whole level. Figures common to all branches are read once at
 * the start. Default marks are settled along the way, because the controller's own default may
 * have been filtered out.
 */
#include "devicemodel/operations/create/VolumeCreationCapability.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/operations/create/VolumePlanning.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/schema/RaidLevels.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace Operations {

namespace {

using CapabilityPtr = Common::shared_ptr<Core::Capability>;

// Default marks are recognised by the presence of this attribute, not by its value, so taking a
// mark away means removing the attribute.
constexpr const char* kDefault = "ATTR_NAME_DEFAULT_VALUE";
constexpr const char* kDefaultTrue = "ATTR_VALUE_DEFAULT_VALUE_TRUE";

bool OneOf(const std::string& text, std::initializer_list<const char*> values)
{
    return std::any_of(values.begin(), values.end(), [&text](const char* value) { return text == value; });
}

// Decides which levels get the parity initialisation, distribution and shift choices.
bool IsParityLevel(const std::string& raid)
{
    return OneOf(raid, {"ATTR_VALUE_RAID_5", "ATTR_VALUE_RAID_50", "ATTR_VALUE_RAID_51", "ATTR_VALUE_RAID_6",
                        "ATTR_VALUE_RAID_60", "ATTR_VALUE_RAID_61"});
}

bool IsNestedParityLevel(const std::string& raid)
{
    return raid == "ATTR_VALUE_RAID_50" || raid == "ATTR_VALUE_RAID_60";
}

// Not the exact opposite of IsParityLevel: a level in neither list still undergoes the full stripe
// check in AddStripe but gets no parity choices.
bool HasNoParity(const std::string& raid)
{
    return OneOf(raid, {"ATTR_VALUE_RAID_0", "ATTR_VALUE_RAID_1", "ATTR_VALUE_RAID_10", "ATTR_VALUE_RAID_1E",
                        "ATTR_VALUE_RAID_1KTW", "ATTR_VALUE_RAID_10KTW"});
}

CapabilityPtr ChoiceParameter(const char* name)
{
    return CapabilityPtr(new Core::CapabilityClass(name, "ATTR_VALUE_INSTANCE_TYPE_STRING",
                                                   "ATTR_VALUE_CARDINALITY_SINGLE", "ATTR_VALUE_ACTION_ABSOLUTE",
                                                   "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
}

// Unlike a closed choice, an open range carries its bounds as attributes; callers add a child
// value to it as the suggestion.
CapabilityPtr Range(const char* name, const char* type, const std::string& minimum, const std::string& maximum)
{
    CapabilityPtr range(new Core::CapabilityClass(name, type, "ATTR_VALUE_CARDINALITY_SINGLE",
                                                  "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_OPEN"));
    range->SetAttribute(Core::NamedAttribute("ATTR_NAME_MINIMUM_VALUE", minimum));
    range->SetAttribute(Core::NamedAttribute("ATTR_NAME_MAXIMUM_VALUE", maximum));
    return range;
}

CapabilityPtr Value(const std::string& value, bool isDefault = false, bool isCurrent = false)
{
    return CapabilityPtr(new Core::CapabilityInstance(value, isDefault, isCurrent));
}

// A closed choice of the values in order, the one at `defaultIndex` default.
CapabilityPtr ChoiceOf(const char* name, std::initializer_list<const char*> values, std::size_t defaultIndex)
{
    // The index counts from zero, and one past the end of the list would leave the choice without
    // a default.
    CapabilityPtr choice = ChoiceParameter(name);
    std::size_t index = 0;
    for (const char* value : values)
        choice->AddSubCapability(Value(value, index++ == defaultIndex));
    return choice;
}

void MarkDefault(Core::Capability& node)
{
    node.SetAttribute(Core::NamedAttribute(kDefault, kDefaultTrue));
}

std::size_t CountChildren(const Core::Capability& node)
{
    return static_cast<std::size_t>(std::distance(node.SubCapabilitiesBegin(), node.SubCapabilitiesEnd()));
}

// Null for a node without children. The callers dereference the result, so they first make sure
// that there is at least one child.
CapabilityPtr LastChild(Core::Capability& node)
{
    CapabilityPtr last;
    for (auto it = node.SubCapabilitiesBegin(); it != node.SubCapabilitiesEnd(); ++it)
        last = *it;
    return last;
}

bool AnyChildIsDefault(const Core::Capability& node)
{
    for (auto it = node.SubCapabilitiesBegin(); it != node.SubCapabilitiesEnd(); ++it)
        if ((*it)->HasAttribute(kDefault))
            return true;
    return false;
}

// The parameter of that name directly below the node; null when none.
CapabilityPtr FindParameter(const Core::Capability& node, const char* name)
{
    for (auto it = node.SubCapabilitiesBegin(); it != node.SubCapabilitiesEnd(); ++it)
        if ((*it)->HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", name))
            return *it;
    return CapabilityPtr();
}

// What every level and geometry of one tree shares.
struct TreeInputs {
    // Raw free space of the array; AddGeometry rounds it separately for each geometry before
    // offering it as a size.
    std::uint64_t freeBlocks = 0;
    // At least 1, because VolumesThatFit divides by it.
    std::uint64_t alignmentBlocks = 1;
    std::uint16_t driveCount = 0;
    std::uint16_t maxStripe = 0;
    bool largeVolumes = false;
    // Kept apart from the value so that a controller without the attribute sets no limit, instead
    // of a limit of zero that would rule out the parity levels.
    bool hasSafeFullStripe = false;
    std::uint64_t safeFullStripe = 0;
    // Caps the volume count offered, however much space is free.
    std::uint16_t volumesLeft = 0;
    // When set, the tree is cut down: no reenumeration, visibility, volume count or size mode
    // parameters.
    bool tkv = false;
};

// Turns the attribute texts of the array and its controller into numbers once, with substitutes
// for zero values, so that the code below can calculate without checking them again.
TreeInputs ReadInputs(Schema::Array& array, Core::Device& controller)
{
    TreeInputs in;
    std::uint16_t blockSize = Common::StringToUInt16(array.GetValueFor("ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE"));
    // A block size of zero is replaced before it is used as the divisor for the alignment. With an
    // alignment of 1048576 bytes, 512-byte blocks give 2048 alignment blocks and 4096-byte blocks
    // give 256.
    if (blockSize == 0)
        blockSize = 512;
    std::uint64_t alignment = Common::StringToUInt64(array.GetValueFor("ATTR_NAME_ALIGNMENT_SIZE"));
    if (alignment == 0)
        alignment = 512;
    // An alignment finer than a block aligns to whole blocks.
    in.alignmentBlocks = std::max<std::uint64_t>(alignment / blockSize, 1);
    in.freeBlocks = Common::StringToUInt64(array.GetValueFor("ATTR_NAME_FREE_BLOCKS"));
    in.driveCount = static_cast<std::uint16_t>(array.GetDataDriveMap().CountDrives());
    in.maxStripe = Schema::GetMaxStripeSizeForRaid(array.GetSharedThis());
    // A device that is not an ArrayController is treated as lacking large volume support.
    auto* arrayController = dynamic_cast<Schema::ArrayController*>(&controller);
    in.largeVolumes = arrayController != nullptr && arrayController->GetMoreControllerFlagsBit7();
    in.hasSafeFullStripe = controller.HasAttribute("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE");
    in.safeFullStripe = Common::StringToUInt64(controller.GetValueFor("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE"));
    const std::uint16_t maximum = Common::StringToUInt16(controller.GetValueFor("ATTR_NAME_MAX_LOGICAL_VOLUMES"));
    const std::uint16_t present = Common::StringToUInt16(controller.GetValueFor("ATTR_NAME_LOGICAL_DRIVE_COUNT"));
    // A controller reporting more volumes than it allows has no room left.
    in.volumesLeft = maximum > present ? static_cast<std::uint16_t>(maximum - present) : 0;
    in.tkv = Schema::IsTkvCapabilityMaskEnabled();
    return in;
}

// How many volumes of at least `minimum` blocks, each starting aligned, fit
// in `usable` blocks.
std::uint64_t VolumesThatFit(std::uint64_t usable, std::uint64_t minimum, std::uint64_t alignment)
{
    // When the minimum is a multiple of the alignment, volumes can lie back to back and plain
    // division is enough.
    if (minimum % alignment == 0)
        return usable / minimum;
    // Otherwise each start is pushed up to the next aligned block, but the last volume needs no
    // padding after it. With a minimum of 100 and an alignment of 64 the step is 128: 356 usable
    // blocks hold two steps plus 100 more, so three volumes fit, while 355 blocks hold two.
    const std::uint64_t step = (minimum + alignment - 1) / alignment * alignment;
    const std::uint64_t whole = usable / step;
    return usable >= whole * step + minimum ? whole + 1 : whole;
}

// One track geometry below a stripe: added to `sectors` when the free space
// holds at least the smallest volume.
void AddGeometry(Core::Capability& sectors, const CapabilityPtr& instance, std::uint8_t perTrack,
                 const CapabilityPtr& other, const TreeInputs& in, std::uint16_t dataDrives)
{
    std::uint64_t usable = 0;
    // The usable size depends on the sectors per track and on the level's data drives, so the same
    // free space can pass the minimum test for one geometry and fail it for the other.
    Schema::RoundLogicalDriveBlocks(in.largeVolumes, true, false, in.freeBlocks, perTrack, in.maxStripe, in.driveCount,
                                    dataDrives, usable, false);
    const std::uint64_t minimum = perTrack == 63 ? kMinimumVolumeBlocks63 : kMinimumVolumeBlocks32;
    if (usable < minimum)
        return;
    // Relies on AddStripe trying 63 sectors before 32. If both fit, the mark moves from 63 to 32;
    // if 32 does not fit, the return above leaves 63 as the default. In the reverse order both
    // would end up marked.
    if (perTrack == 32)
        other->RemoveAttribute(kDefault);
    MarkDefault(*instance);
    sectors.AddSubCapability(instance);

    const std::string usableText = Common::UInt64ToString(usable);
    CapabilityPtr size = Range("ATTR_NAME_USEABLE_BLOCKS", "ATTR_VALUE_INSTANCE_TYPE_BLOCK",
                               Common::UInt64ToString(minimum), usableText);
    // The default size is the upper bound, so a client that changes nothing takes all the usable
    // space.
    size->AddSubCapability(Value(usableText, true));
    instance->AddSubCapability(size);
    if (in.tkv)
        return;
    // The smaller of two limits: if the space holds ten minimum-size volumes but the controller
    // has room for three more, the maximum offered is 3.
    const std::uint64_t count =
        std::min<std::uint64_t>(VolumesThatFit(usable, minimum, in.alignmentBlocks), in.volumesLeft);
    CapabilityPtr volumes =
        Range("ATTR_NAME_VOLUMES_TO_CREATE", "ATTR_VALUE_INSTANCE_TYPE_BLOCK", "1", Common::UInt64ToString(count));
    volumes->AddSubCapability(Value("1", true));
    instance->AddSubCapability(volumes);
    instance->AddSubCapability(
        ChoiceOf("ATTR_NAME_USEABLE_BLOCKS_MODIFIER",
                 {"ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_TOTAL", "ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_PER_VOLUME"}, 0));
}

// One stripe size of the controller for a level: added to `stripes` when its
// full stripe is safe and some geometry fits.
void AddStripe(Core::Capability& stripes, const Core::Capability& controllerStripe, const std::string& raid,
               std::uint8_t groups, std::uint16_t dataDrives, const TreeInputs& in)
{
    const std::string text = controllerStripe.GetValueFor("ATTR_NAME_STRIPE_SIZE");
    // Held in 64 bits so that the product with the drive count below cannot overflow.
    const std::uint64_t stripe = Common::StringToUInt16(text);
    // Carries over the controller's default mark. If this stripe is then rejected, AddLevel
    // chooses another default.
    CapabilityPtr instance = Value(text, controllerStripe.HasAttribute(kDefault));
    if (in.hasSafeFullStripe && !HasNoParity(raid)) {
        // The full stripe is measured per parity group for RAID 50 and 60 and per mirrored half
        // for RAID 51 and 61. Twelve drives with a stripe of 256 come to 12 * 256 = 3072 for RAID
        // 5, 1536 for RAID 51 and, with three groups, 1024 for RAID 50. The group count is at
        // least 2 for the nested levels, so the division is never by zero.
        const std::uint64_t divisor = IsNestedParityLevel(raid)                                      ? groups
                                      : raid == "ATTR_VALUE_RAID_51" || raid == "ATTR_VALUE_RAID_61" ? 2
                                                                                                     : 1;
        if (in.driveCount * stripe / divisor > in.safeFullStripe)
            return;
    }
    CapabilityPtr sectors = ChoiceParameter("ATTR_NAME_SECTORS");
    CapabilityPtr tracks63 = Value("63");
    CapabilityPtr tracks32 = Value("32");
    // The 63-sector geometry has to go first, because the 32-sector call takes the default mark
    // away from it.
    AddGeometry(*sectors, tracks63, 63, tracks32, in, dataDrives);
    AddGeometry(*sectors, tracks32, 32, tracks63, in, dataDrives);
    if (CountChildren(*sectors) == 0)
        return;
    instance->AddSubCapability(sectors);
    stripes.AddSubCapability(instance);
}

// Decisions made once per tree in BuildVolumeCreationCapability and applied to each level.
struct LevelTests {
    bool rapidParityInitialization = false;
    // Leaves RAID 0 out altogether, whatever the free space.
    bool skipRaid0 = false;
    // Adds the parity distribution and shift choices to the parity levels.
    bool experimental = false;
};

// One level of the controller: every group count that fits the array (one
// pass without groups for the other levels) with its stripes.
void AddLevel(Core::Capability& raidClass, const Core::Capability& controllerLevel, const TreeInputs& in,
              const LevelTests& tests)
{
    const std::string raid = controllerLevel.GetValueFor("ATTR_NAME_RAID");
    if (raid == "ATTR_VALUE_RAID_0" && tests.skipRaid0)
        return;
    // May be null when the controller's level lists no stripe sizes; the stripe class then stays
    // empty and the level is not offered.
    CapabilityPtr controllerStripes = FindParameter(controllerLevel, "ATTR_NAME_STRIPE_SIZE");
    const bool nested = IsNestedParityLevel(raid);
    // Group counts from 2 while below the drive count; other levels: one
    // pass without groups.
    std::vector<unsigned> groupCounts;
    // Six drives give the candidates 2, 3, 4 and 5. Staying below 255 keeps each count within the
    // 8-bit group number used below. With two drives or fewer there is no candidate, so a nested
    // level is skipped.
    for (unsigned g = 2; nested && g < in.driveCount && g < 255; ++g)
        groupCounts.push_back(g);
    if (!nested)
        groupCounts.push_back(0);
    CapabilityPtr groupClass;
    for (unsigned g : groupCounts) {
        const auto groups = static_cast<std::uint8_t>(g);
        std::uint16_t dataDrives = 0;
        // Filters the candidates: a count that the level cannot use with this number of drives is
        // passed over, and otherwise the call supplies the data drives needed for sizing.
        if (!Schema::GetDataDriveCountForRaid(raid, in.driveCount, groups, dataDrives))
            continue;
        CapabilityPtr level = Value(raid);
        // The group class is still null until the first count that yields a stripe, and counts are
        // tried in ascending order, so the smallest workable count becomes the default.
        CapabilityPtr group = Value(Common::UInt64ToString(g), !groupClass);
        CapabilityPtr stripes = ChoiceParameter("ATTR_NAME_STRIPE_SIZE");
        if (controllerStripes) {
            for (auto it = controllerStripes->SubCapabilitiesBegin(); it != controllerStripes->SubCapabilitiesEnd();
                 ++it)
                AddStripe(*stripes, **it, raid, groups, dataDrives, in);
        }
        if (CountChildren(*stripes) != 0) {
            if (nested) {
                if (!groupClass)
                    groupClass = ChoiceParameter("ATTR_NAME_PARITY_GROUP_COUNT");
                group->AddSubCapability(stripes);
                groupClass->AddSubCapability(group);
                level->AddSubCapability(groupClass);
            } else {
                level->AddSubCapability(stripes);
            }
            raidClass.AddSubCapability(level);
            if (tests.rapidParityInitialization && IsParityLevel(raid))
                level->AddSubCapability(ChoiceOf("ATTR_NAME_PARITY_INITIALIZATION_METHOD",
                                                 {"ATTR_VALUE_PARITY_INITIALIZATION_METHOD_DEFAULT",
                                                  "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID"},
                                                 0));
            // The controller's default stripe may have been dropped as unsafe or too large for the
            // space. The last stripe that remains then takes its place, so an offered level has a
            // default stripe.
            if (!AnyChildIsDefault(*stripes))
                MarkDefault(*LastChild(*stripes));
        }
        if (tests.experimental && IsParityLevel(raid)) {
            level->AddSubCapability(ChoiceOf(
                "ATTR_NAME_PARITY_DISTRIBUTION",
                {"ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_ASYMMETRIC", "ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_ASYMMETRIC",
                 "ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_SYMMETRIC", "ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_SYMMETRIC"},
                0));
            // Index 1 makes the shift every 16 stripes the default, not the first entry.
            level->AddSubCapability(
                ChoiceOf("ATTR_NAME_PARITY_SHIFT",
                         {"ATTR_VALUE_PARITY_SHIFT_EVERY_STRIPE", "ATTR_VALUE_PARITY_SHIFT_EVERY_16_STRIPES",
                          "ATTR_VALUE_PARITY_SHIFT_NEVER"},
                         1));
        }
    }
}

// Offers an unencrypted volume on a controller where encryption is on, mixed volumes are allowed
// and one-button mode is off. What the client must supply with it depends on whether an encryption
// session is open.
void AddPlaintextVolume(Core::Capability& root, Core::Device& controller, Encryption& encryption)
{
    if (controller.HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE",
                                         "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE") ||
        !controller.HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE") ||
        !controller.HasAttributeWithValue("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED",
                                          "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE"))
        return;
    // Stored credentials alone are not enough; the session must also be active. An open session
    // without the rekey privilege gets no plaintext choice at all, whereas having no session still
    // leads to the password route below.
    const bool session = encryption.HasSessionCredentials() && encryption.IsSessionActive();
    if (session && !encryption.HasPrivilege(Encryption::kRekeyPrivilege))
        return;
    CapabilityPtr plaintext = ChoiceParameter("ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME");
    CapabilityPtr yes = Value("ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE");
    plaintext->AddSubCapability(yes);
    plaintext->AddSubCapability(Value("ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_FALSE", true));
    root.AddSubCapability(plaintext);
    // An open session has passed the privilege check, so the choice needs no role or password
    // beneath it.
    if (session)
        return;
    // Without a session the creation logs in itself: it needs the password
    // and, where a user password exists, whose it is.
    if (controller.HasAttributeWithValue("ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET",
                                         "ATTR_VALUE_ENCRYPTION_USER_PASSWORD_SET_TRUE"))
        yes->AddSubCapability(ChoiceOf("ATTR_NAME_ENCRYPTION_MYROLE",
                                       {"ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO", "ATTR_VALUE_ENCRYPTION_MYROLE_USER"},
                                       0));
    CapabilityPtr password = Range("ATTR_NAME_ENCRYPTION_PASSWORD", "ATTR_VALUE_INSTANCE_TYPE_STRING", "8", "16");
    password->AddSubCapability(Value(""));
    yes->AddSubCapability(password);
}

// True in either of two cases: a cache board is present, not disabled and not in the state for a
// removed battery, or the firmware belongs to one of the two listed families and the non-BBBWC
// cache size is something other than the text "0".
bool CacheUsable(const Core::Device& controller)
{
    const bool backed =
        controller.HasAttributeWithValue("ATTR_NAME_CACHE_BOARD_PRESENT", "ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE") &&
        !controller.HasAttributeWithValue("ATTR_NAME_CACHE_DISABLED", "ATTR_VALUE_CACHE_DISABLED_TRUE") &&
        !controller.HasAttributeWithValue("ATTR_NAME_CACHE_STATE",
                                          "ATTR_VALUE_CACHE_STATE_DISABLED_BATTERY_WAS_HOT_REMOVED");
    const bool unbacked =
        OneOf(controller.GetValueFor("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY"),
              {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FELDSPAR", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORVELL"}) &&
        controller.GetValueFor("ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC") != "0";
    return backed || unbacked;
}

} // namespace

// Each step can come up empty: no owner, no such operation, no capability from it, or no RAID
// parameter in it. All of these end in null, which BuildVolumeCreationCapability accepts.
Common::shared_ptr<Core::Capability> FindControllerRaidClass(const Core::DevicePtr& owner)
{
    if (!owner)
        return CapabilityPtr();
    Core::DeviceOperationPtr read = owner->GetOperation("OPERATION_READ_ARRAY_CONTROLLER_INFO");
    if (!read)
        return CapabilityPtr();
    CapabilityPtr capability = read->GetCapability(owner);
    return capability ? FindParameter(*capability, "ATTR_NAME_RAID") : CapabilityPtr();
}

Common::shared_ptr<Core::Capability>
BuildVolumeCreationCapability(Schema::Array& array, Core::Device& controller,
                              const Common::shared_ptr<Core::Capability>& controllerRaid,
                              Encryption& encryption)
{
    CapabilityPtr root(new Core::Capability);
    if (!controllerRaid)
        return root;
    // Read before anything is added, because the tkv flag already decides whether the first two
    // parameters appear.
    const TreeInputs in = ReadInputs(array, controller);
    if (!in.tkv) {
        root->AddSubCapability(ChoiceOf("ATTR_NAME_AUTO_REENUMERATE", {"YES", "NO"}, 1));
        root->AddSubCapability(ChoiceOf("ATTR_NAME_VOLUME_VISIBLE",
                                        {"ATTR_VALUE_VOLUME_VISIBLE_TRUE", "ATTR_VALUE_VOLUME_VISIBLE_FALSE"}, 0));
    }

    LevelTests tests;
    tests.rapidParityInitialization = RapidParityInitializationAvailable(array, controller);
    tests.experimental = Schema::IsExperimentalCapabilityMaskEnabled();
    // A roaming spare would be lost to the first RAID 0 volume unless the
    // controller rebuilds spares ahead of predicted failures.
    tests.skipRaid0 = controller.HasAttributeWithValue("ATTR_NAME_ROAMING_SPARES_SUPPORTED",
                                                       "ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE") &&
                      array.GetSpareRebuildMode() == 1 &&
                      !controller.HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                                        "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
    const bool overprovisioning = OverprovisioningApplies(array, controller);

    CapabilityPtr raidClass = ChoiceParameter("ATTR_NAME_RAID");
    for (auto it = controllerRaid->SubCapabilitiesBegin(); it != controllerRaid->SubCapabilitiesEnd(); ++it)
        AddLevel(*raidClass, **it, in, tests);
    // The remaining parameters are added after this check, so a tree without a usable level does
    // not offer a name, accelerator or plaintext choice that could not be applied.
    if (CountChildren(*raidClass) == 0)
        return root;

    AddPlaintextVolume(*root, controller, encryption);
    root->AddSubCapability(raidClass);
    // Levels keep the order of the controller's list, so the default is the last one in that list
    // that fits the array.
    MarkDefault(*LastChild(*raidClass));
    if (overprovisioning) {
        CapabilityPtr optimisation = ChoiceParameter("ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED");
        optimisation->AddSubCapability(Value("ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE"));
        // Marked both default and current, so optimisation stays off unless the client asks for
        // it.
        optimisation->AddSubCapability(Value("ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_FALSE", true, true));
        root->AddSubCapability(optimisation);
    }
    // Arrays on the accelerated I/O path get no accelerator choice even when the controller's
    // cache is usable.
    if (!IsAcceleratedIoPathArray(array) && CacheUsable(controller))
        root->AddSubCapability(
            ChoiceOf("ATTR_NAME_ARRAY_ACCELERATOR",
                     {"ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED", "ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED"}, 0));
    // The upper bound equals the length at which SendLogicalDriveLabel cuts a name, so a name
    // within the range is not shortened.
    CapabilityPtr name = Range("ATTR_NAME_LOGICAL_DRIVE_NAME", "ATTR_VALUE_INSTANCE_TYPE_STRING", "0", "64");
    name->AddSubCapability(Value("", true, true));
    root->AddSubCapability(name);
    return root;
}

} // namespace Operations
