// A command on several targets whose first target is refused: where the
// command ends at a refusal, the targets after it are named as not changed
// and nothing reaches a device; where it goes on, the targets after it take
// the change and are named as having taken it. Either way the refusal names
// its target and the command fails.
#include "app/cli/tests/ConfigCommandFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using CliTest::Turn;

const char kNotChanged[] = ": Not changed. The command ended at the error above.";
// A step of a set-up that lets a day of background work pass.
const char kADay[] = "a day passes";

struct LoopCase {
    const char* loop;
    const char* machine;
    std::vector<const char*> setUp;
    const char* line;
    // The targets refused, each named by its error.
    std::vector<const char*> refused;
    // What each target after the first refusal answers: its name followed
    // by kNotChanged where the command ends, by what it took where it goes
    // on.
    std::vector<std::string> after;
    bool endsAtRefusal;
    // The controller fails the first spare operation it is sent; that one
    // write is sent before the command ends.
    bool controllerFails = false;
    int result = 3;
};

class TargetLoops : public CliTest::ConfigCommandFixture {
protected:
    std::size_t WritesSent()
    {
        return sim_->machine().Log().Find([](const Sim::CommandRecord& record) { return record.write; }).size();
    }

    void Restart()
    {
        VWDCML_PRIVATE::StopCliExecutor();
        CliTest::ResetCommandLine();
        Reset();
        sim_.reset();
    }
};

TEST_F(TargetLoops, EachLoopStopsOrGoesOnAsItsCommandDoes)
{
    const std::string ends = kNotChanged;
    const LoopCase cases[] = {
        // The shared run of one setting over the targets.
        {"shared setting run", "platform/sim/machines/default.json", {},
         "ctrl slot=1 array all modify ssdorrinpath=enable", {"array A"},
         {"array B" + ends, "array C" + ends}, true},
        {"cache volume parameters", "platform/sim/machines/default.json", {},
         "ctrl slot=1 array A ld all modify maxlureadcmds=10", {"logicaldrive 1"},
         {"logicaldrive 2" + ends, "logicaldrive 3" + ends}, true},
        {"size", "platform/sim/machines/default.json", {}, "ctrl slot=1 array A ld all modify size=max forced",
         {"logicaldrive 1"}, {"logicaldrive 2" + ends, "logicaldrive 3" + ends}, true},
        {"migration", "platform/sim/machines/default.json", {}, "ctrl slot=1 array A ld all modify raid=0 forced",
         {"logicaldrive 1"}, {"logicaldrive 2" + ends, "logicaldrive 3" + ends}, true},
        // Array A expands, so it takes no spare.
        {"spare assignment", "app/cli/tests/data/config_spares_machine.json",
         {"ctrl slot=0 array A add drives=1I:1:12 forced"}, "ctrl slot=0 array all add spares=1I:1:16 forced",
         {"array A"}, {"array B" + ends, "array C" + ends}, true},
        // Array A does not hold the spare named; array B does.
        {"spare removal", "app/cli/tests/data/config_spares_machine.json", {},
         "ctrl slot=0 array all remove spares=1I:1:8 forced", {"array A"}, {"array B" + ends, "array C" + ends},
         true},
        // Logical drive 1 is encrypted already.
        {"encode", "app/cli/tests/data/encryption_keys_machine.json",
         {"ctrl slot=6 login user=crypto password=Crypto-Officer1!", "ctrl slot=6 ld 1 encode forced", kADay,
          "ctrl slot=6 login user=crypto password=Crypto-Officer1!"},
         "ctrl slot=6 ld all encode", {"logicaldrive 1"}, {"logicaldrive 2" + ends, "logicaldrive 3" + ends}, true},
        // Logical drives 1 and 2 have no key to renew: passed over.
        {"rekey", "app/cli/tests/data/encryption_keys_machine.json",
         {"ctrl slot=6 login user=crypto password=Crypto-Officer1!"}, "ctrl slot=6 ld all rekey forced",
         {"logicaldrive 1", "logicaldrive 2"}, {"logicaldrive 3: Done."}, false},
        // Slots 2, 4 and 5 are not configured; slot 6 after them still
        // takes the switch.
        {"controller switch", "app/cli/tests/data/modify_controller_machine.json", {},
         "ctrl all modify wfcr=enable",
         {"Orrin Array V190-8i in Slot 2", "Orrin Array V100-4i in Slot 4", "Orrin Array V100-4i in Slot 5"},
         {"Orrin Array C110-8i in Slot 6: Done."}, false},
        // The cached logical drive 2 is refused, logical drive 3 after it
        // is changed.
        {"caching", "platform/sim/machines/default.json", {},
         "ctrl slot=1 array A ld all modify caching=disable forced", {"logicaldrive 2"},
         {"logicaldrive 3: Done."}, false},
        // The controller fails array A's spare operation: the arrays after
        // it are not tried.
        {"spare removal the controller fails", "app/cli/tests/data/config_spares_machine.json", {},
         "ctrl slot=0 array all remove spares=all forced", {"array A"}, {"array B" + ends, "array C" + ends}, true,
         true},
        // Exit-on-error ends any loop at its first error, one that goes on
        // after a refusal too; the targets left are named all the same.
        {"migration, exit-on-error", "platform/sim/machines/default.json", {"set exitonerror=enable"},
         "ctrl slot=1 array A ld all modify raid=0 forced", {"logicaldrive 1"},
         {"logicaldrive 2" + ends, "logicaldrive 3" + ends}, true, false, 4},
        {"rekey, exit-on-error", "app/cli/tests/data/encryption_keys_machine.json",
         {"ctrl slot=6 login user=crypto password=Crypto-Officer1!", "set exitonerror=enable"},
         "ctrl slot=6 ld all rekey forced", {"logicaldrive 1"}, {"logicaldrive 2" + ends, "logicaldrive 3" + ends},
         true, false, 4},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.loop);
        StartOn(c.machine);
        for (const char* line : c.setUp) {
            if (line == std::string(kADay))
                sim_->clock().Advance(24ull * 3600 * 1000);
            else
                ASSERT_EQ(Begin(line).result, 0) << line;
        }
        sim_->machine().Log().Clear();
        if (c.controllerFails)
            sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x51), Sim::Fault::CommandStatus(4));
        const Turn turn = Begin(c.line);
        for (const char* name : c.refused)
            EXPECT_NE(turn.output.find(std::string("Error: ") + name + ":"), std::string::npos)
                << name << "\n" << turn.output;
        for (const std::string& line : c.after)
            EXPECT_NE(turn.output.find("\n" + line + "\n"), std::string::npos) << line << "\n" << turn.output;
        // Ended at the first target: nothing else was sent to a device.
        if (c.endsAtRefusal)
            EXPECT_EQ(WritesSent(), c.controllerFails ? 1u : 0u) << turn.output;
        else
            EXPECT_NE(WritesSent(), 0u) << turn.output;
        EXPECT_EQ(turn.result, c.result);
        EXPECT_TRUE(turn.prompt.empty());
        Restart();
    }
}

