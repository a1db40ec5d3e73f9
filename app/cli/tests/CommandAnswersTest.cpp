// What the command line answers where a command cannot do all it was asked:
// a refusal among several targets names its target by a person's name, work
// for one device refuses several, an option list is never an empty heading,
// a controller that is not there is said as such, a change that would change
// nothing says so, and a wildcard's first command sees the controllers'
// drives.
#include "app/cli/tests/ConfigCommandFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using CliTest::Turn;

// Whether any controller write reached the machine since its log was cleared.
bool AnyWriteSent(Sim::SimulatedMachine& machine)
{
    return !machine.Log().Find([](const Sim::CommandRecord& record) { return record.write; }).empty();
}

// A command line and the whole answer it must get.
struct Refusal {
    const char* line;
    std::string output;
};

class CommandAnswers : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("platform/sim/machines/default.json");
    }

    // Each line is refused with its answer, asks nothing, ends with 3 and
    // sends nothing to a device.
    template <std::size_t N>
    void ExpectRefusedBeforeAnything(const Refusal (&cases)[N])
    {
        for (const Refusal& c : cases) {
            sim_->machine().Log().Clear();
            const Turn turn = Begin(c.line);
            EXPECT_EQ(turn.output, c.output) << c.line;
            EXPECT_TRUE(turn.prompt.empty()) << c.line;
            EXPECT_EQ(turn.result, 3) << c.line;
            EXPECT_FALSE(AnyWriteSent(sim_->machine())) << c.line;
        }
    }
};

TEST_F(CommandAnswers, ARefusalAmongSeveralControllersNamesTheControllerItConcerns)
{
    const struct {
        const char* line;
        const char* named;
    } cases[] = {
        // Refused by the operation's own filter, and for an operation the
        // controller does not have at all.
        {"ctrl all modify dpo=enable", "Error: Orrin Array C110-8i in Slot 1: This operation is not supported"},
        {"ctrl all modify drivewritecache=disable",
         "Error: Orrin Array V100-4i in Slot 2: This operation is not supported"},
        {"ctrl all modify waitforcacheroom=disable",
         "Error: Orrin Array V100-4i in Slot 2: This operation is not supported"},
    };
    for (const auto& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_NE(turn.output.find(c.named), std::string::npos) << c.line << "\n" << turn.output;
        EXPECT_EQ(turn.result, 3) << c.line;
    }
    // One target: the message as it always was.
    const Turn one = Begin("ctrl slot=1 modify dpo=enable");
    EXPECT_EQ(one.output.find("Slot 1:"), std::string::npos) << one.output;
    EXPECT_NE(one.output.find("Error: This operation is not supported"), std::string::npos) << one.output;
}

TEST_F(CommandAnswers, SpareTypesAreNeverAnEmptyListAndADriveIsNotTakenTwice)
{
    // Array A stops rebuilding once its background work is done.
    sim_->clock().Advance(24ull * 3600 * 1000);
    Begin("ctrl slot=1 show");
    const Turn query = Begin("ctrl slot=1 array A add spares=1I:1:8 sparetype=?");
    EXPECT_EQ(query.output, "There are no options currently available.\n");
    const Turn wrong = Begin("ctrl slot=1 array A add spares=1I:1:8 sparetype=bogus");
    EXPECT_EQ(wrong.output, "\nError: \"sparetype=bogus\" is not a valid option for array A\n"
                            "There are no options currently available.\n");
    EXPECT_EQ(wrong.result, 3);

    sim_->machine().Log().Clear();
    const Turn twice = Begin("ctrl slot=1 array A add spares=1I:1:8,1I:1:8 forced");
    EXPECT_EQ(twice.output, "\nError: There cannot be duplicate drives specified.\n\n");
    EXPECT_EQ(twice.result, 3);
    EXPECT_TRUE(sim_->machine().Log().Bmic(0x27).empty());
}

TEST_F(CommandAnswers, ATargetThatNamesNoControllerIsSaidAsNotDetected)
{
    for (const char* selector : {"index=4294967297", "slot=9"}) {
        const Turn turn = Begin(std::string("set target ctrl ") + selector);
        EXPECT_EQ(turn.output, std::string("   The target was not set. The controller identified by \"") + selector +
                                   "\" was not detected.\n\n");
        EXPECT_EQ(turn.result, 3);
    }
}

} // namespace

