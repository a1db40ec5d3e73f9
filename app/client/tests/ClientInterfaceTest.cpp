// Start-up, settings, the web root, path texts, waiting for the exit and the
// console report functions.
#include "app/client/ClientInterface.h"
#include "app/client/ClientSettings.h"
#include "app/client/PathHelpers.h"
#include "app/client/StartupHooks.h"
#include "app/client/ThreadHelpers.h"
#include "app/client/WebRoot.h"
#include "app/reports/ReportGlobals.h"
#include "app/reports/ReportJob.h"
#include "common/Clock.h"
#include "common/TextConversion.h"
#include "common/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace VWDCLIENT_PRIVATE;

// Each row holds a path and the result expected from each of the five helpers. PathDirectory keeps
// the last separator and ParentDirectory drops it. The dot in "/a.b/readme" belongs to the folder,
// so that path has no extension, and "page.min.js" is split at its last dot only. Without a
// separator, as in "plain.txt", the file name and stem are empty and the parent is the path
// itself.
TEST(PathHelpers, TakePathsApart)
{
    struct Case {
        const char* path;
        const char* directory;
        const char* extension;
        const char* fileName;
        const char* stem;
        const char* parent;
    } cases[] = {
        {"/web/VWD1/page.min.js", "/web/VWD1/", ".js", "page.min.js", "page.min", "/web/VWD1"},
        {"C:\\web\\page.htm", "C:\\web\\", ".htm", "page.htm", "page", "C:\\web"},
        {"/a.b/readme", "/a.b/", "", "readme", "readme", "/a.b"},
        {"/folder/", "/folder/", "", "", "", "/folder"},
        {"plain.txt", "", ".txt", "", "", "plain.txt"},
        {"a\\b/c.d", "a\\b/", ".d", "c.d", "c", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathDirectory(c.path), c.directory);
        EXPECT_EQ(PathExtension(c.path), c.extension);
        EXPECT_EQ(PathFileName(c.path), c.fileName);
        EXPECT_EQ(PathStem(c.path), c.stem);
        EXPECT_EQ(ParentDirectory(c.path), c.parent);
    }
    // Separators of both kinds go, and a path made only of them becomes empty rather than staying
    // a root.
    EXPECT_EQ(StripTrailingSeparators("/web/\\//"), "/web");
    EXPECT_EQ(StripTrailingSeparators("//"), "");
    EXPECT_EQ(ToBackslashPath("/a/b"), "\\a\\b");
}

// Sets an environment variable for one scope and then puts back what was there. It keeps the
// caller's name pointer, not a copy, so the name must outlive the object; the tests pass literals.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        const char* old = std::getenv(name);
        // An unset variable and an empty one are told apart, so that the destructor removes the
        // first and restores the second.
        hadValue_ = old != nullptr;
        // The old value is copied before setenv, which may invalidate the text getenv returned.
        if (hadValue_)
            old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnvironment()
    {
        if (hadValue_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    bool hadValue_;
    std::string old_;
};

TEST(WebRoot, FromTheVariableOrBesideTheProgram)
{
    {
        // The inner scope ends this setting before the next one begins. The two trailing
        // separators are stripped once, so a sub path gets exactly one separator whether or not it
        // starts with its own.
        ScopedEnvironment variable("ARVO_HTML_PATH", "/srv/html//");
        EXPECT_EQ(ResolveHtmlRoot("arvo", ""), "/srv/html");
        EXPECT_EQ(ResolveHtmlRoot("ris", "strings/x.json"), "/srv/html/strings/x.json");
        EXPECT_EQ(ResolveHtmlRoot("ris", "/x"), "/srv/html/x");
    }
    // An empty value counts as unset, which leads to the folders derived from the program's path.
    ScopedEnvironment empty("ARVO_HTML_PATH", "");
    const std::string programFolder = ParentDirectory(Common::GetModulePath());
    const std::string beside = ParentDirectory(programFolder) + "/HTML/VWD1";
    // Repeats the four steps of ResolveHtmlRoot, starting from the program's folder and not from
    // the program file.
    std::string top = programFolder;
    for (int i = 0; i < 4; ++i)
        top = ParentDirectory(top);
    // The development tree's folder when none lies beside the program.
    EXPECT_EQ(ResolveHtmlRoot("arvo", ""), std::filesystem::is_directory(beside)
                                               ? beside
                                               : top + "/projects/HTML/VWD1");
    // An unknown application has an empty folder name, so the root ends in a bare separator
    // whichever of the two places is chosen.
    EXPECT_TRUE(ResolveHtmlRoot("other", "").ends_with("/HTML/"));
}

TEST(WebRoot, FileExistsOnlyForFiles)
{
    const auto folder = std::filesystem::temp_directory_path() / "vw-client-exists";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "f.txt") << "x";
    EXPECT_TRUE(FileExists((folder / "f.txt").string()));
    EXPECT_FALSE(FileExists(folder.string()));
    EXPECT_FALSE(FileExists((folder / "none").string()));
    std::filesystem::remove_all(folder);
}