// A spare question declined for a later array, after the arrays before it
// took the change, ends the command there: the answer names what changed
// and what did not, and `show` agrees. Declined before any change, the
// command ends in silence as it always has. Array C's spare has failed, so
// its question comes last.
TEST_F(TargetLoops, AQuestionDeclinedAfterAChangeNamesWhatHadChanged)
{
    struct DeclineCase {
        const char* line;
        // A text of the spare concerned, and whether arrays A, B and C list
        // it after the command.
        const char* spare;
        std::vector<bool> listed;
    };
    const DeclineCase cases[] = {
        {"ctrl slot=0 array all remove spares=all", ", spare)", {false, false, true}},
        {"ctrl slot=0 array all add spares=1I:1:13", "physicaldrive 1I:1:13 (", {true, true, false}},
    };
    for (const DeclineCase& c : cases) {
        SCOPED_TRACE(c.line);
        StartOn("app/cli/tests/data/config_spares_machine.json");
        const Turn asked = Begin(c.line);
        ASSERT_NE(asked.prompt, "") << asked.output;
        // As the console declines: the turn runs to its end.
        const Turn declined = Abort(VWDCML_PRIVATE::kUserDeclined);
        EXPECT_EQ(declined.output, "\narray A: Done.\narray B: Done.\n"
                                   "array C: Not changed. The command ended at the question above.\n");
        EXPECT_EQ(declined.returnCode, 0);
        const std::string config = Begin("ctrl slot=0 show config").output;
        const char* const arrays[] = {"A", "B", "C"};
        for (std::size_t i = 0; i < 3; ++i) {
            const std::size_t at = config.find(std::string("array ") + arrays[i] + " (");
            ASSERT_NE(at, std::string::npos) << config;
            // The array's block ends where the next array or the unassigned
            // drives begin.
            const std::size_t end = std::min(config.find("\n   array ", at), config.find("\n   unassigned", at));
            const std::string block = config.substr(at, end - at);
            EXPECT_EQ(block.find(c.spare) != std::string::npos, c.listed[i]) << block;
        }
        Restart();
    }
    // Nothing changed before the question: nothing is said.
    StartOn("app/cli/tests/data/config_spares_machine.json");
    ASSERT_NE(Begin("ctrl slot=0 array C remove spares=all").prompt, "");
    EXPECT_EQ(Abort(VWDCML_PRIVATE::kUserDeclined).output, "");
}

