// Console lines through the executor's bridge on the default machine: the
// result codes, the interpreter's top-level lines and syntax errors, the
// prompts a command waits in, the file turn, a stop during a prompt, and the
// per-device operation base.
#include "app/cli/engine/CPerformOp.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/show/CLIPrinter.h"
#include "app/cli/tests/ExecutorFixture.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"

#include <chrono>
#include <future>

namespace CliTest {
namespace {

using VWDCML_PRIVATE::CLIPrinter;

// Compared byte for byte, blank lines included. The same block reappears as the tail of a longer
// output when a version line displaces a waiting command.
const std::string kVersionBlock = "\n   ARVOCLI Version: 2.40.13.0\n   DAVADOD Version: 8.4.13.0\n\n";
const std::string kInvalidCommand = "\nError: Invalid command. Type \"help\" for a list of valid commands.\n\n";

// The word is the parameter's name without its equals sign or value: "modify size=" and "create
// size=1 size=2" are both reported at "size".
std::string SyntaxError(const std::string& word)
{
    return "\nError: Syntax error at \"" + word + "\"\n\n";
}

// Test lines that stand for commands which ask the user.
bool PromptingCommands(const std::string& line, const CLIPrinter& printer)
{
    // One branch serves both lines and differs only in how often it asks. The second prompt lets
    // tests see what happens to a command that goes on asking after its first prompt was declined
    // or the executor was stopped.
    if (line == "testconfirm" || line == "testconfirmtwice") {
        // Printed before the prompt so that tests can see output split between turns: "asking"
        // comes with the waiting turn and is not repeated in the turn that carries the answer.
        printer.PrintLine("asking");
        for (int i = line == "testconfirm" ? 1 : 2; i > 0; --i)
            printer.PrintLine(VWDCML_PRIVATE::PromptUser("Delete everything?", true, nullptr) ? "confirmed"
                                                                                              : "declined");
        // True means the line was handled here. False, as at the end of this function, leaves it
        // to the interpreter, which is why "version" still works with this hook in place.
        return true;
    }
    if (line == "testask") {
        // A marker that survives only if the prompt leaves the string untouched, so an abort
        // prints "answer=none" while an answer replaces it.
        std::string answer = "none";
        // A text question returns false even when it is answered; the text itself comes back
        // through the pointer.
        EXPECT_FALSE(VWDCML_PRIVATE::PromptUser("What is the name of your first pet?", false, &answer));
        printer.PrintLine("answer=" + answer);
        return true;
    }
    if (line == "testpassword") {
        // The brackets make an empty password visible: an abort prints "password=[]".
        printer.PrintLine("password=[" + VWDCML_PRIVATE::ReadPassword("Enter the password: ") + "]");
        return true;
    }
    if (line == "testfile") {
        Common::OutputStream* stream = nullptr;
        int reason = 0;
        if (VWDCML_PRIVATE::RequestOutputFile("report.zip", &stream, &reason)) {
            // The length is passed explicitly and counts P, K, the two octal escapes and "zip",
            // which makes 7 bytes.
            stream->Write("PK\3\4zip", 7);
            printer.PrintLine("written");
        } else {
            // The number tells the failures apart: 4 for a name that was refused, 3 when the turn
            // is aborted with kFileOpenFailed.
            printer.PrintLine("reason=" + std::to_string(reason));
        }
        return true;
    }
    // Returning true does not make the turn a success. The printed error does the marking, so the
    // turn ends with result 3, or 4 while exit-on-error is set.
    if (line == "testfail") {
        printer.PrintError("It failed.");
        return true;
    }
    return false;
}

// Runs each test against a started executor with the prompting test lines installed. A test may
// replace that hook with its own, as the blink test does.
class Executor : public ExecutorFixture {
protected:
    void SetUp() override
    {
        ExecutorFixture::SetUp();
        StartExecutor();
        VWDCML_PRIVATE::SetCommandTurnHookForTests(PromptingCommands);
    }
};

TEST_F(Executor, TopLevelLinesAndTheirResults)
{
    // The result tells the caller what comes next: 0 done, 2 leave, 3 failed, and 5 to 8 for the
    // kinds of prompt. The return code is only the error flag, so a quit line has result 2 and
    // return code 0.
    struct Case {
        const char* line;
        int result;
        int returnCode;
        std::string output;
    } cases[] = {
        {"", 0, 0, ""},
        {" \t  ", 0, 0, ""},
        {"X", 2, 0, ""},
        {" quit ", 2, 0, ""},
        {"EXIT", 2, 0, ""},
        {"exit now", 3, 1, kInvalidCommand},
        {"version", 0, 0, kVersionBlock},
        {"version now", 3, 1, kInvalidCommand},
        {"ctrl slot=1", 3, 1, kInvalidCommand},
        {"ctrl slot=1 show modify", 3, 1, SyntaxError("modify")},
        {"ctrl slot=1 modify size=", 3, 1, SyntaxError("size")},
        {"ctrl slot=1 create size", 3, 1, SyntaxError("size")},
        {"ctrl slot=1 create nonsense=1", 3, 1, SyntaxError("nonsense")},
        {"ctrl slot=1 create size=1 size=2", 3, 1, SyntaxError("size")},
    };
    // All lines go through the same executor, so the ones after "quit" and "EXIT" also show that
    // result 2 does not itself stop it.
    for (const Case& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.result, c.result) << c.line;
        EXPECT_EQ(turn.returnCode, c.returnCode) << c.line;
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.prompt, "") << c.line;
    }
}