class Initialization : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The hooks outlive a test and hold lambdas that capture its local variables by reference,
        // so they must be cleared before another test can call them.
        ResetStartupHooks();
        ResetSettingsForTests();
        VWDRPL_PRIVATE::ResetReportJobForTests();
        VWDRPL_PRIVATE::ResetReportGlobalsForTests();
    }
};

// The hooks append to one string, so a single comparison catches a missing call, an extra call and
// a wrong order.
TEST_F(Initialization, ArvoStoresItsSettingsAndCallsItsPieces)
{
    std::string calls;
    StartupHooks& hooks = GetStartupHooks();
    // Only the fourth argument of Initialize is true among its flags, and it has to arrive here as
    // the third.
    hooks.registerOPLOperations = [&](const std::string& name, bool, bool offline, bool) {
        calls += "register(" + name + (offline ? ",offline" : "") + ")";
    };
    hooks.isUserAdmin = [&] {
        calls += "admin?";
        return false;
    };
    hooks.loadBaseStringTable = [&] { calls += "strings"; };
    hooks.shutdownOPL = [&] { calls += "shutdown"; };
    hooks.stopCliExecutor = [&] { calls += "stop"; };
    VWDCLIENT::Initialize("arvo", "/srv/web//", "", true, "de", "/tmp/updates.csv", false);
    EXPECT_EQ(calls, "register(arvo,offline)admin?strings");
    EXPECT_EQ(Settings().webRoot, "/srv/web");
    EXPECT_EQ(Settings().language, "de");
    EXPECT_EQ(Settings().updatesFile, "/tmp/updates.csv");
    EXPECT_GT(GetLastRequestTime(), 0);
    // Cleared so that the next comparison sees only what Uninitialize calls: the executor is
    // stopped before the shutdown.
    calls.clear();
    VWDCLIENT::Uninitialize();
    EXPECT_EQ(calls, "stopshutdown");
}

TEST_F(Initialization, AnAdministratorGetsTheExecutor)
{
    class Executor : public VWDCOMMON::SynchronousProcess {
    public:
        void Run() override
        {
            // Each pass signals ready again on entering WaitForNextJob, after the turn before it
            // has been counted.
            while (WaitForNextJob())
                ++turns;
        }
        std::atomic<int> turns{0};
    } executor;
    StartupHooks& hooks = GetStartupHooks();
    hooks.isUserAdmin = [] { return true; };
    hooks.prepareCliExecutor = [&](const std::string& name, bool) {
        EXPECT_EQ(name, "arvo");
        return &executor;
    };
    VWDCLIENT::Initialize("arvo", "", "", false, "en", "", false);
    // Initialize returned once the worker was ready: hand it one job, then stop it.
    executor.Events().next.Set();
    // The worker sets ready only after it has counted the turn, so the count read next is already
    // final.
    VWDCOMMON::WaitForCliExecutorReady(executor);
    EXPECT_EQ(executor.turns, 1);
    // The flag goes first, because the worker reads it as soon as next wakes it; in the other
    // order it could count one more turn.
    executor.Events().keepRunning = false;
    executor.Events().next.Set();
    // The executor is a local object, so its thread must have ended before the test returns.
    Common::Synchronization::JoinThread(executor.Events().thread);
}

// With a forward target, start-up keeps the target but leaves the language at "en" despite the
// "ja" passed, and registers nothing. An application such as "console" keeps only its name: web
// root, target and request time stay empty or zero, and Uninitialize does not reach the shutdown
// hook.
TEST_F(Initialization, ForwardingAndOtherApplicationsStopEarly)
{
    bool registered = false;
    GetStartupHooks().registerOPLOperations = [&](const std::string&, bool, bool, bool) { registered = true; };
    VWDCLIENT::Initialize("arvo", "/srv", "host:8080", false, "ja", "u.csv", false);
    EXPECT_EQ(Settings().forwardTarget, "host:8080");
    EXPECT_EQ(Settings().language, "en");
    EXPECT_FALSE(registered);

    // Without this reset the target and web root of the first call could be mistaken for results
    // of the second.
    ResetSettingsForTests();
    VWDCLIENT::Initialize("console", "/srv", "host:1", false, "ja", "", false);
    EXPECT_EQ(Settings().applicationName, "console");
    EXPECT_EQ(Settings().webRoot, "");
    EXPECT_EQ(Settings().forwardTarget, "");
    EXPECT_EQ(GetLastRequestTime(), 0);
    bool shutdown = false;
    GetStartupHooks().shutdownOPL = [&] { shutdown = true; };
    VWDCLIENT::Uninitialize();
    EXPECT_FALSE(shutdown);
    EXPECT_EQ(GetLibraryVersionText(), "2.40.13.0");
}