// An erase checks every drive before it starts, and leaves out those it
// cannot take; wherever the refused drive stands among the targets, every
// drive is named once, the others with the erase they took, and `show`
// lists exactly those as erasing.
TEST_F(TargetLoops, AnEraseNamesEveryDriveWhereverTheRefusedOneStands)
{
    // Slot 1: 1I:1:1 holds data; 1I:1:3 and 1I:1:4 are unassigned.
    const std::vector<std::vector<std::string>> orders = {
        {"1I:1:1", "1I:1:3", "1I:1:4"},
        {"1I:1:3", "1I:1:1", "1I:1:4"},
        {"1I:1:3", "1I:1:4", "1I:1:1"},
    };
    for (const std::vector<std::string>& order : orders) {
        const std::string line =
            "ctrl slot=1 pd " + order[0] + "," + order[1] + "," + order[2] + " modify erase forced";
        SCOPED_TRACE(line);
        StartOn("app/cli/tests/data/boot_erase_machine.json");
        const Turn turn = Begin(line);
        for (const std::string& drive : order) {
            const std::string name = "physicaldrive " + drive;
            const std::size_t first = turn.output.find(name);
            ASSERT_NE(first, std::string::npos) << name << "\n" << turn.output;
            EXPECT_EQ(turn.output.find(name, first + 1), std::string::npos) << name << "\n" << turn.output;
            // The refused drive by its error, each other by its erase.
            const std::string outcome =
                drive == "1I:1:1" ? "\nError: " + name + "\n" : name + ": The erase is queued or under way.\n";
            EXPECT_NE(turn.output.find(outcome), std::string::npos) << outcome << "\n" << turn.output;
        }
        EXPECT_EQ(turn.result, 3);
        const std::string listing = Begin("ctrl slot=1 pd all show").output;
        for (const std::string& drive : order) {
            const std::size_t at = listing.find("physicaldrive " + drive + " (");
            ASSERT_NE(at, std::string::npos) << listing;
            const std::string row = listing.substr(at, listing.find('\n', at) - at);
            // Queued for its erase or erasing.
            EXPECT_EQ(row.find("Erase") != std::string::npos, drive != "1I:1:1") << row;
        }
        Restart();
    }
}

// A query changes nothing, so no target is named as unchanged or left,
// whether an error ends it (slot 1 has no queue depth) or exit-on-error
// does; without an error every controller answers under its name.
TEST_F(TargetLoops, AQueryOnSeveralTargetsNamesNoneAsLeftUnchanged)
{
    const struct {
        const char* machine;
        std::vector<const char*> setUp;
        const char* line;
        std::vector<const char*> answered;
    } cases[] = {
        {"platform/sim/machines/default.json", {}, "ctrl all modify queuedepth=?", {"Slot 1:\n"}},
        // Slot 2 is not configured.
        {"app/cli/tests/data/modify_controller_machine.json", {"set exitonerror=enable"}, "ctrl all modify wfcr=?",
         {"Slot 0 (Embedded):\n", "Slot 1:\n"}},
        {"app/cli/tests/data/modify_controller_machine.json", {}, "ctrl all modify wfcr=?",
         {"Slot 0 (Embedded):\n", "Slot 1:\n", "Slot 6:\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        StartOn(c.machine);
        for (const char* line : c.setUp)
            ASSERT_EQ(Begin(line).result, 0) << line;
        sim_->machine().Log().Clear();
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output.find("Not changed"), std::string::npos) << turn.output;
        for (const char* heading : c.answered)
            EXPECT_NE(turn.output.find(heading), std::string::npos) << heading << "\n" << turn.output;
        EXPECT_EQ(WritesSent(), 0u);
        Restart();
    }
}

// A controller that cannot manage its cache refuses each of its logical
// drives: each is answered by name, and the command fails.
TEST_F(TargetLoops, AControllerThatCannotManageItsCacheRefusesEachDriveByName)
{
    StartOn("platform/sim/machines/default.json");
    // Flushed and disabled, slot 1's cache waits to be enabled again.
    ASSERT_EQ(Begin("ctrl slot=1 setcache action=flushdisable").result, 0);
    const Turn turn = Begin("ctrl slot=1 ld all modify caching=disable forced");
    for (const char* drive : {"logicaldrive 1", "logicaldrive 2", "logicaldrive 3", "logicaldrive 4", "logicaldrive 5"})
        EXPECT_NE(turn.output.find(std::string("Error: ") + drive + ":"), std::string::npos) << drive << "\n" << turn.output;
    EXPECT_EQ(turn.result, 3);
}

} // namespace
