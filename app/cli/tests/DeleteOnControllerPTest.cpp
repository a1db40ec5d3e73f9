// The "delete" command on the machine with controllers P, Q and one whose
// configuration is disabled: the boot-volume questions, the question a
// disabled configuration asks first, targets that span two arrays, and a
// controller clear over a volume the operating system uses.
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/tests/ConfigCommandFixture.h"

#include <gtest/gtest.h>

namespace {

using CliTest::Turn;

const char kPqDataLost[] = "Warning: Deleting the specified device(s) will result in data being lost.\n"
                           "         Continue? (y/n) ";
const char kPqDriveBoot[] = "Warning: This logical drive is currently set as a boot volume (primary or\n"
                            "         secondary). Performing this operation will cause the boot volume to be\n"
                            "         cleared. Continue? (y/n)";
const char kPqMoveOthers[] = "Warning: This operation will cause other logical drives in the array to be\n"
                             "         moved. While these drives are being moved, some operations on this\n"
                             "         array may not be available. Continue? (y/n) ";
const char kPqControllerBoot[] = "Warning: There is currently a boot volume defined for this controller.\n"
                                 "         Performing this operation will cause the boot volume to be cleared.\n"
                                 "         Continue? (y/n)";

class DeleteOnControllerP : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("app/cli/tests/data/config_machine_pq.json");
    }

    // The handler itself on targets chosen here, as the dispatcher would
    // call it: no target word can name two drives of different arrays.
    Turn DeleteTargets(const Core::DeviceList& targets, const std::string& commandLine, bool override)
    {
        return RunCommand([=](const VWDCML_PRIVATE::CLIPrinter& printer) {
            VWDCML_PRIVATE::StorageUTILS utilities(printer);
            for (const Core::DevicePtr& device : targets)
                utilities.devices.PushBack(VWDCML_PRIVATE::TargetDevice(device, false));
            if (override)
                utilities.parameters.PushBack(VWDCML_PRIVATE::ParameterList::value_type("override", ""));
            utilities.commandLine = commandLine;
            VWDCML_PRIVATE::StorageCLI interpreter(printer, &utilities);
            interpreter.Delete();
        });
    }

    Core::DevicePtr LogicalDriveOfP(const std::string& zeroBasedNumber)
    {
        const Core::DeviceList found =
            Below("1", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER", zeroBasedNumber);
        return found.IsEmpty() ? Core::DevicePtr() : *found.begin();
    }
};

TEST_F(DeleteOnControllerP, OnlyTheBootVolumeItselfAsksTheBootQuestion)
{
    // "System" is the primary boot volume and not its array's last drive:
    // the move question, then the boot question, whose "n" keeps it.
    EXPECT_EQ(Begin("ctrl slot=1 ld 1 delete").prompt, kPqDataLost);
    EXPECT_EQ(Continue("y").prompt, kPqMoveOthers);
    EXPECT_EQ(Continue("y").prompt, kPqDriveBoot);
    const Turn kept = Continue("n");
    EXPECT_EQ(kept.output, "");
    EXPECT_EQ(kept.result, 0);
    EXPECT_EQ(CountInDump("1", "ATTR_NAME_LOGICAL_DRIVE_NAME=\"System\""), 1);

    // "Archive" is its array's last drive and no boot volume: the ordinary
    // confirmation alone.
    EXPECT_EQ(Begin("ctrl slot=1 ld 2 delete").prompt, kPqDataLost);
    const Turn archiveGone = Continue("y");
    EXPECT_EQ(archiveGone.prompt, "");
    EXPECT_EQ(archiveGone.output, "");
    EXPECT_EQ(CountInDump("1", "ATTR_NAME_LOGICAL_DRIVE_NAME=\"Archive\""), 0);
    EXPECT_EQ(CountInDump("1", "ATTR_NAME_LOGICAL_DRIVE_NAME=\"System\""), 1);
}

