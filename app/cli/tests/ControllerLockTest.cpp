// The configuration locks a changing command takes on its controllers, with
// a second process (forked before the machine starts) holding one of them.
#include "app/cli/engine/CTarget.h"
#include "app/cli/targets/TargetWords.h"
#include "app/cli/tests/ExecutorFixture.h"
#include "app/startup/DeviceLocks.h"
#include "app/startup/ReadCacheControl.h"
#include "app/startup/ReenumeratePredicates.h"
#include "devicemodel/schema/LogicalDrive.h"

#include <gtest/gtest.h>

#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using CliTest::Turn;

// Runs changing commands against controllers whose configuration lock may be held by a second
// process, and checks who holds the lock afterwards. Set-up forks a child that waits on a pipe;
// HoldElsewhere sends it slot 0's unique id and waits for its answer, so the lock is held before
// the test goes on. The child must be forked before the executor starts, and it is killed before
// the base fixture is torn down. Two tests send whole command lines through Begin; the other two
// drive a CTarget by hand, to place an event between its parse, acquire and release steps.
class ControllerLock : public CliTest::ExecutorFixture {
protected:
    void SetUp() override
    {
        ExecutorFixture::SetUp();
        // Forked while the process has no threads yet; the child takes the
        // lock named by the unique id it is sent, then waits to be killed.
        ASSERT_EQ(::pipe(toChild_), 0);
        ASSERT_EQ(::pipe(fromChild_), 0);
        // Both pipes must exist before the fork, because the child inherits their descriptors.
        holder_ = ::fork();
        if (holder_ == 0) {
            // The fork copies the parent's memory, so the child resets the lock state it inherited
            // before it takes a lock of its own.
            VWDCOMMON::ResetDeviceLocksForTests();
            std::string uniqueId;
            char byte;
            // The newline that HoldElsewhere appends ends the id. The child keeps its own copy of
            // the write end, so closing the parent's end would not end this read; the child is
            // stopped by a signal instead.
            while (::read(toChild_[0], &byte, 1) == 1 && byte != '\n')
                uniqueId += byte;
            // The child has no machine of its own, since only the parent goes on to StartExecutor.
            // Any device that carries the same unique id will do to name the lock.
            Core::DevicePtr stand(new Schema::LogicalDrive(0, "ld"));
            stand->SetAttribute(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", uniqueId));
            const char held = VWDCOMMON::AcquireDeviceLock(stand) ? '1' : '0';
            (void)!::write(fromChild_[1], &held, 1);
            // The child must not leave this block, or it would go on to run the test as a second
            // copy. The loop is needed because pause returns after a handled signal.
            for (;;)
                ::pause();
        }
        StartExecutor(WebUiTest::SourcePath("app/cli/tests/data/cli_machine.json"));
        slot0_ = Controller("0");
    }
    static Core::DevicePtr Controller(const std::string& slot)
    {
        // Takes the first match without testing for an empty result, so the slot must exist in the
        // loaded machine.
        return *VWDCML_PRIVATE::FindDevicesOfType(VWDCML_PRIVATE::GetTreeRoot(), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                                                  {{"ATTR_NAME_SLOT", slot}})
                    .Begin();
    }
    void TearDown() override
    {
        StopHolder();
        for (int fd : {toChild_[0], toChild_[1], fromChild_[0], fromChild_[1]})
            ::close(fd);
        ExecutorFixture::TearDown();
    }

    // The other process takes slot 0's lock.
    void HoldElsewhere()
    {
        // Good for one call per test: after its one answer the child just pauses, and a second
        // call would wait here for a reply that does not come.
        const std::string line = slot0_->GetAttribute("ATTR_NAME_UNIQUE_ID").ToString() + "\n";
        ASSERT_EQ(::write(toChild_[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
        char held = 0;
        // Blocks until the child has tried the lock, which removes any race between the two
        // processes.
        ASSERT_EQ(::read(fromChild_[0], &held, 1), 1);
        ASSERT_EQ(held, '1');
    }
    void StopHolder()
    {
        // Zero means no child, or one already reaped, and a negative value a failed fork. Passing
        // either to kill would signal a whole group of processes.
        if (holder_ <= 0)
            return;
        ::kill(holder_, SIGKILL);
        // Waiting reaps the child, so it is gone when this returns and leaves no zombie.
        int status = 0;
        ::waitpid(holder_, &status, 0);
        holder_ = 0;
    }

    Core::DevicePtr slot0_;

private:
    // Starting at -1 keeps TearDown from closing descriptor 0 if set-up stopped before the pipes
    // were made.
    int toChild_[2] = {-1, -1};
    int fromChild_[2] = {-1, -1};
    pid_t holder_ = 0;
};

TEST_F(ControllerLock, AControllerLockedElsewhereIsRefusedToChangesOnly)
{
    HoldElsewhere();
    const Turn refused = Begin("ctrl slot=0 target");
    EXPECT_EQ(refused.output, "\nError: \"Orrin Array C110-8i in Slot 0 (Embedded)\" is locked by another instance\n"
                              "       of a configuration utility.\n\n");
    EXPECT_EQ(refused.result, 3);
    EXPECT_FALSE(VWDCOMMON::HoldsDeviceLock(slot0_));

    // The same refusal reached through "set target" has its own wording but the same result code.
    const Turn notSet = Begin("set target ctrl slot=0");
    EXPECT_EQ(notSet.output, "   The target was not set. The controller may be locked for configuration by another "
                             "application.\n\n");
    EXPECT_EQ(notSet.result, 3);

    // Looking takes no lock and is not refused.
    const Turn shown = Begin("ctrl slot=0 show");
    EXPECT_EQ(shown.output.find("locked"), std::string::npos) << shown.output;
    EXPECT_FALSE(VWDCOMMON::HoldsDeviceLock(slot0_));
}

TEST_F(ControllerLock, CommandsGiveBackOnlyTheHoldsTheyTook)
{
    // The second run would be refused or behave differently if the first had left its lock behind.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(Begin("ctrl slot=0 target").result, 0);
        EXPECT_FALSE(VWDCOMMON::HoldsDeviceLock(slot0_));
        EXPECT_FALSE(VWDCOMMON::IsDeviceLockedElsewhere(slot0_));
    }

    // The browser's pages hold the lock: the command runs and leaves it.
    ASSERT_TRUE(VWDCOMMON::AcquireDeviceLock(slot0_));
    // The lock was already held by this process before the command, so the command must not count
    // it as its own and release it.
    EXPECT_EQ(Begin("ctrl slot=0 target").result, 0);
    EXPECT_TRUE(VWDCOMMON::HoldsDeviceLock(slot0_));
    VWDCOMMON::ReleaseDeviceLock(slot0_);
}

TEST_F(ControllerLock, ALockTakenAfterTheChecksIsReportedAndTheOthersAreGivenBack)
{
    VWDCML_PRIVATE::ResetCommandFlags();
    Common::OutputStreamToBuffer sink;
    VWDCML_PRIVATE::CTarget target(VWDCML_PRIVATE::CLIPrinter(&sink, true));
    // Parsing does the checks but takes no lock yet. "controller all" selects slot 0 and slot 5
    // together, so one can fail while the other succeeds.
    target.ParseCommandLine("controller all modify", VWDCML_PRIVATE::TargetDeviceList(), false, true, "modify");
    ASSERT_TRUE(VWDCML_PRIVATE::IsCommandErrorFree());
    const Core::DevicePtr slot5 = Controller("5");

    // Between the checks and the acquisition another instance takes slot 0.
    HoldElsewhere();
    // Drops what parsing printed, so that the comparison below sees the text of the acquisition
    // alone.
    sink.ClearChunks();
    target.AcquireControllerLocks();
    EXPECT_EQ(sink.GetText(), "\nError: Orrin Array C110-8i in Slot 0 (Embedded) is locked by another instance\n"
                              "       of ARVO or ARVOCLI.\n\n");
    EXPECT_FALSE(VWDCML_PRIVATE::IsCommandErrorFree());
    // One refused controller does not undo the rest: slot 5 stays locked until
    // ReleaseControllerLocks.
    EXPECT_TRUE(VWDCOMMON::HoldsDeviceLock(slot5));
    EXPECT_FALSE(VWDCOMMON::HoldsDeviceLock(slot0_));

    target.ReleaseControllerLocks();
    EXPECT_FALSE(VWDCOMMON::HoldsDeviceLock(slot5));
}

TEST_F(ControllerLock, AControllerThatVanishedDuringTheCommandIsReleased)
{
    VWDCML_PRIVATE::ResetCommandFlags();
    Common::OutputStreamToBuffer sink;
    VWDCML_PRIVATE::CTarget target(VWDCML_PRIVATE::CLIPrinter(&sink, true));
    target.ParseCommandLine("controller slot=0 modify", VWDCML_PRIVATE::TargetDeviceList(), false, true, "modify");
    target.AcquireControllerLocks();
    ASSERT_TRUE(VWDCOMMON::HoldsDeviceLock(slot0_));

    // Takes the adapter out of the simulated machine while the target still holds its lock.
    sim_->machine().Change([](Sim::MachineDescription& machine) {
        std::erase_if(machine.adapters, [](const Sim::Adapter& adapter) { return adapter.id == "slot0"; });
    });
    const Core::DevicePtr root = VWDCML_PRIVATE::GetTreeRoot();
    // Cleared before the re-enumeration, so that the walk reads the changed machine and not
    // earlier answers.
    VWDCOMMON::ClearReadCache(root);
    VWDCOMMON::TopLevelReenumeratePredicate predicate(root);
    root->Reenumerate(predicate);
    ASSERT_FALSE(slot0_->IsPresent());

    // The controller is no longer present in the tree, yet slot0_ still refers to it, so the
    // release has to work on the device that was locked.
    target.ReleaseControllerLocks();
    EXPECT_FALSE(VWDCOMMON::HoldsDeviceLock(slot0_));
}

} // namespace