TEST_F(CommandAnswers, WorkForOneDeviceRefusesATargetOfSeveralBeforeAnythingIsAsked)
{
    const Refusal cases[] = {
        {"ctrl all create type=ld drives=allunassigned raid=0",
         "\nError: Invalid target syntax. The create command works on one device at a time:\n"
         "       name a single controller or array.\n\n"},
        {"ctrl slot=1 array all create type=ld size=100",
         "\nError: Invalid target syntax. The create command works on one device at a time:\n"
         "       name a single controller or array.\n\n"},
        {"ctrl slot=1 array all heal drives=1I:1:8",
         "\nError: Invalid target syntax. The heal command works on one device at a time:\n"
         "       name a single array.\n\n"},
        {"ctrl all login user=crypto password=Made-Up-1",
         "\nError: Invalid target syntax. The login command works on one device at a time: \n"
         "       name a single controller.\n\n"},
        {"ctrl all modify hbamode=on forced",
         "\nError: Invalid target syntax. \"hbamode\" works on one device at a time: name a\n"
         "       single controller.\n\n"},
        {"ctrl slot=1 array all modify sparetype=autoreplace",
         "\nError: Invalid target syntax. \"sparetype\" works on one device at a time: name a\n"
         "       single array.\n\n"},
        {"ctrl slot=1 ld all modify newarray=B",
         "\nError: Invalid target syntax. \"newarray\" works on one device at a time: name a \n"
         "       single logical drive.\n\n"},
        {"ctrl slot=1 array all remove drives=1I:1:1",
         "\nError: Invalid target syntax. Removing drives works on one device at a time:\n"
         "       name a single array.\n\n"},
    };
    ExpectRefusedBeforeAnything(cases);
    EXPECT_EQ(CountInDump("2", "<ATTR_VALUE_TYPE_LOGICAL_DRIVE>"), 0);
}

TEST_F(CommandAnswers, ARemoteVolumeIsNamedByItsNumber)
{
    // Slot 2's logical drive 1 is the external controller's second volume.
    const Turn turn = Begin("ctrl slot=2 ld 1 delete forced");
    EXPECT_EQ(turn.output, "\nError: Unable to delete logicaldrive 1\n\n");
    EXPECT_EQ(turn.result, 3);
}

TEST_F(CommandAnswers, AMigrationToTheLayoutItHasIsRefusedWithTheReason)
{
    ASSERT_EQ(Begin("ctrl slot=2 create type=ld drives=1I:1:1,1I:1:2,1I:1:3 raid=5 ss=256 size=10240 forced").result,
              0);
    sim_->machine().Log().Clear();
    const Turn same = Begin("ctrl slot=2 ld 1 modify raid=5 ss=256 forced");
    EXPECT_EQ(same.output, "\nError: This command did not complete properly. Please check your configuration \n"
                           "       for possible hardware or configuration problems. Use the \"show\" command \n"
                           "       on devices to show additional details about the configuration.\n\n"
                           "Reason: The logical drive already has this RAID level and strip size, so\n"
                           "        nothing would change.\n");
    EXPECT_EQ(same.result, 3);
    EXPECT_FALSE(AnyWriteSent(sim_->machine()));

    // Another strip size is a migration as before.
    const Turn other = Begin("ctrl slot=2 ld 1 modify raid=5 ss=128 forced");
    EXPECT_EQ(other.output, "");
    EXPECT_EQ(other.result, 0);
    EXPECT_TRUE(AnyWriteSent(sim_->machine()));
}

// Machines other than the default one, each started by its test.
class CommandAnswersOn : public CliTest::ConfigCommandFixture {};

TEST_F(CommandAnswersOn, AFailedControllerAmongSeveralIsNamedAsTheListingNamesIt)
{
    StartOn("app/cli/tests/data/show_controllers.json");
    const Turn turn = Begin("ctrl all modify surfacescandelay=3");
    EXPECT_NE(turn.output.find("\nError: Failed Controller in Slot 2: This operation is not supported"),
              std::string::npos)
        << turn.output;
    EXPECT_EQ(turn.output.find("FAC:"), std::string::npos) << turn.output;
    EXPECT_EQ(turn.result, 3);
}

TEST_F(CommandAnswersOn, TheFirstCommandOfAWildcardFindsTheControllersDrives)
{
    // No command has read the only controller before: the wildcard's
    // controllers are read for the change as a named one is.
    StartOn("app/cli/tests/data/config_create_machine.json");
    const Turn turn = Begin("ctrl all create type=ld drives=allunassigned raid=0 forced");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    EXPECT_EQ(CountInDump("4", "<ATTR_VALUE_TYPE_LOGICAL_DRIVE>"), 1);
}

namespace {

// The output with its wrapped lines joined again, so that a name the wrap
// broke is found whole.
std::string Unwrapped(const std::string& output)
{
    std::string joined;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (output[i] == '\n' && i + 1 < output.size() && output[i + 1] == ' ') {
            joined += ' ';
            while (i + 1 < output.size() && output[i + 1] == ' ')
                ++i;
            continue;
        }
        joined += output[i];
    }
    return joined;
}

} // namespace