// Runs WaitForExitCommand on a thread of its own.
class ExitWaiter {
public:
    explicit ExitWaiter(int minutes) : thread_([this, minutes] {
        VWDCLIENT::WaitForExitCommand(minutes);
        done = true;
    })
    {
    }
    // Joining blocks until the wait has ended, so a test has to let the exit through before its
    // waiter goes out of scope, or it hangs.
    ~ExitWaiter() { thread_.join(); }
    // Done within the (real) time.
    bool DoneWithin(int milliseconds)
    {
        // Polls in steps of 10 real milliseconds and returns early once done. A false answer
        // therefore costs the whole time, which is why the checks that expect one use short
        // limits.
        for (int waited = 0; waited < milliseconds && !done; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done;
    }
    // Declared before thread_, so it is initialized before the thread that writes it can start.
    std::atomic<bool> done{false};

private:
    std::thread thread_;
};

// A fake clock whose pauses wait until the test lets them pass, so the test
// can act inside the pause that follows an exit signal.
class GatedClock : public Common::FakeClock {
public:
    void Sleep(std::uint32_t milliseconds) override
    {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ++sleeping_;
            // Sleepers and AwaitSleeper share one condition variable, so every change wakes all of
            // them and each tests its own condition.
            changed_.notify_all();
            changed_.wait(lock, [this] { return passes_ > 0; });
            // Each pause uses up one pass. As passes are counted, one given before the pause
            // begins is not lost.
            --passes_;
            --sleeping_;
        }
        // The base call comes after the lock is released, so it cannot hold up AwaitSleeper or
        // Pass.
        FakeClock::Sleep(milliseconds);
    }
    // Waits until a pause has begun.
    void AwaitSleeper()
    {
        // The count drops only when the sleeper has taken its pass. Right after Pass this may
        // still see the old pause, so the tests call DoneWithin in between.
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return sleeping_ > 0; });
    }
    void Pass()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++passes_;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int sleeping_ = 0;
    int passes_ = 0;
};