TEST_F(Executor, AWaitingCommandReportsItsOwnErrorFlagNotThePreviousTurns)
{
    // Leaves the error flag at 1, so the 0 expected from the waiting turn cannot be a leftover.
    EXPECT_EQ(Begin("ctrl slot=1 show modify").returnCode, 1);
    const Turn waiting = Begin("testconfirm");
    EXPECT_EQ(waiting.result, 6);
    EXPECT_EQ(waiting.returnCode, 0);
    const Turn done = Continue("y");
    EXPECT_EQ(done.result, 0);
    EXPECT_EQ(done.returnCode, 0);
}

TEST_F(Executor, RescanRediscoversEverythingAndAValueWithoutEqualsRunsNothing)
{
    // Cleared so that the size of 0 below counts only what the refused line sent.
    sim_->machine().Log().Clear();
    const Turn refused = Begin("rescan size");
    EXPECT_EQ(refused.output, SyntaxError("size"));
    EXPECT_EQ(refused.result, 3);
    EXPECT_EQ(sim_->machine().Log().Size(), 0u);

    // Past the hold-off between two top-level discoveries.
    sim_->clock().Advance(3000);
    const Turn rescan = Begin("ctrl all rescan");
    EXPECT_EQ(rescan.output, "");
    EXPECT_EQ(rescan.result, 0);
    EXPECT_GT(sim_->machine().Log().Bmic(0x11).size(), 0u);
}

TEST_F(Executor, CommandsWithoutTheirHandlersYetSayWhichOne)
{
    // The target resolves and the handler runs: it refuses a line that
    // names no parameter to change.
    const Turn modify = Begin("ctrl slot=1 modify forced");
    EXPECT_EQ(modify.output, "\nError: Invalid parameters.\n\n");
    EXPECT_EQ(modify.result, 3);
}

TEST_F(Executor, ExitOnErrorAffectsOnlyTheTurnThatFailedUnderIt)
{
    VWDCML_PRIVATE::SetExitOnErrorEnabled(true);
    EXPECT_EQ(Begin("testfail").result, 4);
    // Run while the setting is still on: a turn that succeeds keeps result 0.
    EXPECT_EQ(Begin("version").result, 0);
    VWDCML_PRIVATE::SetExitOnErrorEnabled(false);
    EXPECT_EQ(Begin("testfail").result, 3);
}

