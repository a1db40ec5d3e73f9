// A rekey or an encode whose volume loses a drive while it runs: the
// controller goes on answering its progress, so the page shows the work (on
// the volume's array, as for any degraded volume's work) while it runs, and
// draws its end whole: the volume's sentence about a rekey goes with it. The
// console says the volume's state beside the work, with the page's figure;
// so for a migration whose volume went degraded. A volume that then loses
// its last copy fails, and its work ends there.
#include "app/cli/tests/PageAndConsoleFixture.h"
#include "app/webui/ControllerActivities.h"
#include "app/webui/DeviceDetails.h"
#include "app/webui/OPLState.h"

namespace CliTest {
namespace {

class DegradedEncryptionWork : public PageAndConsole {
protected:
    DegradedEncryptionWork() { machine_ = "app/cli/tests/data/encryption_keys_machine.json"; }

    static std::string ControllerInSlot(const std::string& slot)
    {
        for (const std::string& id : VWDOPL::EnumerateDevices("TypeOrrinArrayController"))
            if (const Core::DevicePtr device = VWDOPL_PRIVATE::GetOPLState().deviceManager.GetDevice(id))
                if (device->GetValueFor("ATTR_NAME_SLOT") == slot)
                    return id;
        return "";
    }

    // The page's poll: the devices the activities name read again in one
    // call, the selection made again, the activities read.
    std::vector<std::string> Poll(const std::vector<std::string>& working, const std::string& selected)
    {
        std::vector<std::string> values = working;
        values.push_back("0");
        if (!working.empty())
            Rpc("RefreshDeviceDetails", values);
        Rpc("SelectDevice", {selected});
        std::vector<std::string> ids;
        for (const VWDOPL::ActiveTask& task : VWDOPL::GetControllerActivities())
            ids.push_back(task.DeviceId);
        return ids;
    }

    // Logged in on slot 6 with the page on its controller (`controller`),
    // the work's line taken without a word, and its array degraded 3 s
    // later by failing `drive`.
    void StartDegradedWork(const std::string& line, const std::string& drive, std::string& controller)
    {
        controller = ControllerInSlot("6");
        ASSERT_FALSE(controller.empty());
        ASSERT_TRUE(Rpc("SelectDevice", {controller}).first) << error_;
        Console("ctrl slot=6 login user=crypto password=Crypto-Officer1!");
        ASSERT_EQ(Console(line), "");
        sim_->clock().Advance(3000);
        Console("ctrl slot=6 pd " + drive + " modify disablepd forced");
    }