// Each row runs on the machine the rows before it left: slot 1 after its
// rebuild, slot 2 with a RAID 5 logical drive on three drives and a RAID 0
// one on a fourth.
TEST_F(CommandAnswers, ACommandOnSeveralTargetsAnswersForEachByName)
{
    sim_->clock().Advance(24ull * 3600 * 1000);
    Begin("ctrl slot=1 show");
    ASSERT_EQ(Begin("ctrl slot=2 create type=ld drives=1I:1:1,1I:1:2,1I:1:3 raid=5 size=10240 forced").result, 0);
    ASSERT_EQ(Begin("ctrl slot=2 create type=ld drives=1I:1:4 raid=0 size=10240 forced").result, 0);

    const struct {
        const char* line;
        std::vector<const char*> refused;
        std::vector<const char*> done;
    } cases[] = {
        // Logical drive 2 is RAID 0 already; logical drive 1 loses its parity.
        {"ctrl slot=2 ld all modify raid=0 forced", {"logicaldrive 2"},
         {"logicaldrive 1: The logical drive is being migrated."}},
        // Logical drive 1 transforms now: the extension ends there, and
        // logical drive 2 is named as left as it was.
        {"ctrl slot=2 ld all modify size=20480 forced", {"logicaldrive 1"},
         {"logicaldrive 2: Not changed. The command ended at the error above."}},
        // Logical drives 2 and 6 are the caching pair, the first has none.
        {"ctrl slot=1 ld all modify maxlureadcmds=10",
         {"logicaldrive 1"},
         {"logicaldrive 2: Not changed. The command ended at the error above.",
          "logicaldrive 6: Not changed. The command ended at the error above."}},
        // Arrays B and C take no spares: passed over by the removal, while
        // an addition ends at the first.
        {"ctrl slot=1 array all remove spares=all forced", {"array B", "array C"}, {"array A: Done."}},
        {"ctrl slot=1 array all add spares=1I:1:8 forced", {"array B"},
         {"array A: Done.", "array C: Not changed. The command ended at the error above."}},
        // Slot 2 has no logical drive whose spares the mode could concern.
        {"ctrl all modify spareactivationmode=predictive forced", {"Orrin Array V100-4i in Slot 2"},
         {"Orrin Array C110-8i in Slot 1: Done."}},
        // Slot 1's cache ratio is kept for its caching volume, which ends
        // the command before slot 2.
        {"ctrl all modify cacheratio=25/75", {"Orrin Array C110-8i in Slot 1"},
         {"Orrin Array V100-4i in Slot 2: Not changed. The command ended at the error above."}},
        // A controller without the operation ends the command: the next one
        // is named as untouched.
        {"ctrl all reenablecache", {"Orrin Array C110-8i in Slot 1"},
         {"Orrin Array V100-4i in Slot 2: Not changed. The command ended at the error above."}},
    };
    for (const auto& c : cases) {
        const Turn turn = Begin(c.line);
        const std::string output = Unwrapped(turn.output);
        for (const char* name : c.refused)
            EXPECT_NE(output.find(std::string("Error: ") + name), std::string::npos)
                << c.line << ": " << name << "\n" << turn.output;
        for (const char* line : c.done)
            EXPECT_NE(output.find(std::string("\n") + line + "\n"), std::string::npos)
                << c.line << ": " << line << "\n" << turn.output;
        // Every refusal names its target.
        std::size_t errors = 0;
        for (std::size_t at = output.find("Error: "); at != std::string::npos; at = output.find("Error: ", at + 1))
            ++errors;
        EXPECT_EQ(errors, c.refused.size()) << c.line << "\n" << turn.output;
        EXPECT_EQ(turn.result, 3) << c.line;
        EXPECT_TRUE(turn.prompt.empty()) << c.line;
    }
    // The migration the first row answered for did happen, and the drive
    // named as not changed kept its size.
    const std::string shown = Begin("ctrl slot=2 ld all show").output;
    EXPECT_NE(shown.find("logicaldrive 1 (10.0 GB, RAID 0, Transforming"), std::string::npos) << shown;
    EXPECT_NE(shown.find("logicaldrive 2 (10.0 GB, RAID 0,"), std::string::npos) << shown;
}

TEST_F(CommandAnswers, EncodeOnAControllerWithoutEncryptionRefusesOnce)
{
    const Turn turn = Begin("ctrl slot=1 ld all encode");
    EXPECT_EQ(turn.output, "\nError: Encryption not supported.\n\n");
    EXPECT_EQ(turn.result, 3);
}

TEST_F(CommandAnswers, ATargetWithoutItsArrayOrAValueNoControllerTakesIsRefusedBeforeAnyQuestion)
{
    const std::string noArray = "\nError: Expecting parameters to identify array\n\n";
    const Refusal cases[] = {
        {"ctrl slot=1 array show", noArray},
        {"ctrl slot=1 array delete forced", noArray},
        {"ctrl slot=1 array logicaldrive 1 show", noArray},
        {"ctrl slot=1 array ld 1 modify caching=disable", noArray},
        {"ctrl all modify powermode=bogus",
         "\nError: \"powermode=bogus\" is not a valid option for Orrin Array C110-8i in Slot \n"
         "       1\n\nAvailable options are:\n   minpower\n   balanced (default value)\n"
         "   maxperformance (current value)\n\n"},
    };
    ExpectRefusedBeforeAnything(cases);
}