TEST_F(Executor, AConfirmationIsAYesOnlyForYOrYes)
{
    struct Case {
        const char* answer;
        const char* printed;
    } cases[] = {
        {"yes", "confirmed\n"}, {" Y ", "confirmed\n"}, {"YES", "confirmed\n"},
        {"n", "declined\n"},    {"sure", "declined\n"}, {"", "declined\n"},
    };
    // Every answer needs a fresh command, because the answer ends the one that was waiting. Blanks
    // and case are ignored, so " Y " confirms, while "sure" and an empty answer decline.
    for (const Case& c : cases) {
        const Turn waiting = Begin("testconfirm");
        EXPECT_EQ(waiting.result, 6);
        EXPECT_EQ(waiting.prompt, "Warning: Delete everything?");
        EXPECT_EQ(waiting.output, "asking\n");
        const Turn answered = Continue(c.answer);
        EXPECT_EQ(answered.result, 0) << c.answer;
        EXPECT_EQ(answered.output, c.printed) << c.answer;
        EXPECT_EQ(answered.prompt, "") << c.answer;
    }
}

TEST_F(Executor, AnAbortOrANewLineDeclinesTheWaitingCommand)
{
    EXPECT_EQ(Begin("testconfirm").result, 6);
    const Turn aborted = Abort(VWDCML_PRIVATE::kUserDeclined);
    EXPECT_EQ(aborted.output, "declined\n");
    EXPECT_EQ(aborted.returnCode, 0);

    // A new line declines the prompt and the command's next one without
    // waiting, then runs.
    EXPECT_EQ(Begin("testconfirmtwice").result, 6);
    // The version line declines the first prompt, the second is declined without a turn of its
    // own, and only then does the version block follow, all in one output.
    const Turn next = Begin("version");
    EXPECT_EQ(next.output, "declined\ndeclined\n" + kVersionBlock);
    EXPECT_EQ(next.result, 0);

    // An answer or an abort without a waiting prompt runs nothing.
    EXPECT_EQ(Continue("version").output, "");
    EXPECT_EQ(Abort(VWDCML_PRIVATE::kUserDeclined).output, "");
}

TEST_F(Executor, TextAndPasswordPrompts)
{
    const Turn question = Begin("testask");
    EXPECT_EQ(question.result, 7);
    EXPECT_EQ(question.prompt, "What is the name of your first pet?\nAnswer: ");
    // The answer keeps its capital letter, unlike a confirmation, where case does not matter.
    EXPECT_EQ(Continue("Rex").output, "answer=Rex\n");
    EXPECT_EQ(Begin("testask").result, 7);
    EXPECT_EQ(Abort(VWDCML_PRIVATE::kUserDeclined).output, "answer=none\n");

    const Turn password = Begin("testpassword");
    EXPECT_EQ(password.result, 8);
    EXPECT_EQ(password.prompt, "Enter the password: ");
    EXPECT_EQ(Continue("s3cret Pass").output, "password=[s3cret Pass]\n");
    // The bridge keeps no copy of a password.
    EXPECT_EQ(VWDCML_PRIVATE::GetCliBridgeState().commandText, "");
    EXPECT_EQ(Begin("testpassword").result, 8);
    EXPECT_EQ(Abort(VWDCML_PRIVATE::kOtherReason).output, "password=[]\n");
}

TEST_F(Executor, AFileTurnKeepsThePlainlyNamedFileForTheDownload)
{
    const Turn asked = Begin("testfile");
    EXPECT_EQ(asked.result, 5);
    EXPECT_EQ(asked.prompt, "report.zip");
    // The blanks around the name are dropped, so the file is kept as "r.zip". The suggested
    // "report.zip" is not used once a name is given.
    EXPECT_EQ(Continue(" r.zip ").output, "written\n");
    std::string name;
    std::string bytes;
    ASSERT_TRUE(VWDCML_PRIVATE::GetKeptCliFile(&name, &bytes));
    EXPECT_EQ(name, "r.zip");
    EXPECT_EQ(bytes, std::string("PK\3\4zip", 7));

    // Covers an empty name, dot names, both kinds of slash, a drive prefix and a control
    // character. Each refusal ends its command, so the loop begins a new one every time.
    for (const char* refused : {"../x", "", "/", "\\", "..", "a/b.zip", "c:\\x.zip", "a\x01.zip"}) {
        EXPECT_EQ(Begin("testfile").result, 5);
        EXPECT_EQ(Continue(refused).output, "reason=4\n") << refused;
    }
    EXPECT_EQ(Begin("testfile").result, 5);
    EXPECT_EQ(Abort(VWDCML_PRIVATE::kFileOpenFailed).output, "reason=3\n");
    // A refused name leaves the kept file alone.
    ASSERT_TRUE(VWDCML_PRIVATE::GetKeptCliFile(&name, &bytes));
    EXPECT_EQ(name, "r.zip");
}