    // Whether the volume's pane has a sentence of the key `word`.
    static bool PaneSays(const std::string& volume, const std::string& word)
    {
        for (const VWDOPL_PRIVATE::DetailSection& section : VWDOPL::GetDeviceDetails(volume, 1, false))
            for (const auto& [name, value] : section.rows)
                if (value.find(word) != std::string::npos)
                    return true;
        return false;
    }
};

struct Work {
    const char* name;
    const char* line;
    int volume; // as the controller counts
    const char* drive; // of its array, failed meanwhile
    const char* sentence; // a word of the key of the volume's sentence; null: none
    const char* running; // what the console's "show" says while it runs; null: nothing
    int seconds; // its run, and more
};

TEST_F(DegradedEncryptionWork, IsAtWorkWhileItRunsAndItsSentenceGoesAtItsEnd)
{
    const Work works[] = {
        {"rekey", "ctrl slot=6 ld 3 rekey forced", 2, "1I:0:4", "REKEY_RUNNING", "Encryption Rekey Running: True", 70},
        // A plaintext volume's pane says nothing of its encryption.
        {"encode", "ctrl slot=6 ld 1 encode preservedata=yes", 0, "1I:0:2", nullptr, nullptr, 20},
    };
    // One after the other, each on an array of its own.
    for (const Work& work : works) {
        SCOPED_TRACE(work.name);
        const std::string controller = ControllerInSlot("6");
        ASSERT_FALSE(controller.empty());
        ASSERT_TRUE(Rpc("SelectDevice", {controller}).first) << error_;
        Console("ctrl slot=6 login user=crypto password=Crypto-Officer1!");
        // Taken without a word.
        ASSERT_EQ(Console(work.line), "");
        sim_->clock().Advance(3 * 1000);
        Console(std::string("ctrl slot=6 pd ") + work.drive + " modify disablepd forced");
        const std::string show = "ctrl slot=6 ld " + std::to_string(work.volume + 1) + " show";
        if (work.running != nullptr)
            ASSERT_NE(Console(show).find(work.running), std::string::npos);

        // The page reads the controller after the console's change.
        ASSERT_TRUE(Rpc("RefreshDeviceDetails", {controller, "0"}).first) << error_;
        const std::string volume = controller + ",LD:" + std::to_string(work.volume);
        std::vector<std::string> working = Poll({}, controller);
        ASSERT_EQ(working.size(), 1u);
        if (work.sentence != nullptr)
            EXPECT_TRUE(PaneSays(volume, work.sentence));

        // Polled to its end.
        for (int poll = 0; poll < work.seconds / 3 && !working.empty(); ++poll) {
            sim_->clock().Advance(3000);
            working = Poll(working, controller);
            if (!working.empty() && work.running != nullptr)
                EXPECT_NE(Console(show).find(work.running), std::string::npos) << "poll " << poll;
        }
        EXPECT_TRUE(working.empty());
        if (work.running != nullptr)
            EXPECT_EQ(Console(show).find(work.running), std::string::npos);
        if (work.sentence != nullptr)
            EXPECT_FALSE(PaneSays(volume, work.sentence));
    }
}

// The console's status of a degraded volume whose rekey runs says it is
// degraded, with the rekey's own figure: the page's, from the blocks left.
TEST_F(DegradedEncryptionWork, TheConsoleShowsADegradedRekeyWithItsFigureAndTheVolumesState)
{
    std::string controller;
    ASSERT_NO_FATAL_FAILURE(StartDegradedWork("ctrl slot=6 ld 3 rekey forced", "1I:0:4", controller));
    ASSERT_TRUE(Rpc("RefreshDeviceDetails", {controller, "0"}).first) << error_;
    std::vector<std::string> working = Poll({}, controller);
    double last = -1;
    for (int poll = 0; poll < 5; ++poll) {
        SCOPED_TRACE("poll " + std::to_string(poll));
        sim_->clock().Advance(9000);
        working = Poll(working, controller);
        const VWDOPL::ActiveTasks tasks = VWDOPL::GetControllerActivities();
        ASSERT_EQ(tasks.size(), 1u);
        const std::string shown =
            "Interim Recovery Mode, Encryption Rekey Running, " + tasks.front().CompletionPercentage + "% complete";
        const std::string record = Console("ctrl slot=6 ld 3 show");
        EXPECT_NE(record.find("         Status: " + shown + "\n"), std::string::npos) << record;
        const std::string row = "      logicaldrive 3 (100.0 GB, RAID 1, " + shown + ")\n";
        EXPECT_NE(Console("ctrl slot=6 ld all show").find(row), std::string::npos) << row;
        EXPECT_NE(Console("ctrl slot=6 show config").find(row), std::string::npos) << row;
        EXPECT_NE(Console("ctrl slot=6 show config detail").find("         Status: " + shown + "\n"),
                  std::string::npos);
        const double figure = std::stod(tasks.front().CompletionPercentage);
        EXPECT_GT(figure, last);
        last = figure;
    }
}

// A degraded volume whose encode or transformation runs: every console row
// of its status says the volume's state, then the work, with the page's
// figure (the console rounds where the page cuts: within a hundredth); at
// the work's end the state alone.
class DegradedWorkAtTheConsole : public DegradedEncryptionWork {
protected:
    // The line of `text` that begins with `head`, without its end; empty
    // when there is none.
    static std::string LineFrom(const std::string& text, const std::string& head)
    {
        const std::size_t start = text.find(head);
        if (start == std::string::npos)
            return "";
        return text.substr(start + head.size(), text.find('\n', start) - start - head.size());
    }

