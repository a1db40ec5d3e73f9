// The array accelerator of one logical drive, switched through the
// per-command state as the modify and create commands do: the switch
// reaches the controller, "?" and wrong words are answered, and a drive
// whose accelerator cannot be managed is refused with the reason.
#include "app/cli/engine/StorageUTILS.h"
#include "app/cli/tests/ConfigCommandFixture.h"

#include <gtest/gtest.h>

namespace {

using CliTest::Turn;

class ArrayAccelerator : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("app/cli/tests/data/config_machine.json");
        RecordWholeTree();
    }

    Core::DevicePtr Drive(const std::string& slot, const std::string& number)
    {
        const Core::DeviceList drives = Below(slot, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER", number);
        return drives.IsEmpty() ? Core::DevicePtr() : *drives.begin();
    }

    Turn Switch(const Core::DevicePtr& drive, const std::string& value)
    {
        return RunCommand([=](const VWDCML_PRIVATE::CLIPrinter& printer) {
            VWDCML_PRIVATE::StorageUTILS utilities(printer);
            utilities.ModifyArrayAccelerator(drive, value);
        });
    }

    std::string DumpedAccelerator(const std::string& label)
    {
        return Operations::Test::DumpedDeviceAttribute(TreeDump(), "ATTR_NAME_LOGICAL_DRIVE_NAME=\"" + label + "\"",
                                                       "ATTR_NAME_ARRAY_ACCELERATOR");
    }
};

TEST_F(ArrayAccelerator, DisableAndEnableReachTheController)
{
    const Core::DevicePtr upper = Drive("0", "1");
    ASSERT_TRUE(upper);
    ASSERT_EQ(upper->GetValueFor("ATTR_NAME_ARRAY_ACCELERATOR"), "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED");
    const Turn off = Switch(upper, "disable");
    EXPECT_EQ(off.output, "");
    EXPECT_EQ(off.result, 0);
    EXPECT_EQ(DumpedAccelerator("Upper"), "ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED");
    // The other drive of the controller keeps its accelerator.
    EXPECT_EQ(DumpedAccelerator("Lower"), "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED");

    EXPECT_EQ(Switch(upper, "enable").output, "");
    EXPECT_EQ(DumpedAccelerator("Upper"), "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED");
}

TEST_F(ArrayAccelerator, AQueryListsTheOptionsAndAWrongWordIsAnError)
{
    const Core::DevicePtr upper = Drive("0", "1");
    ASSERT_TRUE(upper);
    const Turn query = Switch(upper, "?");
    EXPECT_EQ(query.output, "\nAvailable options are:\n   enable (default value)\n   disable\n\n");
    EXPECT_EQ(query.result, 0);
    const Turn wrong = Switch(upper, "on");
    EXPECT_EQ(wrong.output, "\nError: Invalid parameters.\n\n       Available options are:\n"
                            "          enable (default value)\n          disable\n\n\n");
    EXPECT_EQ(wrong.result, 3);
    upper->Refresh();
    EXPECT_EQ(upper->GetValueFor("ATTR_NAME_ARRAY_ACCELERATOR"), "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED");
}

TEST_F(ArrayAccelerator, ADriveInAnSsdCachePairIsLeftAlone)
{
    // Slot 8's drive 2 is cacheable, so its controller offers the setting.
    const Turn turn = Switch(Drive("8", "0"), "disable");
    EXPECT_EQ(turn.output, "\nError: Cannot enable/disable caching on a logical drive that is \"orrin cached\"\n\n");
    EXPECT_EQ(turn.result, 3);
}

TEST_F(ArrayAccelerator, AControllerThatCannotManageTheAcceleratorSaysWhy)
{
    // Slot 2's only drive is on the accelerated path, so its controller
    // offers no accelerator to manage.
    const Core::DevicePtr accelerated = Drive("2", "0");
    ASSERT_TRUE(accelerated);
    EXPECT_EQ(Switch(accelerated, "enable").output,
              "Caching cannot be enabled on this logical drive because the QSN SSD Orrin Path feature is currently "
              "enabled on the array. - Ignoring caching=enable\n");
    const Turn disable = Switch(accelerated, "disable");
    EXPECT_EQ(disable.output, "\nError: This operation is not supported with the current configuration. Use the \n"
                              "       \"show\" command on devices to show additional details about the\n"
                              "       configuration.\n       Reason: Not applicable\n\n");
    EXPECT_EQ(disable.result, 3);

    // Without a word about its cache board the controller still refuses
    // with the unsupported-operation error rather than in silence.
    const Core::DevicePtr controller = *Below("2", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER").begin();
    controller->RemoveAttribute("ATTR_NAME_CACHE_BOARD_PRESENT");
    EXPECT_EQ(Switch(accelerated, "disable").output, disable.output);
}

} // namespace
