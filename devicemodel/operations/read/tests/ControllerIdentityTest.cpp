/*
 * Checks three narrow rules around the array controller read: the marketing name lookup, the bus
 * rescan switches and one firmware warning. The name lookup works on a bare attribute source,
 * while the other two run ReadArrayControllerInfo on a ScriptedController, which counts rescans
 * and replies from prepared bytes. The rescan switches are shared by the whole process, so a test
 * that changes them has to put them back.
 */
#include "devicemodel/operations/read/ControllerMarketingNameTable.h"
#include "devicemodel/operations/read/ReadArrayControllerInfo.h"
#include "devicemodel/operations/read/tests/ScriptedController.h"
#include "devicemodel/schema/BusRescanSwitch.h"

#include <gtest/gtest.h>

namespace ReadTest {

namespace {

// The lookup compares the whole code name and is case-sensitive: GENERIC has its own entry, but
// generic falls back to the default, just like a missing or unknown name.
TEST(MarketingName, ExactCodeNameOrTheDefault)
{
    struct Case {
        const char* codeName;  // null: no attribute
        const char* marketingName;
    };
    for (const Case& c : {Case{nullptr, "Orrin Array"}, Case{"ATTR_VALUE_CONTROLLER_NAME_NOSUCH", "Orrin Array"},
                          Case{"ATTR_VALUE_CONTROLLER_NAME_GENERIC", "Orrin Array Controller"},
                          Case{"ATTR_VALUE_CONTROLLER_NAME_generic", "Orrin Array"},
                          Case{"ATTR_VALUE_CONTROLLER_NAME_MARROK", "Orrin Array D100-4i"}}) {
        Core::AttributeSource controller;
        if (c.codeName != nullptr)
            controller.SetAttribute(Core::NamedAttribute("ATTR_NAME_CONTROLLER_NAME", c.codeName));
        EXPECT_EQ(Operations::ControllerMarketingNameTable(controller), c.marketingName)
            << (c.codeName != nullptr ? c.codeName : "none");
    }
}

TEST(ControllerRead, BusRescanNeedsBothSwitches)
{
    struct Case {
        bool rescan;
        bool discoveryRescan;
    };
    for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        Schema::SetBusRescanEnabled(c.rescan);
        Schema::SetDiscoveryBusRescanEnabled(c.discoveryRescan);
        // Made afresh for each case, so the rescan counter starts from zero.
        ScriptedController controller;
        Operations::ReadArrayControllerInfo read;
        read.visit(controller);
        EXPECT_EQ(controller.rescans, c.rescan && c.discoveryRescan ? 1 : 0) << c.rescan << c.discoveryRescan;
    }
    // Both switches go back on, as the last case leaves one of them off for whatever test runs
    // next.
    Schema::SetBusRescanEnabled(true);
    Schema::SetDiscoveryBusRescanEnabled(true);
}

// The version is compared as text, not as a number: a trailing blank or a further digit is already
// a different version and brings no warning.
TEST(ControllerRead, OnlyTheExactFirmwareTextNeedsTheUpgrade)
{
    for (const char* version : {"2.04", "2.04 ", "2.041", "2.05"}) {
        ScriptedController controller;
        controller.SetAttribute(Core::NamedAttribute("ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_ZELLOW"));
        controller.SetAttribute(Core::NamedAttribute("ATTR_NAME_FIRMWARE_VERSION", version));
        // Every sense answers zeros, so no later state replaces this one.
        for (std::uint8_t opcode : {0x11, 0x50, 0x59, 0x64, 0x66, 0x70, 0x72, 0xC1})
            controller.answers[opcode] = Bytes(8192, 0);
        Operations::ReadArrayControllerInfo read;
        read.visit(controller);
        EXPECT_EQ(controller.HasAttributeWithValue("ATTR_NAME_CONTROLLER_STATE",
                                                   "ATTR_VALUE_CONTROLLER_STATE_OSTRAND_204_FIRMWARE_NEEDS_UPGRADE"),
                  std::string(version) == "2.04")
            << version;
    }
}

} // namespace

} // namespace ReadTest