    // Polls the page every `step` ms until its work ends, checking the
    // console's rows of logical drive `number` on each poll.
    void ExpectTheConsoleFollowsThePage(const std::string& slot, const std::string& controller, int number,
                                        const std::string& work, int step)
    {
        const std::string ctrl = "ctrl slot=" + slot + " ";
        const std::string record = ctrl + "ld " + std::to_string(number) + " show";
        const std::string row = "      logicaldrive " + std::to_string(number) + " (";
        const std::string degraded = "Interim Recovery Mode";
        ASSERT_TRUE(Rpc("RefreshDeviceDetails", {controller, "0"}).first) << error_;
        std::vector<std::string> working = Poll({}, controller);
        double last = -1;
        int polls = 0;
        for (; !working.empty() && polls < 30; ++polls) {
            SCOPED_TRACE("poll " + std::to_string(polls));
            const VWDOPL::ActiveTasks tasks = VWDOPL::GetControllerActivities();
            ASSERT_EQ(tasks.size(), 1u);
            const std::string status = LineFrom(Console(record), "         Status: ");
            const std::string lead = degraded + ", " + work + ", ";
            ASSERT_EQ(status.substr(0, lead.size()), lead) << status;
            const std::string figure = status.substr(lead.size());
            ASSERT_EQ(figure.substr(figure.size() - 10), "% complete") << status;
            const double shown = std::stod(figure);
            EXPECT_NEAR(shown, std::stod(tasks.front().CompletionPercentage), 0.01) << status;
            EXPECT_GT(shown, last);
            last = shown;
            // Each row of the status says the same.
            const std::string summary = ", " + status + ")";
            for (const char* line : {"ld all show", "show config"}) {
                const std::string printed = LineFrom(Console(ctrl + line), row);
                EXPECT_EQ(printed.substr(printed.size() - std::min(printed.size(), summary.size())), summary)
                    << line << ": " << printed;
            }
            EXPECT_EQ(LineFrom(Console(ctrl + "show config detail"), "         Status: "), status);
            const std::string listed =
                LineFrom(Console(record + " status"), "   logicaldrive " + std::to_string(number));
            EXPECT_NE(listed.find("): " + status), std::string::npos) << listed;
            sim_->clock().Advance(step);
            working = Poll(working, controller);
        }
        EXPECT_GE(polls, 3);
        EXPECT_TRUE(working.empty());
        EXPECT_EQ(LineFrom(Console(record), "         Status: "), degraded);
        const std::string printed = LineFrom(Console(ctrl + "ld all show"), row);
        EXPECT_NE(printed.find(", " + degraded + ")"), std::string::npos) << printed;
    }
};

TEST_F(DegradedWorkAtTheConsole, AnEncodeShowsItsFigureBesideTheVolumesState)
{
    std::string controller;
    ASSERT_NO_FATAL_FAILURE(StartDegradedWork("ctrl slot=6 ld 1 encode preservedata=yes forced", "1I:0:2", controller));
    // A plaintext volume answers no encode of its own: its work shows as
    // the transformation it is, as before it was degraded.
    ExpectTheConsoleFollowsThePage("6", controller, 1, "Transforming", 1000);
}

class DegradedMigrationAtTheConsole : public DegradedWorkAtTheConsole {
protected:
    DegradedMigrationAtTheConsole() { machine_ = "app/webui/tests/data/degraded_work.json"; }
};

TEST_F(DegradedMigrationAtTheConsole, AMigrationShowsItsFigureBesideTheVolumesState)
{
    ASSERT_TRUE(Rpc("SelectDevice", {controller_}).first) << error_;
    // Array B's volume is only degraded: no work of its own.
    const std::string other = LineFrom(Console("ctrl slot=1 ld 2 show"), "         Status: ");
    EXPECT_EQ(other, "Interim Recovery Mode");
    ExpectTheConsoleFollowsThePage("1", controller_, 1, "Transforming", 16000);
}

// Whether the page reads the controller after the console's line that
// fails the volume's last drive, as it does after any line that sent a
// change; a drive that fails by itself is found by the poll alone.
class FailedEncryptionWork : public DegradedEncryptionWork, public testing::WithParamInterface<bool> {};

struct FailingWork {
    const char* name;
    const char* line;
    int volume; // as the controller counts
    const char* drives[2]; // its array's, failed one after the other
    const char* sentence; // a word of the key of the volume's sentence; null: none
    const char* ended; // a line of the console's record once the work has ended
};

TEST_P(FailedEncryptionWork, EndsWithinOnePollOfTheFailure)
{
    const bool readAfterConsole = GetParam();
    const FailingWork works[] = {
        {"rekey", "ctrl slot=6 ld 3 rekey forced", 2, {"1I:0:4", "1I:0:3"}, "REKEY_RUNNING",
         "Encryption Rekey Running: False"},
        // Never encoded whole: it stays plaintext.
        {"encode", "ctrl slot=6 ld 1 encode preservedata=yes", 0, {"1I:0:2", "1I:0:1"}, nullptr, "Encryption: Off"},
    };
    const std::string controller = ControllerInSlot("6");
    ASSERT_FALSE(controller.empty());
    ASSERT_TRUE(Rpc("SelectDevice", {controller}).first) << error_;
    Console("ctrl slot=6 login user=crypto password=Crypto-Officer1!");
    // One after the other, each on an array of its own.
    for (const FailingWork& work : works) {
        SCOPED_TRACE(work.name);
        ASSERT_EQ(Console(work.line), "");
        const std::string volume = controller + ",LD:" + std::to_string(work.volume);
        const std::string record = "ctrl slot=6 ld " + std::to_string(work.volume + 1) + " show";
        const std::string row = "logicaldrive " + std::to_string(work.volume + 1) + " (100.0 GB, RAID 1, Failed)";
        auto fail = [&](const char* drive) {
            Console(std::string("ctrl slot=6 pd ") + drive + " modify disablepd forced");
        };

        // Degraded, it goes on.
        sim_->clock().Advance(3000);
        fail(work.drives[0]);
        ASSERT_TRUE(Rpc("RefreshDeviceDetails", {controller, "0"}).first) << error_;
        std::vector<std::string> working = Poll({}, controller);
        sim_->clock().Advance(3000);
        working = Poll(working, controller);
        ASSERT_EQ(working.size(), 1u);
        if (work.sentence != nullptr)
            ASSERT_TRUE(PaneSays(volume, work.sentence));

        // Failed, it ends: within one poll on the page, at once at the
        // console, and for good.
        fail(work.drives[1]);
        if (readAfterConsole)
            ASSERT_TRUE(Rpc("RefreshDeviceDetails", {controller, "0"}).first) << error_;
        EXPECT_TRUE(Poll(working, controller).empty());
        if (work.sentence != nullptr)
            EXPECT_FALSE(PaneSays(volume, work.sentence));
        for (const int seconds : {0, 70}) {
            sim_->clock().Advance(seconds * 1000);
            const std::string shown = Console(record);
            EXPECT_NE(shown.find("         Status: Failed\n"), std::string::npos) << seconds << " s\n" << shown;
            EXPECT_NE(shown.find("         " + std::string(work.ended) + "\n"), std::string::npos) << shown;
            EXPECT_NE(Console("ctrl slot=6 show config").find(row), std::string::npos) << seconds << " s";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PageReadsAfterTheConsoleOrNot, FailedEncryptionWork, testing::Bool());

} // namespace
} // namespace CliTest