TEST_F(DeleteOnControllerP, AllOfTheControllerAsksAboutItsBootVolumeThenClearsIt)
{
    EXPECT_EQ(Begin("ctrl slot=1 ld all delete").prompt, kPqDataLost);
    EXPECT_EQ(Continue("y").prompt, kPqControllerBoot);
    EXPECT_EQ(Continue("n").output, "");
    EXPECT_EQ(CountInDump("1", "<ATTR_VALUE_TYPE_LOGICAL_DRIVE>"), 4);

    // Its volumes are mounted: the clear needs the override.
    Begin("ctrl slot=1 ld all delete override");
    Continue("y");
    const Turn cleared = Continue("y");
    EXPECT_EQ(cleared.output, "");
    EXPECT_EQ(cleared.result, 0);
    EXPECT_EQ(CountInDump("1", "<ATTR_VALUE_TYPE_LOGICAL_DRIVE>"), 0);
    EXPECT_EQ(CountInDump("1", "ATTR_NAME_BOOT_VOLUME_PRIMARY=\"00000000000000000000000000000000\""), 1);
}

TEST_F(DeleteOnControllerP, DrivesOfTwoArraysAreRefusedBeforeAnyQuestion)
{
    RecordWholeTree();
    Core::DeviceList twoArrays;
    twoArrays.PushBack(LogicalDriveOfP("1"));
    twoArrays.PushBack(LogicalDriveOfP("2"));
    const Turn turn = DeleteTargets(twoArrays, "ctrl slot=1 ld 2 delete", false);
    EXPECT_EQ(turn.output, "\nError: You must either delete the last logical drive or all logical drives in a\n"
                           "       given array or controller.\n\n");
    EXPECT_EQ(turn.prompt, "");
    EXPECT_EQ(turn.result, 3);
    EXPECT_EQ(CountInDump("1", "<ATTR_VALUE_TYPE_LOGICAL_DRIVE>"), 4);
}

TEST_F(DeleteOnControllerP, AVolumeInUseHoldsTheClearUnlessOverrideIsGiven)
{
    // The operating system's use of a volume is not something the machine
    // reports, so the test marks the boot volume's disk as in use.
    RecordWholeTree();
    const Core::DeviceList all = Below("1", "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    const Core::DeviceList volumes = Below("1", "ATTR_VALUE_TYPE_STORAGE_VOLUME", "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER",
                                           LogicalDriveOfP("0")->GetValueFor("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER"));
    ASSERT_FALSE(volumes.IsEmpty());
    (*volumes.begin())->SetAttribute(Core::NamedAttribute("ATTR_NAME_VOLUME_IN_USE", "ATTR_VALUE_VOLUME_IN_USE_TRUE"));

    DeleteTargets(all, "ctrl slot=1 ld all delete", false);
    Continue("y");
    const Turn refused = Continue("y");
    EXPECT_EQ(refused.output, "\nError: This command did not complete properly. Please check your configuration \n"
                              "       for possible hardware or configuration problems. Use the \"show\" command \n"
                              "       on devices to show additional details about the configuration.\n\n"
                              "Reason: Has mounted volumes\n");
    EXPECT_EQ(refused.result, 3);
    EXPECT_EQ(CountInDump("1", "<ATTR_VALUE_TYPE_LOGICAL_DRIVE>"), 4);

    DeleteTargets(all, "ctrl slot=1 ld all delete override", true);
    Continue("y");
    const Turn cleared = Continue("y");
    EXPECT_EQ(cleared.output, "");
    EXPECT_EQ(cleared.result, 0);
    EXPECT_EQ(CountInDump("1", "<ATTR_VALUE_TYPE_LOGICAL_DRIVE>"), 0);
}

TEST_F(DeleteOnControllerP, ADisabledConfigurationAsksFirstAndNoKeepsTheDrive)
{
    // The target's own check names the reason, and so does the command
    // before it asks.
    const std::string reason = "\n\nController: Orrin Array C110-8i in slot 3 has an unsupported configuration. You "
                               "may reconfigure the controller, but the existing configuration and data will be "
                               "overwritten and potentially lost.\n";
    const Turn asked = Begin("ctrl slot=3 ld 1 delete");
    EXPECT_EQ(asked.output, reason + reason);
    EXPECT_EQ(asked.prompt, "Warning: Any previously existing data on the logical drive may not be valid or \n"
                            "         recoverable. Continue? (y/n) ");
    const Turn kept = Continue("n");
    EXPECT_EQ(kept.output, "");
    EXPECT_EQ(kept.result, 0);
    EXPECT_EQ(CountInDump("3", "ATTR_NAME_LOGICAL_DRIVE_NAME=\"Held\""), 1);
}

} // namespace
