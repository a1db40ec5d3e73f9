// A command on several targets whose first target is refused: where the
// command ends at a refusal, the targets after it are named as not changed
// and nothing reaches a device; where it goes on, the targets after it take
// the change and are named as having taken it. Either way the refusal names
// its target and the command fails.
#include "app/cli/tests/ConfigCommandFixture.h"

#include <gtest/gtest.h>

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
};

class TargetLoops : public CliTest::ConfigCommandFixture {
protected:
    bool AnyWriteSent()
    {
        return !sim_->machine().Log().Find([](const Sim::CommandRecord& record) { return record.write; }).empty();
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
        const Turn turn = Begin(c.line);
        for (const char* name : c.refused)
            EXPECT_NE(turn.output.find(std::string("Error: ") + name + ":"), std::string::npos)
                << name << "\n" << turn.output;
        for (const std::string& line : c.after)
            EXPECT_NE(turn.output.find("\n" + line + "\n"), std::string::npos) << line << "\n" << turn.output;
        // Ended at the first target: nothing was sent to a device.
        EXPECT_EQ(AnyWriteSent(), !c.endsAtRefusal) << turn.output;
        EXPECT_EQ(turn.result, 3);
        EXPECT_TRUE(turn.prompt.empty());
        Restart();
    }
}

// A spare operation the controller fails is reported, and the arrays after
// it still have their spares taken away: only a wrong request ends the
// command.
TEST_F(TargetLoops, ASpareRemovalTheControllerFailsGoesOnToTheNextArray)
{
    StartOn("app/cli/tests/data/config_spares_machine.json");
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x51), Sim::Fault::CommandStatus(4));
    const Turn turn = Begin("ctrl slot=0 array all remove spares=all forced");
    EXPECT_NE(turn.output.find("Error: array A:"), std::string::npos) << turn.output;
    EXPECT_NE(turn.output.find("\narray B: Done.\n"), std::string::npos) << turn.output;
    EXPECT_EQ(turn.result, 3);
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
