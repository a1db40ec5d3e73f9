#include "devicemodel/operations/maintenance/WriteMigrateLogicalDrive.h"

#include "common/RefusalNote.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/VolumeCreationCapability.h"
#include "devicemodel/operations/maintenance/VolumeTransformChecks.h"
#include "devicemodel/operations/transform/ArrayDriveCounts.h"
#include "devicemodel/operations/transform/OfferedArguments.h"
#include "devicemodel/operations/transform/TransformationFilters.h"
#include "devicemodel/operations/transform/VirtualArray.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/RaidLevels.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace Operations {

namespace {

using CapabilityPtr = Common::shared_ptr<Core::Capability>;

constexpr const char* kRaid = "ATTR_NAME_RAID";
constexpr const char* kGroups = "ATTR_NAME_PARITY_GROUP_COUNT";
constexpr const char* kStripe = "ATTR_NAME_STRIPE_SIZE";
constexpr const char* kDistribution = "ATTR_NAME_PARITY_DISTRIBUTION";
constexpr const char* kShift = "ATTR_NAME_PARITY_SHIFT";
constexpr const char* kDefault = "ATTR_NAME_DEFAULT_VALUE";

bool OneOf(const std::string& value, std::initializer_list<const char*> values)
{
    return std::any_of(values.begin(), values.end(), [&](const char* v) { return value == v; });
}

// Levels without parity: no parity layout, and no full-stripe limit.
bool IsMirrorOrStripe(const std::string& level)
{
    return OneOf(level, {"ATTR_VALUE_RAID_0", "ATTR_VALUE_RAID_1", "ATTR_VALUE_RAID_10", "ATTR_VALUE_RAID_1E"});
}

bool IsGrouped(const std::string& level)
{
    return level == "ATTR_VALUE_RAID_50" || level == "ATTR_VALUE_RAID_60";
}

CapabilityPtr NewStringClass(const char* name)
{
    return CapabilityPtr(new Core::CapabilityClass(name, "ATTR_VALUE_INSTANCE_TYPE_STRING",
                                                   "ATTR_VALUE_CARDINALITY_SINGLE", "ATTR_VALUE_ACTION_ABSOLUTE",
                                                   "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
}

CapabilityPtr FindClass(const CapabilityPtr& node, const char* name)
{
    Core::CapabilityFinder finder(node);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", name));
    return finder.FindFirst();
}

// The last instance becomes the default unless one already is.
void EnsureDefault(Core::Capability& parameter)
{
    CapabilityPtr last;
    for (auto it = parameter.SubCapabilitiesBegin(); it != parameter.SubCapabilitiesEnd(); ++it) {
        if ((*it)->HasAttributeWithValue(kDefault, "ATTR_VALUE_DEFAULT_VALUE_TRUE"))
            return;
        last = *it;
    }
    if (last)
        last->SetAttribute(Core::NamedAttribute(kDefault, "ATTR_VALUE_DEFAULT_VALUE_TRUE"));
}

CapabilityPtr ChoiceOf(const char* name, std::initializer_list<const char*> values, const char* defaultValue,
                       const std::string& current)
{
    CapabilityPtr parameter = NewStringClass(name);
    for (const char* value : values)
        parameter->AddSubCapability(
            CapabilityPtr(new Core::CapabilityInstance(value, std::string(value) == defaultValue, current == value)));
    return parameter;
}

// What every level of one volume's tree shares.
struct MigrationInputs {
    std::uint16_t dataDrives = 0; // D
    std::uint64_t availableBlocks = 0; // A: free blocks plus the volume's own
    std::uint64_t usableBlocks = 0; // U
    std::string level;
    std::string stripeText;
    std::uint16_t stripe = 0; // S0
    std::uint8_t groups = 0; // G0
    std::uint16_t currentDataDrives = 0; // N0
    std::uint64_t cacheSize = 0;
    bool hasSafeFullStripe = false;
    std::uint64_t safeFullStripe = 0;
    bool skipRaid0 = false;
    bool experimental = false;
    std::string distribution;
    std::string shift;
};

MigrationInputs ReadInputs(Core::Device& volume, Schema::Array& array, const Core::Device& controller)
{
    MigrationInputs in;
    in.dataDrives = static_cast<std::uint16_t>(array.GetDataDriveMap().CountDrives());
    in.availableBlocks =
        NumericAttribute(array, "ATTR_NAME_FREE_BLOCKS") + NumericAttribute(volume, "ATTR_NAME_TOTAL_BLOCKS");
    in.usableBlocks = NumericAttribute(volume, "ATTR_NAME_USEABLE_BLOCKS");
    in.level = volume.GetValueFor(kRaid);
    in.stripeText = volume.GetValueFor(kStripe);
    in.stripe = Common::StringToUInt16(in.stripeText);
    in.groups = volume.HasAttribute(kGroups) ? Common::StringToUInt8(volume.GetValueFor(kGroups)) : 0;
    Schema::GetDataDriveCountForRaid(in.level, in.dataDrives, in.groups, in.currentDataDrives);
    in.cacheSize = NumericAttribute(controller, "ATTR_NAME_TRANSFORMATION_CACHE_SIZE");
    in.hasSafeFullStripe = controller.HasAttribute("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE");
    in.safeFullStripe = NumericAttribute(controller, "ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE");
    // A roaming spare would be lost to a RAID 0 volume unless the controller
    // rebuilds spares ahead of predicted failures.
    in.skipRaid0 = controller.HasAttributeWithValue("ATTR_NAME_ROAMING_SPARES_SUPPORTED",
                                                    "ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE") &&
                   array.GetSpareRebuildMode() == 1 &&
                   !controller.HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                                     "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
    in.experimental = Schema::IsExperimentalCapabilityMaskEnabled();
    in.distribution = volume.GetValueFor(kDistribution);
    in.shift = volume.GetValueFor(kShift);
    return in;
}

// Whether a stripe of s on N data drives (g groups) of `level` fits: the
// space, the transformation memory holding both the old and the new full
// stripe, and the controller's safe full stripe.
bool StripeFits(const MigrationInputs& in, const std::string& level, std::uint8_t g, std::uint16_t n, std::uint16_t s)
{
    if (n == 0 || (in.usableBlocks / n) * in.dataDrives > in.availableBlocks)
        return false;
    const auto oldWidth = static_cast<std::uint32_t>(std::uint32_t(in.stripe) * in.currentDataDrives);
    const auto newWidth = static_cast<std::uint32_t>(std::uint32_t(s) * n);
    if (LeastCommonMultiple(oldWidth, newWidth) > in.cacheSize)
        return false;
    if (!in.hasSafeFullStripe || IsMirrorOrStripe(level))
        return true;
    std::uint64_t k = 1;
    if (level == "ATTR_VALUE_RAID_51" || level == "ATTR_VALUE_RAID_61")
        k = 2;
    else if (IsGrouped(level))
        k = g == 0 ? 1 : g;
    return std::uint64_t(s) * in.dataDrives / k <= std::min(in.safeFullStripe, in.cacheSize);
}

// Offers one level of the controller's RAID class.
void AddLevel(Core::Capability& raidClass, const CapabilityPtr& controllerLevel, const MigrationInputs& in)
{
    const std::string level = controllerLevel->GetValueFor(kRaid);
    CapabilityPtr controllerStripes = FindClass(controllerLevel, kStripe);
    if (!controllerStripes)
        return;
    const bool grouped = IsGrouped(level);
    const bool isCurrentLevel = level == in.level;
    // Group counts from 2 while below the drive count; other levels: one
    // pass without groups.
    std::vector<unsigned> groupCounts;
    for (unsigned g = 2; grouped && g < in.dataDrives && g != 255; ++g)
        groupCounts.push_back(g);
    if (!grouped)
        groupCounts.push_back(0);
    CapabilityPtr groupClass;
    for (unsigned g : groupCounts) {
        if (level == "ATTR_VALUE_RAID_0" && in.skipRaid0)
            continue;
        std::uint16_t n = 0;
        if (!Schema::GetDataDriveCountForRaid(level, in.dataDrives, static_cast<std::uint8_t>(g), n))
            continue;
        CapabilityPtr raidInstance(new Core::CapabilityInstance(level, false, isCurrentLevel));
        CapabilityPtr groupInstance(
            new Core::CapabilityInstance(static_cast<unsigned char>(g), !groupClass, isCurrentLevel && g == in.groups));
        CapabilityPtr stripes = NewStringClass(kStripe);
        for (auto it = controllerStripes->SubCapabilitiesBegin(); it != controllerStripes->SubCapabilitiesEnd(); ++it) {
            const std::string text = (*it)->GetValueFor(kStripe);
            if (!StripeFits(in, level, static_cast<std::uint8_t>(g), n, Common::StringToUInt16(text)))
                continue;
            stripes->AddSubCapability(CapabilityPtr(new Core::CapabilityInstance(
                text, (*it)->HasAttribute(kDefault), isCurrentLevel && text == in.stripeText)));
        }
        if (HasSubCapabilities(*stripes)) {
            if (grouped) {
                if (!groupClass)
                    groupClass = NewStringClass(kGroups);
                groupInstance->AddSubCapability(stripes);
                groupClass->AddSubCapability(groupInstance);
                raidInstance->AddSubCapability(groupClass);
            } else {
                raidInstance->AddSubCapability(stripes);
            }
            raidClass.AddSubCapability(raidInstance);
            EnsureDefault(*stripes);
        }
        if (in.experimental && !IsMirrorOrStripe(level)) {
            raidInstance->AddSubCapability(ChoiceOf(
                kDistribution,
                {"ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_ASYMMETRIC", "ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_ASYMMETRIC",
                 "ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_SYMMETRIC", "ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_SYMMETRIC"},
                "ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_ASYMMETRIC", in.distribution));
            raidInstance->AddSubCapability(
                ChoiceOf(kShift,
                         {"ATTR_VALUE_PARITY_SHIFT_EVERY_STRIPE", "ATTR_VALUE_PARITY_SHIFT_EVERY_16_STRIPES",
                          "ATTR_VALUE_PARITY_SHIFT_NEVER"},
                         "ATTR_VALUE_PARITY_SHIFT_EVERY_16_STRIPES", in.shift));
        }
    }
}

// Whether the volume already has the layout asked for. Distribution and
// shift count only where the level has parity (elsewhere both are empty).
bool HasLayout(const Core::Device& volume, const std::string& level, std::uint8_t groups, std::uint16_t stripe,
               const std::string& distribution, const std::string& shift)
{
    const std::uint8_t currentGroups =
        volume.HasAttribute(kGroups) ? Common::StringToUInt8(volume.GetValueFor(kGroups)) : 0;
    return volume.GetValueFor(kRaid) == level && Common::StringToUInt16(volume.GetValueFor(kStripe)) == stripe &&
           (!IsGrouped(level) || currentGroups == groups) &&
           (IsMirrorOrStripe(level) ||
            (distribution == volume.GetValueFor(kDistribution) && shift == volume.GetValueFor(kShift)));
}

class WriteMigrateLogicalDriveFilter : public Core::Filter {
public:
    explicit WriteMigrateLogicalDriveFilter(const WriteMigrateLogicalDrive* operation) : operation_(operation) {}

    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        Core::DevicePtr array;
        Core::FilterReturn answer = ApplyVolumeTransformOpening(device, array);
        if (!answer.IsAvailable())
            return answer;
        for (const Core::DevicePtr& volume : FindLogicalDrives(array)) {
            if (volume->HasAttributeWithValue("ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM",
                                              "ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE")) {
                answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM");
                answer.SetUnavailableComment(
                    "The array has a logical volume with a stripe size too large to transform");
                return answer;
            }
        }
        CheckVolumeArrayReady(answer, array, *device);
        ApplyWhileAvailable(answer, FilterArrayLDStatus(), array);
        if (!answer.IsAvailable())
            return answer;
        CapabilityPtr tree = const_cast<WriteMigrateLogicalDrive*>(operation_)->GetCapability(device);
        if (!tree || !HasSubCapabilities(*tree))
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_TRANSFORMATION_NOT_AVAILABLE");
        return answer;
    }

private:
    const WriteMigrateLogicalDrive* operation_;
};

} // namespace

Common::shared_ptr<Core::Capability> WriteMigrateLogicalDrive::GetCapability(Common::shared_ptr<Core::Device> device)
{
    CapabilityPtr root(new Core::Capability);
    Core::DevicePtr array = FindArrayOfVolume(device);
    auto* schemaArray = dynamic_cast<Schema::Array*>(array.get());
    Core::DevicePtr controller = Core::FindOwningController(array);
    if (schemaArray == nullptr || !controller)
        return root;
    const MigrationInputs in = ReadInputs(*device, *schemaArray, *controller);
    if (in.availableBlocks == 0)
        return root;
    CapabilityPtr controllerRaid = FindControllerRaidClass(controller);
    if (!controllerRaid)
        return root;
    CapabilityPtr raidClass = NewStringClass(kRaid);
    for (auto it = controllerRaid->SubCapabilitiesBegin(); it != controllerRaid->SubCapabilitiesEnd(); ++it)
        AddLevel(*raidClass, *it, in);
    if (!HasSubCapabilities(*raidClass))
        return root;
    CapabilityPtr last;
    for (auto it = raidClass->SubCapabilitiesBegin(); it != raidClass->SubCapabilitiesEnd(); ++it)
        last = *it;
    last->SetAttribute(Core::NamedAttribute(kDefault, "ATTR_VALUE_DEFAULT_VALUE_TRUE"));
    root->AddSubCapability(raidClass);
    return root;
}

Core::OperationReturn WriteMigrateLogicalDrive::visit(Schema::LogicalDrive& logicalDrive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Core::DevicePtr self = logicalDrive.GetSharedThis();
    Core::DevicePtr array = FindArrayOfVolume(self);
    const std::string level = HasArgument(kRaid) ? GetArgument(kRaid) : std::string();
    const std::uint8_t groups = HasArgument(kGroups) ? Common::StringToUInt8(GetArgument(kGroups)) : 0;
    const std::uint16_t stripe = HasArgument(kStripe) ? Common::StringToUInt16(GetArgument(kStripe)) : 0;

    // Only what the tree offers reaches the planner, which divides by the
    // stripe size and the new level's data-drive count.
    CapabilityPtr raidInstance = OfferedValue(GetCapability(self), kRaid, level);
    if (!array || !raidInstance) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kRaid, result);
        return result;
    }
    CapabilityPtr stripeParent = raidInstance;
    if (IsGrouped(level)) {
        stripeParent = OfferedValue(raidInstance, kGroups, Common::UInt8ToString(groups));
        if (!stripeParent) {
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kGroups, result);
            return result;
        }
    } else if (groups != 0) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kGroups, result);
        return result;
    }
    if (!HasArgument(kStripe) || !OffersValue(stripeParent, kStripe, Common::UInt16ToString(stripe))) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kStripe, result);
        return result;
    }
    std::string distribution;
    std::string shift;
    if (!IsMirrorOrStripe(level)) {
        for (auto [name, value] : {std::pair{kDistribution, &distribution}, std::pair{kShift, &shift}}) {
            // Offered only with experimental features on; otherwise the
            // volume keeps its own layout.
            const bool offered = static_cast<bool>(FindClass(raidInstance, name));
            if (offered && HasArgument(name) && !OffersValue(raidInstance, name, GetArgument(name))) {
                Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", name, result);
                return result;
            }
            *value = offered && HasArgument(name) ? GetArgument(name) : logicalDrive.GetValueFor(name);
        }
    }
    if (HasLayout(logicalDrive, level, groups, stripe, distribution, shift)) {
        // Nothing would run: a success would be announced as a migration.
        Common::NoteRefusal("the logical drive already has this RAID level and strip size, so nothing would change");
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    }
    ScopedVirtualArray model(array);
    model->MigrateLogicalDrive(Schema::GetLogicalDriveNumber(logicalDrive), level, groups, stripe, shift, distribution);
    return model->Commit(false);
}

Common::shared_ptr<Core::Filter> WriteMigrateLogicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteMigrateLogicalDriveFilter(this));
}

} // namespace Operations
