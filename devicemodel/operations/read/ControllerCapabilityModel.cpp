/*
 * Builds a tree of RAID levels and stripe sizes from attributes already set on the first array
 * controller found under the given device. Controller name and firmware family choose a row of
 * default stripe texts, while the attributes are gathered into one input struct. A nonzero RAID
 * 0/1 maximum leads to sizes doubled up to the reported limits; zero leads to a fixed list. Both
 * paths attach a level first and then fill its stripe class. The attributes must be published
 * before the build, because a missing maximum reads as 0 and changes the path taken.
 */
#include "devicemodel/operations/read/ControllerCapabilityModel.h"

#include "common/ProductData.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/schema/ArrayController.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Operations {

namespace {

// Stringizes the argument and joins it to the prefix, so FAMILY(DUNMERE) is the full attribute
// value ending in _DUNMERE.
#define FAMILY(x) "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_" #x

// Default stripe texts by level, and whether the family is one this model
// knows (it then allows the large parity stripes of the fixed list) and
// whether its mirror levels may use stripes up to 2048 KB.
struct StripeDefaults {
    const char* raid0;
    const char* raid1;
    const char* raid10;
    const char* raid5;
    const char* raid6;
    const char* raid50;
    const char* raid60;
    // Only the fixed-list path reads this flag, and only the reported-maximum path reads
    // largeStripes.
    bool recognisedFamily;
    bool largeStripes;
};

constexpr StripeDefaults kModelRow{"256", "256", "256", "128", "32", "32", "32", true, false};
constexpr StripeDefaults kFeldsparCorvellRow{"512", "512", "512", "128", "128", "32", "32", true, false};
constexpr StripeDefaults kDunmereRow{"512", "512", "512", "512", "512", "512", "512", true, false};
constexpr StripeDefaults kLargeStripeRow{"512", "512", "512", "512", "512", "512", "512", true, true};
constexpr StripeDefaults kOlderFamiliesRow{"256", "256", "256", "128", "32", "32", "32", true, false};
// Differs from the older-families row in two places: RAID 5 defaults to 32 instead of 128, and the
// family counts as unknown, which ends the fixed parity list at 128.
constexpr StripeDefaults kFallbackRow{"256", "256", "256", "32", "32", "32", "32", false, false};

// The first match wins, so the order of the tests is part of the result. The first product name
// beats any family, but the second is tried only after the families: a controller with that second
// name and family DUNMERE gets the 512 row, not the model row.
const StripeDefaults& ChooseDefaults(const std::string& name, const std::string& family)
{
    namespace PD = Common::ProductData;
    const auto oneOf = [&family](std::initializer_list<const char*> families) {
        return std::any_of(families.begin(), families.end(), [&family](const char* f) { return family == f; });
    };
    if (name == PD::FirstStripeDefaultsControllerName())
        return kModelRow;
    if (oneOf({FAMILY(FELDSPAR), FAMILY(CORVELL)}))
        return kFeldsparCorvellRow;
    if (oneOf({FAMILY(DUNMERE)}))
        return kDunmereRow;
    if (oneOf({FAMILY(BRANNOCK), FAMILY(CADDOW), FAMILY(VARROW)}))
        return kLargeStripeRow;
    if (oneOf({FAMILY(OSTRAND), FAMILY(TVX_KESTLE), FAMILY(MIRREL)}))
        return kOlderFamiliesRow;
    if (name == PD::SecondStripeDefaultsControllerName())
        return kModelRow;
    return kFallbackRow;
}

#undef FAMILY

// A stripe-size attribute that is missing or holds another type reads as 0.
std::uint16_t AttributeValueAsUInt16(const Core::AttributeValue& value)
{
    // PublishTableA stores the stripe maxima as unsigned short, and the type asked for here has to
    // stay the same; otherwise a reported maximum would turn into 0.
    const unsigned short* held = value.Held<unsigned short>();
    return held != nullptr ? *held : 0;
}

Common::shared_ptr<Core::Capability> NewClass(const char* attributeName)
{
    return Common::shared_ptr<Core::Capability>(
        new Core::CapabilityClass(attributeName, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
                                  "ATTR_VALUE_ACTION_NONE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
}

// Adds the level with its stripe-size class and returns that class.
Common::shared_ptr<Core::Capability> AddLevel(Core::Capability& raidClass, const char* level)
{
    // The level and its class are attached while still empty; callers add the sizes afterwards
    // through the returned pointer.
    Common::shared_ptr<Core::Capability> instance(new Core::CapabilityInstance(level, false, false));
    raidClass.AddSubCapability(instance);
    Common::shared_ptr<Core::Capability> stripes = NewClass("ATTR_NAME_STRIPE_SIZE");
    instance->AddSubCapability(stripes);
    return stripes;
}

// 16, 32, 64 ... up to `bound`, as unsigned 64-bit values.
void AddDoublingStripes(Core::Capability& stripes, std::uint64_t bound, const std::string& defaultText)
{
    // A bound of 300 gives 16, 32, 64, 128 and 256. A bound below 16 gives no sizes, yet the level
    // itself stays in the tree. Callers cap the bound at 2048, so the doubling cannot overflow.
    for (std::uint64_t size = 16; size <= bound; size *= 2) {
        // The default is matched as decimal text, so the row entries must be plain numbers without
        // a unit. A default above the bound marks no size.
        const bool isDefault = Common::UInt64ToString(size) == defaultText;
        stripes.AddSubCapability(Common::shared_ptr<Core::Capability>(
            new Core::CapabilityInstance(static_cast<unsigned long long>(size), isDefault, false)));
    }
}

// The fixed list as decimal texts, 256 and 512 only when `large`.
void AddListedStripes(Core::Capability& stripes, bool large, const std::string& defaultText)
{
    for (const char* size : {"16", "32", "64", "128", "256", "512"}) {
        // Stopping here is enough because the list ascends and the two large sizes come last.
        if (!large && (std::string(size) == "256" || std::string(size) == "512"))
            break;
        // These instances hold text, while AddDoublingStripes stores unsigned 64-bit numbers; code
        // that reads the tree meets both kinds.
        stripes.AddSubCapability(
            Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(size, defaultText == size, false)));
    }
}

struct ControllerInputs {
    std::uint16_t max01 = 0;
    std::uint16_t max45 = 0;
    std::uint16_t max6 = 0;
    bool vpx = false;
    bool raid50Enabled = false;
    bool raid60Enabled = false;
    bool mpg = false;
    bool raid5Allowed = false;
    bool ktwAllowed = false;
};

ControllerInputs ReadInputs(Schema::ArrayController& controller)
{
    const auto flag = [&controller](const char* name, const char* trueValue) {
        return controller.HasAttributeWithValue(name, trueValue);
    };
    ControllerInputs in;
    in.max01 = AttributeValueAsUInt16(controller.GetAttribute("ATTR_NAME_RAID_01_STRIPE_SIZE"));
    in.max45 = AttributeValueAsUInt16(controller.GetAttribute("ATTR_NAME_RAID_45_STRIPE_SIZE"));
    in.max6 = AttributeValueAsUInt16(controller.GetAttribute("ATTR_NAME_RAID_6_STRIPE_SIZE"));
    in.vpx = flag("ATTR_NAME_IS_VPX_SUPPORTED", "ATTR_VALUE_IS_VPX_SUPPORTED_TRUE");
    in.raid50Enabled = flag("ATTR_NAME_RAID_50_ENABLED", "ATTR_VALUE_RAID_50_ENABLED_TRUE");
    in.raid60Enabled = flag("ATTR_NAME_RAID_60_ENABLED", "ATTR_VALUE_RAID_60_ENABLED_TRUE");
    in.mpg = flag("ATTR_NAME_MPG_SUPPORTED", "ATTR_VALUE_MPG_SUPPORTED_TRUE");
    in.raid5Allowed = controller.IsRaid5Allowed();
    in.ktwAllowed = controller.IsKtwRaidSupported();
    return in;
}

// The controller reports its largest stripe per level group.
void AddReportedMaximumLevels(Core::Capability& raid, const ControllerInputs& in, const StripeDefaults& d)
{
    constexpr std::uint64_t kParityLimit = 2048;
    // The smaller of the family's cap and the reported maximum wins: a reported 1024 gives 512 for
    // most rows, but 1024 for the large-stripe row.
    const std::uint64_t mirrorBound = std::min<std::uint64_t>(d.largeStripes ? 2048 : 512, in.max01);
    // This bound serves RAID 5 and RAID 50, and the next one RAID 6 and RAID 60.
    const std::uint64_t bound45 = std::min<std::uint64_t>(kParityLimit, in.max45);
    const std::uint64_t bound6 = std::min<std::uint64_t>(kParityLimit, in.max6);
    AddDoublingStripes(*AddLevel(raid, "ATTR_VALUE_RAID_0"), mirrorBound, d.raid0);
    AddDoublingStripes(*AddLevel(raid, "ATTR_VALUE_RAID_1"), mirrorBound, d.raid1);
    // The KTW variants have no defaults of their own and borrow those of RAID 1 and RAID 10.
    if (in.ktwAllowed)
        AddDoublingStripes(*AddLevel(raid, "ATTR_VALUE_RAID_1KTW"), mirrorBound, d.raid1);
    AddDoublingStripes(*AddLevel(raid, "ATTR_VALUE_RAID_10"), mirrorBound, d.raid10);
    if (in.ktwAllowed)
        AddDoublingStripes(*AddLevel(raid, "ATTR_VALUE_RAID_10KTW"), mirrorBound, d.raid10);
    // RAID 5 permission gates the whole parity group: without it RAID 6, 50 and 60 are left out
    // too, whatever their own flags say.
    if (!in.raid5Allowed)
        return;
    AddDoublingStripes(*AddLevel(raid, "ATTR_VALUE_RAID_5"), bound45, d.raid5);
    if (in.vpx)
        AddDoublingStripes(*AddLevel(raid, "ATTR_VALUE_RAID_6"), bound6, d.raid6);
    if (in.raid50Enabled)
        AddDoublingStripes(*AddLevel(raid, "ATTR_VALUE_RAID_50"), bound45, d.raid50);
    if (in.raid60Enabled)
        AddDoublingStripes(*AddLevel(raid, "ATTR_VALUE_RAID_60"), bound6, d.raid60);
}

// Older firmware reports no maximum: a fixed list per level.
void AddFixedListLevels(Core::Capability& raid, const ControllerInputs& in, const StripeDefaults& d)
{
    AddListedStripes(*AddLevel(raid, "ATTR_VALUE_RAID_0"), true, d.raid0);
    AddListedStripes(*AddLevel(raid, "ATTR_VALUE_RAID_1"), true, d.raid1);
    AddListedStripes(*AddLevel(raid, "ATTR_VALUE_RAID_10"), true, d.raid10);
    if (!in.raid5Allowed)
        return;
    const bool large = d.recognisedFamily;
    AddListedStripes(*AddLevel(raid, "ATTR_VALUE_RAID_5"), large, d.raid5);
    if (in.vpx)
        AddListedStripes(*AddLevel(raid, "ATTR_VALUE_RAID_6"), large, d.raid6);
    // One flag admits both RAID 50 and RAID 60 here, whereas the reported-maximum path tests a
    // separate enabled flag for each.
    if (in.mpg) {
        AddListedStripes(*AddLevel(raid, "ATTR_VALUE_RAID_50"), large, d.raid50);
        AddListedStripes(*AddLevel(raid, "ATTR_VALUE_RAID_60"), large, d.raid60);
    }
}

} // namespace

Common::shared_ptr<Core::Capability> BuildControllerCapabilityModel(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Core::DeviceFinder finder(device);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    // This smart pointer stays in scope for the whole build, since the raw controller pointer
    // below is taken from it. The cast gives null both when nothing was found and when the device
    // is of another class.
    Core::DevicePtr found = finder.FindFirst(Core::DeviceFinder::Subtree);
    auto* controller = dynamic_cast<Schema::ArrayController*>(found.get());
    if (controller == nullptr)
        return root;

    const std::string name = controller->GetValueFor("ATTR_NAME_CONTROLLER_NAME");
    const std::string family = controller->GetValueFor("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY");
    const StripeDefaults& defaults = ChooseDefaults(name, family);
    const ControllerInputs inputs = ReadInputs(*controller);

    Common::shared_ptr<Core::Capability> raid = NewClass("ATTR_NAME_RAID");
    root->AddSubCapability(raid);
    // The RAID 0/1 maximum alone picks the path. If it is nonzero while the RAID 4/5 maximum is 0,
    // RAID 5 is still added, with an empty stripe class.
    if (inputs.max01 > 0)
        AddReportedMaximumLevels(*raid, inputs, defaults);
    else
        AddFixedListLevels(*raid, inputs, defaults);
    return root;
}

} // namespace Operations
