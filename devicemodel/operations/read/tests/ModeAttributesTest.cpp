/*
 * Feeds made-up identify answers to the publishers of the controller mode and the
 * disabled-configuration status, and checks the attributes they leave on a scripted controller.
 * The mode publisher takes the identify answer as an argument and, depending on its flags, asks
 * for the controller parameters with opcode 0x64. The controller records the opcodes and holds the
 * attributes, so traffic and result are both read from it. Attributes stay on a controller between
 * calls, which two of the tests rely on.
 */
#include "devicemodel/operations/read/ControllerModeAttributes.h"
#include "devicemodel/operations/read/ReadArrayControllerInfo.h"
#include "devicemodel/operations/read/tests/ScriptedController.h"

#include <gtest/gtest.h>

namespace ReadTest {

namespace {

constexpr std::uint64_t kHbaSupported = 1u << 25;   // of dwYetMoreControllerFlags, with bit 20
constexpr std::uint64_t kOrrinHba = 1u << 5;        // of dwExtraControllerFlags
constexpr std::uint64_t kMixed = 1u << 12;

// A 512-byte parameters answer in which only the NVRAM flags are given. With kOrrinHba, 0x08 alone
// means HBA mode is pending, while 0x08 together with 0x04 gives an unknown pending mode.
Bytes Parameters(std::uint64_t nvramFlags)
{
    return Structure("CONTROLLER_PARAMETERS", 512, {{"bNVRAMFlags", nvramFlags}});
}

struct ModeCase {
    const char* title;
    Fields fields;
    std::uint64_t nvramFlags;
    // Expected texts; empty: not published.
    const char* mode;
    const char* enabled;
    const char* mixedEnabled;
    const char* pending;
    const char* changed;
    // True when any command went out; the identify answer is passed in directly and does not
    // count.
    bool parametersSent;
};

TEST(ControllerMode, ModesAndNextModeFollowTheFlags)
{
    // Two cases with NVRAM flags 0x08 differ in the running state: without a current mode or
    // power-up flags the change reads TRUE, with mode 1 and power-up flags 0x08 it reads FALSE.
    // With the older support flags 0x04 alone is enough for enabled, and neither the mixed nor the
    // pending attribute is published.
    const ModeCase cases[] = {
        {"unknown mode stops before the parameters", {{"bCurrentControllerMode", 2}, {"dwYetMoreControllerFlags", (1u << 20) | kHbaSupported}},
         0, "ATTR_VALUE_CONTROLLER_MODE_UNKNOWN", "", "", "", "", false},
        {"mixed support wins over the mode", {{"bCurrentControllerMode", 1}, {"dwExtraControllerFlags", kMixed}}, 0x08,
         "ATTR_VALUE_CONTROLLER_MODE_MIXED", "", "", "", "", true},
        {"both NVRAM bits", {{"dwExtraControllerFlags", kOrrinHba}}, 0x0C, "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY",
         "ATTR_VALUE_HBA_MODE_ENABLED_TRUE", "ATTR_VALUE_HBA_MIXED_MODE_ENABLED_TRUE",
         "ATTR_VALUE_PENDING_CONTROLLER_MODE_UNKNOWN", "ATTR_VALUE_HBA_MODE_CHANGED_TRUE", true},
        {"HBA at the next restart", {{"dwExtraControllerFlags", kOrrinHba}}, 0x08, "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY",
         "ATTR_VALUE_HBA_MODE_ENABLED_TRUE", "ATTR_VALUE_HBA_MIXED_MODE_ENABLED_FALSE",
         "ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA", "ATTR_VALUE_HBA_MODE_CHANGED_TRUE", true},
        {"running HBA mode unchanged",
         {{"bCurrentControllerMode", 1}, {"dwExtraControllerFlags", kOrrinHba}, {"bPowerUpNVRAMFlags", 0x08}}, 0x08,
         "ATTR_VALUE_CONTROLLER_MODE_HBA", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE", "ATTR_VALUE_HBA_MIXED_MODE_ENABLED_FALSE",
         "ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA", "ATTR_VALUE_HBA_MODE_CHANGED_FALSE", true},
        {"older HBA support: either bit", {{"dwYetMoreControllerFlags", (1u << 20) | kHbaSupported}}, 0x04,
         "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE", "", "",
         "ATTR_VALUE_HBA_MODE_CHANGED_TRUE", true},
        {"no HBA support", {}, 0x08, "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY", "", "", "", "", false},
    };
    for (const ModeCase& c : cases) {
        ScriptedController controller;
        // Scripted even for the cases that expect no command, so attributes missing there come
        // from the publisher's choice and not from a failed request.
        controller.answers[0x64] = Parameters(c.nvramFlags);
        Operations::ReadArrayControllerInfo operation;
        Operations::PublishControllerMode(operation, controller, IdentifyAnswer(WithExtendedFields(c.fields)));
        EXPECT_EQ(controller.GetValueFor("ATTR_NAME_CONTROLLER_MODE"), c.mode) << c.title;
        EXPECT_EQ(controller.GetValueFor("ATTR_NAME_HBA_MODE_ENABLED"), c.enabled) << c.title;
        EXPECT_EQ(controller.GetValueFor("ATTR_NAME_HBA_MIXED_MODE_ENABLED"), c.mixedEnabled) << c.title;
        EXPECT_EQ(controller.GetValueFor("ATTR_NAME_PENDING_CONTROLLER_MODE"), c.pending) << c.title;
        EXPECT_EQ(controller.GetValueFor("ATTR_NAME_HBA_MODE_CHANGED"), c.changed) << c.title;
        EXPECT_EQ(!controller.opcodes.empty(), c.parametersSent) << c.title;
    }
}

TEST(ControllerMode, FailedParametersLeaveTheNextModeAsItWas)
{
    // No answer is scripted for 0x64, so the request fails. The opcode list shows that it was sent
    // exactly once, and the value set beforehand must survive.
    ScriptedController controller;
    controller.SetAttribute(Core::NamedAttribute("ATTR_NAME_PENDING_CONTROLLER_MODE", "earlier"));
    Operations::ReadArrayControllerInfo operation;
    Operations::PublishControllerMode(operation, controller,
                                      IdentifyAnswer(WithExtendedFields({{"dwExtraControllerFlags", kOrrinHba}})));
    EXPECT_EQ(controller.opcodes, std::vector<std::uint8_t>{0x64});
    EXPECT_EQ(controller.GetValueFor("ATTR_NAME_PENDING_CONTROLLER_MODE"), "earlier");
}

TEST(DisabledConfigStatus, LaterGroupsWinAndFirstBitWithinAGroup)
{
    struct Case {
        Fields fields;
        const char* status;
    };
    const char* prefix = "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_";
    // Priority within bSwappedCableFlags is not numeric order: 0x20 beats both the higher 0x80
    // (0xA0) and the lower 0x04 (0x24). A bit in either of the two later fields overrides 0x04 of
    // the first.
    const Case cases[] = {
        {{}, "OK"},
        {{{"bSwappedCableFlags", 0xA0}}, "MAX_VOLUMES_REACHED"},
        {{{"bSwappedCableFlags", 0xC0}}, "MAX_PDRIVES_REACHED"},
        {{{"bSwappedCableFlags", 0x24}}, "MAX_VOLUMES_REACHED"},
        {{{"bSwappedCableFlags", 0x04}, {"bMoreSwappedCableFlags", 0x40}}, "REDUNDANT_PATHS_NOT_SUPPORTED"},
        {{{"bMoreSwappedCableFlags", 0x10}}, "HAS_UNSUPPORTED_PARITY_RAID"},
        {{{"wYetMoreSwappedCableFlags", 0x30}}, "BAD_VOLUME_POS_ON_ZMR"},
        {{{"bSwappedCableFlags", 0x04}, {"wYetMoreSwappedCableFlags", 0x40}}, "BAD_DRIVE_INDEX_ON_ZMR"},
    };
    for (const Case& c : cases) {
        ScriptedController controller;
        Operations::ReadArrayControllerInfo operation;
        Operations::PublishDisabledConfigStatus(operation, controller, IdentifyAnswer(c.fields));
        EXPECT_EQ(controller.GetValueFor("ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS"), std::string(prefix) + c.status)
            << c.status;
    }
}

TEST(DisabledConfigStatus, RaidFiveWithoutCacheIsOnlyEverRaised)
{
    // One controller serves both calls, so the second meets what the first left. 0x600 sets bits
    // 0x200 and 0x400; the empty identify answer then turns the SAS attribute to false, while the
    // RAID 5 one stays true.
    ScriptedController controller;
    Operations::ReadArrayControllerInfo operation;
    Operations::PublishDisabledConfigStatus(operation, controller,
                                            IdentifyAnswer({{"wYetMoreSwappedCableFlags", 0x600}}));
    EXPECT_TRUE(controller.IsAttributeTrue("ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE"));
    EXPECT_TRUE(controller.IsAttributeTrue("ATTR_NAME_CONTROLLER_HAS_UNSUPPORTED_SAS_DRIVES"));
    Operations::PublishDisabledConfigStatus(operation, controller, IdentifyAnswer({}));
    EXPECT_TRUE(controller.IsAttributeTrue("ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE"));
    EXPECT_TRUE(controller.IsAttributeFalse("ATTR_NAME_CONTROLLER_HAS_UNSUPPORTED_SAS_DRIVES"));
}

} // namespace

} // namespace ReadTest
