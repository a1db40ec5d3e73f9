// modify bootcontroller, bootvolume and readcache through the executor on
// boot_erase_machine.json, whose firmware boots from slot 2. Slot 1 holds
// logical drives 1 and 2; slot 3 runs in mixed mode with the drive 1I:2:1
// seen by the operating system and the data drive 2I:1:1 hidden from it.
#include "app/cli/tests/EncryptionMachine.h"

namespace CliTest {
namespace {

// Each test sends command lines through Begin, compares the printed text and often the result
// code, and reads the outcome back with BootLines or a query. NewProcess(true) starts a new
// process in the offline environment, which changes of the boot controller and the read cache
// need; boot volumes are set without it here. BootLines makes that switch itself, so whatever a
// test runs after it runs offline, on settings that had to outlive the process that made them.
const char kOfflineOnly[] = "This command is only valid in the offline environment";
// Ends without the blank line that closes a listing, so comparisons with BootLines append one more
// "\n".
const char kNoBootVolumes[] = "   Primary Boot Volume: None\n   Secondary Boot Volume: None\n";

class BootScenario : public EncryptionMachine {
protected:
    std::string MachineFile() const override { return "app/cli/tests/data/boot_erase_machine.json"; }

    // The boot lines of a controller's listing, as a new process shows them.
    std::string BootLines(const std::string& slot)
    {
        NewProcess(true);
        const std::string listing = Begin("ctrl slot=" + slot + " show").output;
        // The boot lines close the listing, so the rest of it is taken, final blank line included.
        // If they are missing, the whole listing is returned and a failed comparison shows what
        // was printed instead.
        const std::size_t start = listing.find("   Boot Controller: ");
        return start == std::string::npos ? listing : listing.substr(start);
    }
};

TEST_F(BootScenario, TheBootControllerAndTheReadCacheChangeOnlyOffline)
{
    // No NewProcess(true) comes first, so both lines run in the environment the fixture starts
    // with and are refused with result 3.
    for (const char* line : {"ctrl slot=1 modify bootcontroller=enable", "ctrl slot=1 modify readcache=128"}) {
        const Turn turn = Begin(line);
        EXPECT_EQ(turn.output, ErrorBlock(kOfflineOnly)) << line;
        EXPECT_EQ(turn.result, 3) << line;
    }
    // The firmware's variables name slot 2.
    EXPECT_EQ(BootLines("1").substr(0, 26), "   Boot Controller: False\n");
    // "True" is one character shorter than "False", hence a prefix of 25 characters here and 26
    // above.
    EXPECT_EQ(BootLines("2").substr(0, 25), "   Boot Controller: True\n");
}

TEST_F(BootScenario, OfflineAControllerBecomesTheBootControllerOnce)
{
    NewProcess(true);
    // There is no option to disable: a controller loses the role when another one takes it, as the
    // reading of slot 2 below shows.
    EXPECT_EQ(Begin("ctrl slot=1 modify bootcontroller=?").output, "\nAvailable options are:\n   enable\n\n");
    // Several controllers match, and two error blocks are expected in this order, the particular
    // reason before the general one.
    const Turn turn = Begin("ctrl all modify bootcontroller=enable");
    EXPECT_EQ(turn.output, ErrorBlock("Only one controller can be specified for this operation.") +
                               ErrorBlock("Invalid parameters."));
    EXPECT_EQ(Begin("ctrl slot=1 modify bootcontroller=enable").output, "");
    EXPECT_EQ(BootLines("1"), std::string("   Boot Controller: True\n") + kNoBootVolumes + "\n");
    EXPECT_EQ(BootLines("2").substr(0, 26), "   Boot Controller: False\n");

    // Already the boot controller: nothing to do, nothing printed.
    const Turn again = Begin("ctrl slot=1 modify bootcontroller=enable");
    EXPECT_EQ(again.output, "");
    EXPECT_EQ(again.result, 0);
}

TEST_F(BootScenario, BootVolumesAreSetAndClearedSlotBySlot)
{
    const Turn mistyped = Begin("ctrl slot=1 ld 1 modify bootvolume=first");
    EXPECT_EQ(mistyped.output,
              "\nError: Invalid parameters. bootvolume\nAvailable options are:\n   primary\n   secondary\n   none\n");
    EXPECT_EQ(mistyped.result, 3);
    // A controller as the target can clear boot volumes but not name one, so it is offered "none"
    // where a logical drive is offered all three words.
    EXPECT_EQ(Begin("ctrl slot=1 modify bootvolume=?").output, "\nAvailable options are:\n   none\n\n");
    EXPECT_EQ(Begin("ctrl slot=1 ld 1 modify bootvolume=primary").output, "");
    EXPECT_EQ(Begin("ctrl slot=1 ld 2 modify bootvolume=secondary").output, "");
    // Cuts off "   Boot Controller: False\n", which is 26 characters, so the comparison starts at
    // the primary volume's line. This holds while slot 1 is not the boot controller; with "True"
    // the cut would take one character too many.
    EXPECT_EQ(BootLines("1").substr(26),
              "   Primary Boot Volume: logicaldrive 1 (600F3A10D3B6F4AE8C596ECD592B0D4C)\n"
              "   Secondary Boot Volume: logicaldrive 2 (600F3A10D4B6F6418B596D3A5A2B0EDF)\n\n");

    // "none" on the secondary volume clears that slot alone; on the
    // controller it clears both, one run each.
    EXPECT_EQ(Begin("ctrl slot=1 ld 2 modify bootvolume=none").output, "");
    EXPECT_EQ(BootLines("1").substr(26), "   Primary Boot Volume: logicaldrive 1 (600F3A10D3B6F4AE8C596ECD592B0D4C)\n"
                                         "   Secondary Boot Volume: None\n\n");
    // Fills the secondary slot again, so that both are set when the controller's "none" has to
    // clear them.
    EXPECT_EQ(Begin("ctrl slot=1 ld 2 modify bootvolume=secondary").output, "");
    EXPECT_EQ(Begin("ctrl slot=1 modify bootvolume=none").output, "");
    EXPECT_EQ(BootLines("1").substr(26), std::string(kNoBootVolumes) + "\n");
}

TEST_F(BootScenario, BootVolumeRefusals)
{
    struct Case {
        const char* line;
        std::string output;
    };
    // The target decides each refusal: a controller asked for more than clearing, a physical drive
    // on a controller that boots from none, and a drive hidden from the operating system.
    const Case cases[] = {
        {"ctrl slot=1 modify bootvolume=primary",
         ErrorBlock("Invalid parameters. When targeting a controller only the \"none\" option\n"
                    "       is valid to enable clearing of the primary and secondary boot volumes.")},
        {"ctrl slot=1 pd 1I:1:3 modify bootvolume=primary",
         ErrorBlock("This controller does not support setting physical drives as the boot\n       volume.")},
        {"ctrl slot=3 pd 2I:1:1 modify bootvolume=primary",
         ErrorBlock("The physical drive is not exposed to the OS. If it is part of a\n"
                    "       configured RAID volume, it cannot be set as the boot volume.")},
    };
    for (const Case& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.result, 3) << c.line;
    }
    // A drive the operating system sees is a candidate on a mixed-mode controller.
    EXPECT_EQ(Begin("ctrl slot=3 pd 1I:2:1 modify bootvolume=primary").output, "");
}

TEST_F(BootScenario, TheReadCacheSizeOutlivesTheProcessAndOnlyOfferedSizesAreTaken)
{
    NewProcess(true);
    EXPECT_EQ(Begin("ctrl slot=1 modify readcache=128").output, "");
    // The process that made the change is gone, so the "current value" mark on 128 must come from
    // what was stored; 64 keeps its default mark.
    NewProcess(true);
    const std::string offered =
        "\nAvailable options are:\n   disable\n   64 mb (default value)\n   128 mb (current value)\n";
    EXPECT_EQ(Begin("ctrl slot=1 modify readcache=?").output, offered + "\n");
    // 256 is not among the sizes offered, and the error repeats the same list the query printed.
    const Turn turn = Begin("ctrl slot=1 modify readcache=256");
    EXPECT_EQ(turn.output,
              "\nError: \"readcache=256\" is not a valid option for Orrin Array C110-8i in Slot 1\n" + offered + "\n");
    EXPECT_EQ(turn.result, 3);
}

} // namespace
} // namespace CliTest
