/*
 * Checks which RAID levels, stripe sizes and default sizes are derived from a controller's
 * attributes. Most tests fill a Controller, which ModelOf turns into a new scripted device;
 * Describe then flattens the resulting capability tree into strings that can be compared. Several
 * tests keep changing the same Controller between checks, so earlier settings remain in force
 * until overwritten. The last two tests build their devices directly, to cover stale or absent
 * controllers and a limit of the wrong type.
 */
#include "common/ProductData.h"
#include "devicemodel/operations/read/ControllerCapabilityModel.h"
#include "devicemodel/operations/read/tests/ScriptedController.h"

#include <gtest/gtest.h>

#include <map>

namespace ReadTest {

namespace {

// Level (without "ATTR_VALUE_RAID_") -> "16 32 ... *default".
using Model = std::map<std::string, std::string>;

// Goes from the root through its RAID groups to the levels, then through the first child of each
// level to the sizes. That first child is dereferenced without a check, so each level must have
// one. A level without sizes keeps its key with an empty text, which differs from a level that is
// absent.
Model Describe(const Common::shared_ptr<Core::Capability>& root)
{
    Model model;
    for (auto raid = root->SubCapabilitiesBegin(); raid != root->SubCapabilitiesEnd(); ++raid) {
        for (auto level = (*raid)->SubCapabilitiesBegin(); level != (*raid)->SubCapabilitiesEnd(); ++level) {
            std::string text;
            const Core::Capability& stripes = **(*level)->SubCapabilitiesBegin();
            for (auto size = stripes.SubCapabilitiesBegin(); size != stripes.SubCapabilitiesEnd(); ++size) {
                text += text.empty() ? "" : " ";
                if ((*size)->IsAttributeTrue("ATTR_NAME_DEFAULT_VALUE"))
                    text += "*";
                text += (*size)->GetValueFor("ATTR_NAME_STRIPE_SIZE");
            }
            // The prefix "ATTR_VALUE_RAID_" has 16 characters, so "ATTR_VALUE_RAID_10" becomes the
            // key "10".
            model[(*level)->GetValueFor("ATTR_NAME_RAID").substr(16)] = text;
        }
    }
    return model;
}

// The defaults describe a controller of no known family that reports no stripe limits. They give
// levels 0, 1, 10, 5 and 6.
struct Controller {
    const char* family = "";
    // With all three maxima at 0 the fixed lists apply. Once the other two are set, a max6 of 0
    // leaves RAID 6 present but without sizes.
    std::uint16_t max01 = 0;
    std::uint16_t max45 = 0;
    std::uint16_t max6 = 0;
    bool vpx = true;
    bool mpg = false;
    bool raid60Enabled = false;
    bool raid5Allowed = true;
    const char* name = "ATTR_VALUE_CONTROLLER_NAME_MARROK";
};

// Every call starts from a new device, so a setting dropped from the Controller leaves no
// attribute behind.
Model ModelOf(const Controller& c)
{
    Core::DevicePtr device(new ScriptedController);
    auto& controller = dynamic_cast<ScriptedController&>(*device);
    // The flag is inverted: bit 0 set means that RAID 5 is not allowed.
    controller.UpdateFromIdentify(IdentifyAnswer({{"dwYetMoreControllerFlags", c.raid5Allowed ? 0u : 1u}}));
    // Values keep their own type, so the maxima arrive as numbers. A limit given as text is not
    // taken as one, as the last test shows.
    const auto set = [&controller](const char* name, const Core::AttributeValue& value) {
        controller.SetAttribute(Core::NamedAttribute(name, value));
    };
    set("ATTR_NAME_CONTROLLER_NAME", c.name);
    // An empty family is left out altogether, not stored as an empty value.
    if (*c.family)
        set("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", c.family);
    set("ATTR_NAME_RAID_01_STRIPE_SIZE", c.max01);
    set("ATTR_NAME_RAID_45_STRIPE_SIZE", c.max45);
    set("ATTR_NAME_RAID_6_STRIPE_SIZE", c.max6);
    set("ATTR_NAME_IS_VPX_SUPPORTED", c.vpx ? "ATTR_VALUE_IS_VPX_SUPPORTED_TRUE" : "ATTR_VALUE_IS_VPX_SUPPORTED_FALSE");
    set("ATTR_NAME_MPG_SUPPORTED", c.mpg ? "ATTR_VALUE_MPG_SUPPORTED_TRUE" : "ATTR_VALUE_MPG_SUPPORTED_FALSE");
    if (c.raid60Enabled)
        set("ATTR_NAME_RAID_60_ENABLED", "ATTR_VALUE_RAID_60_ENABLED_TRUE");
    return Describe(Operations::BuildControllerCapabilityModel(device));
}

const char* kBrannockFamily = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRANNOCK";
const char* kDunmereFamily = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DUNMERE";
const char* kFeldsparFamily = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FELDSPAR";

TEST(CapabilityModel, FixedListWithoutReportedMaximum)
{
    Controller c;
    EXPECT_EQ(ModelOf(c), (Model{{"0", "16 32 64 128 *256 512"},
                                 {"1", "16 32 64 128 *256 512"},
                                 {"10", "16 32 64 128 *256 512"},
                                 {"5", "16 *32 64 128"},
                                 {"6", "16 *32 64 128"}}));
    // Turning VPX off removes RAID 6, while MPG alone is enough to bring in RAID 60.
    c.mpg = true;
    c.vpx = false;
    c.family = kDunmereFamily;
    // A known family allows the large parity stripes; RAID 60 needs MPG only.
    EXPECT_EQ(ModelOf(c)["60"], "16 32 64 128 256 *512");
    EXPECT_EQ(ModelOf(c).count("6"), 0u);
}

TEST(CapabilityModel, ReportedMaximaBoundTheStripes)
{
    Controller c;
    // A limit is inclusive: 256 ends the list at 256. Without a family the parity default stays at
    // 32 even though sizes now reach 1024.
    c.max01 = 256;
    c.max45 = 1024;
    EXPECT_EQ(ModelOf(c), (Model{{"0", "16 32 64 128 *256"},
                                 {"1", "16 32 64 128 *256"},
                                 {"10", "16 32 64 128 *256"},
                                 {"5", "16 *32 64 128 256 512 1024"},
                                 {"6", ""}}));

    // The limit lies above the largest size offered, so the lists end at 2048 and not at 4096.
    c.max01 = 4096;
    c.max45 = 4096;
    c.family = kBrannockFamily;
    EXPECT_EQ(ModelOf(c)["0"], "16 32 64 128 256 *512 1024 2048");
    EXPECT_EQ(ModelOf(c)["5"], "16 32 64 128 256 *512 1024 2048");
    // For this family RAID 0 stops at 512 despite the limit of 4096, while RAID 5 still reaches
    // 2048.
    c.family = kDunmereFamily;
    EXPECT_EQ(ModelOf(c)["0"], "16 32 64 128 256 *512");
    EXPECT_EQ(ModelOf(c)["5"], "16 32 64 128 256 *512 1024 2048");

    // A limit below the smallest size, 16, leaves no stripes, but the level itself remains.
    c.max01 = 8;
    EXPECT_EQ(ModelOf(c)["0"], "");

    // No size carries the star here: a list may lack a default.
    c.max01 = 256;
    c.family = kFeldsparFamily;
    EXPECT_EQ(ModelOf(c)["0"], "16 32 64 128 256");
}

TEST(CapabilityModel, LevelsFollowTheFlags)
{
    Controller c;
    c.max01 = 512;
    c.max45 = 512;
    c.max6 = 512;
    c.vpx = false;
    // This flag brings in RAID 60 without VPX or MPG, but it doesn't bring in RAID 50.
    c.raid60Enabled = true;
    Model model = ModelOf(c);
    EXPECT_EQ(model.count("60"), 1u);
    EXPECT_EQ(model.count("6"), 0u);
    EXPECT_EQ(model.count("50"), 0u);

    // Everything that favours parity levels is now on, so their absence can only come from the
    // RAID 5 flag.
    c.raid5Allowed = false;
    c.vpx = true;
    c.mpg = true;
    model = ModelOf(c);
    for (const char* parity : {"5", "6", "50", "60"})
        EXPECT_EQ(model.count(parity), 0u) << parity;
}

TEST(CapabilityModel, DesignatedModelsHaveTheirOwnDefaults)
{
    // The controller name wins over this family's usual default of 512, giving 256 for RAID 0 and
    // 128 for RAID 5.
    Controller first;
    first.family = kDunmereFamily;
    first.name = Common::ProductData::FirstStripeDefaultsControllerName();
    EXPECT_EQ(ModelOf(first)["0"], "16 32 64 128 *256 512");
    EXPECT_EQ(ModelOf(first)["5"], "16 32 64 *128 256 512");

    Controller second;
    second.family = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS";
    second.name = Common::ProductData::SecondStripeDefaultsControllerName();
    EXPECT_EQ(ModelOf(second)["5"], "16 32 64 *128 256 512");
    second.family = kBrannockFamily;  // a family row wins over the second model
    EXPECT_EQ(ModelOf(second)["5"], "16 32 64 128 256 *512");
}

TEST(CapabilityModel, NoControllerGivesAnEmptyModel)
{
    // The extra parent exists so that root can be removed from something. The local pointers keep
    // root and controller alive afterwards.
    Core::DevicePtr top = Schema::ModRoot::Create();
    Core::DevicePtr root = Schema::ModRoot::Create();
    Core::DevicePtr controller(new ScriptedController);
    top->AddChild(root);
    root->AddChild(controller);
    // Found below the given device: RAID 0, 1, 10 and 5.
    EXPECT_EQ(Describe(Operations::BuildControllerCapabilityModel(root)).size(), 4u);
    // Removing the root's subtree marks the controller stale.
    top->RemoveChild(root);
    ASSERT_FALSE(controller->IsPresent());
    Common::shared_ptr<Core::Capability> model = Operations::BuildControllerCapabilityModel(root);
    EXPECT_TRUE(model->SubCapabilitiesBegin() == model->SubCapabilitiesEnd());
    // A tree without a controller still yields a model object, just one without children.
    model = Operations::BuildControllerCapabilityModel(Schema::ModRoot::Create());
    EXPECT_TRUE(model->SubCapabilitiesBegin() == model->SubCapabilitiesEnd());
}

TEST(CapabilityModel, StripeLimitOfAnotherTypeSelectsTheFixedList)
{
    Core::DevicePtr device(new ScriptedController);
    device->SetAttribute(Core::NamedAttribute("ATTR_NAME_RAID_01_STRIPE_SIZE", "1024"));
    EXPECT_EQ(Describe(Operations::BuildControllerCapabilityModel(device))["0"], "16 32 64 128 *256 512");
}

} // namespace

} // namespace ReadTest