class ExitCommand : public ::testing::Test {
protected:
    void SetUp() override { SetLastRequestTime(Common::time::Now()); }
    void TearDown() override { ResetSettingsForTests(); }
    // Moves the fake clock in steps, so each idle check sees the time pass.
    void Advance(std::uint64_t seconds, std::uint64_t step = 10)
    {
        // Moves in whole steps: 7200 seconds in steps of 600 make 12 moves. The short real pause
        // after each one gives the waiting thread a chance to run.
        for (std::uint64_t i = 0; i < seconds; i += step) {
            clock_.Advance(step * 1000);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    GatedClock clock_;
    // Declared after clock_, so it is destroyed first and never refers to a clock that is gone.
    // Both exist before SetUp takes the request time.
    Common::ScopedClock scoped_{clock_};
};

TEST_F(ExitCommand, OneMinuteEndsAfterAnIdleMinute)
{
    ExitWaiter waiter(1);
    // 50 idle seconds are below the limit of one minute; the 20 that follow make 70 and pass it.
    Advance(50);
    EXPECT_FALSE(waiter.DoneWithin(200));
    Advance(20);
    EXPECT_TRUE(waiter.DoneWithin(3000));
}

TEST_F(ExitCommand, WithoutALimitOnlyTheExitEnds)
{
    // One value above an hour, one negative and zero all mean no limit, so two idle hours must not
    // end the wait.
    for (int minutes : {61, -1, 0}) {
        SCOPED_TRACE(minutes);
        ExitWaiter waiter(minutes);
        Advance(7200, 600);
        EXPECT_FALSE(waiter.DoneWithin(100));
        // A request within the pause after the signal cancels the exit.
        SignalExitEvent();
        clock_.AwaitSleeper();
        ResetExitEvent();
        clock_.Pass();
        EXPECT_FALSE(waiter.DoneWithin(100));
        SignalExitEvent();
        clock_.AwaitSleeper();
        clock_.Pass();
        EXPECT_TRUE(waiter.DoneWithin(3000));
    }
}

// A page reloaded twice in a row: the second reload's exit comes within the
// pause after the first's, once the first was cancelled. It has a whole pause
// of its own, which its page's first request may still cancel.
TEST_F(ExitCommand, AnExitAskedWithinThePauseOfTheOneBeforeHasAPauseOfItsOwn)
{
    ExitWaiter waiter(0);
    SignalExitEvent();
    clock_.AwaitSleeper();
    ResetExitEvent();
    SignalExitEvent();
    // The event is set again by now, although the exit that began this pause was cancelled. A
    // check of the event alone would end the wait here.
    clock_.Pass();
    // Ended here, the waiter would never take another pause.
    ASSERT_FALSE(waiter.DoneWithin(100));
    // Returning from this call shows that the second exit has begun a pause of its own, which the
    // reset then cancels.
    clock_.AwaitSleeper();
    ResetExitEvent();
    clock_.Pass();
    EXPECT_FALSE(waiter.DoneWithin(100));
    // Left alone, the exit ends it after its pause.
    SignalExitEvent();
    clock_.AwaitSleeper();
    clock_.Pass();
    EXPECT_TRUE(waiter.DoneWithin(3000));
}

// The start URL is out before the waiting thread runs: an exit asked for
// before the wait begins is not lost, and a request after it still cancels it.
TEST_F(ExitCommand, AnExitAskedBeforeTheWaitBeginsEndsIt)
{
    SignalExitEvent();
    // The reset takes back the early signal, so the first waiter finds nothing pending and keeps
    // waiting.
    ResetExitEvent();
    {
        ExitWaiter waiter(0);
        EXPECT_FALSE(waiter.DoneWithin(100));
        SignalExitEvent();
        clock_.AwaitSleeper();
        clock_.Pass();
        EXPECT_TRUE(waiter.DoneWithin(3000));
    }
    // This signal is left standing, so the second waiter goes into its pause without another one.
    // The first waiter was joined at the end of its block and cannot take the signal instead.
    SignalExitEvent();
    ExitWaiter waiter(0);
    clock_.AwaitSleeper();
    clock_.Pass();
    EXPECT_TRUE(waiter.DoneWithin(3000));
}

TEST(ConsoleReports, PadsLinesAndReportsFailures)
{
    ResetSettingsForTests();
    testing::internal::CaptureStdout();
    PadReportLine(std::string(30, 'x'));
    PadReportLine("abcd");
    PadReportLine("");
    // The second line is padded with 26 spaces to 30 columns, enough to cover the 30 characters
    // before it; the empty text prints nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\r" + std::string(30, 'x') + "\rabcd" + std::string(26, ' '));

    Common::FakeClock clock;
    Common::ScopedClock scoped(clock);
    const std::string badPath = "/nonexistent-folder/report.zip";
    testing::internal::CaptureStdout();
    // A path that cannot be created gives 1 from both functions, each with its own message.
    EXPECT_EQ(VWDCLIENT::CollectControllerLogs(badPath.c_str()), 1);
    EXPECT_EQ(VWDCLIENT::RunDiagnosticReport(0, false, badPath.c_str(), false), 1);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Error: Unable to create output file at the location provided.\n"), std::string::npos);
    EXPECT_NE(printed.find("Error: Unable to open " + badPath + "\n"), std::string::npos);

    ResetSettingsForTests();
    const auto path = std::filesystem::temp_directory_path() / "vw-client-logs.zip";
    testing::internal::CaptureStdout();
    // The file can be created this time but no logs are obtained, which gives 2 and so differs
    // from a bad path.
    EXPECT_EQ(VWDCLIENT::CollectControllerLogs(path.c_str()), 2);
    EXPECT_EQ(VWDCLIENT::RunDiagnosticReport(1, true, "", true), 0);
    const std::string more = testing::internal::GetCapturedStdout();
    EXPECT_NE(more.find("Error: Unable to obtain the logs.\n"), std::string::npos);
    // Progress lines may come between, as the job runs on its own thread.
    const std::size_t function = more.find("Function: Create the SSD Wear Report\n");
    EXPECT_NE(function, std::string::npos) << more;
    // The search starts at the function's line, so a "Done" printed earlier does not count.
    EXPECT_NE(more.find("\rDone", function), std::string::npos) << more;
    std::filesystem::remove(path);
    ResetSettingsForTests();
}

} // namespace