TEST_F(Executor, AStopDuringAPromptEndsTheCommandAndTheThreadAtOnce)
{
    EXPECT_EQ(Begin("testconfirmtwice").result, 6);
    // The stop runs on its own thread so that one which hangs on the prompt shows up as a failed
    // wait instead of blocking the test here. The command would ask a second time, and that prompt
    // must not wait either.
    auto stopped = std::async(std::launch::async, VWDCML_PRIVATE::StopCliExecutor);
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_FALSE(VWDCML_PRIVATE::CanRunCommandTurns());
}

// Lights a drive's identification LED through the device operation the
// base then executes.
class BlinkOp : public VWDCML_PRIVATE::CPerformOp {
public:
    using CPerformOp::CPerformOp;
    // Returning true with the operation filled in has the base execute it; returning false, as
    // DoneOp does, leaves nothing to execute.
    bool Perform(Common::shared_ptr<Core::Device> device, Core::DeviceOperationPtr& operation) override
    {
        // The result is used straight away, so the test first asserts that the drive offers this
        // operation.
        operation = device->GetOperation("OPERATION_WRITE_DEVICE_BLINK");
        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_BLINK_INTERVAL",
                               Core::AttributeValue("3600"));
        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_CONCATENATE",
                               Core::AttributeValue("ATTR_VALUE_CONCATENATE_FALSE"));
        return true;
    }
};

// Prints and asks for nothing more.
class DoneOp : public VWDCML_PRIVATE::CPerformOp {
public:
    using CPerformOp::CPerformOp;
    bool Perform(Common::shared_ptr<Core::Device>, Core::DeviceOperationPtr&) override
    {
        printer_.PrintLine("done");
        return false;
    }
};

TEST_F(Executor, APerformedOperationReachesTheControllerOnceAndAFailureIsReported)
{
    RecordWholeTree();
    const Core::DeviceList drives = Find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    // Must stop the test on an empty list, since the next line dereferences its first element.
    ASSERT_FALSE(drives.IsEmpty());
    const Core::DevicePtr drive = *drives.begin();
    ASSERT_TRUE(drive->HasOperation("OPERATION_WRITE_DEVICE_BLINK"));
    // Replaces the fixture's hook and claims every line, so nothing reaches the interpreter. It
    // holds the drive by reference and may therefore run only while this test's body is active.
    VWDCML_PRIVATE::SetCommandTurnHookForTests([&](const std::string& line, const CLIPrinter& printer) {
        if (line == "testdone")
            DoneOp(printer).RunOn(drive);
        else
            BlinkOp(printer).RunOnTarget(VWDCML_PRIVATE::TargetDevice(drive, false));
        return true;
    });
    sim_->machine().Log().Clear();
    const Turn done = Begin("testdone");
    EXPECT_EQ(done.output, "done\n");
    // Perform returned false, so the text was printed but no command went to the controller.
    EXPECT_EQ(sim_->machine().Log().Size(), 0u);

    const Turn lit = Begin("testblink");
    EXPECT_EQ(lit.output, "");
    EXPECT_EQ(lit.result, 0);
    EXPECT_EQ(sim_->machine().Log().Bmic(0x16).size(), 1u);

    // Makes the blink command fail in the simulated machine, so the same line that succeeded above
    // now ends in the base's error report.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x16, ""), Sim::Fault::CommandStatus(4));
    const Turn failed = Begin("testblink");
    // A word that begins right at column 79 leaves the blank before it on
    // the full line.
    EXPECT_EQ(failed.output, "\nError: This command did not complete properly. Please check your configuration \n"
                             "       for possible hardware or configuration problems. Use the \"show\" command \n"
                             "       on devices to show additional details about the configuration.\n\n");
    EXPECT_EQ(failed.result, 3);
}

} // namespace
} // namespace CliTest
