#include "app/cli/engine/CImplicitTarget.h"

#include "app/cli/engine/CommandUtilities.h"
#include "app/cli/grammar/CommandGrammar.h"
#include "app/cli/targets/TargetWords.h"
#include "app/client/HttpText.h"
#include "common/SecureZero.h"

namespace VWDCML_PRIVATE {

namespace {

const char kSetTarget[] = "set target ";

// An empty line, "   name=value" and an empty line.
void PrintSetting(const CLIPrinter& printer, const char* format, const char* value)
{
    char text[80];
    FormatInto80(text, format, value);
    printer.PrintLine();
    printer.PrintLine(text);
    printer.PrintLine();
}

} // namespace

CImplicitTarget::~CImplicitTarget()
{
    if (!text_.empty()) {
        target_.AcquireControllerLocks();
        target_.ReleaseControllerLocks();
    }
}

std::string CImplicitTarget::ApplyToCommandLine(const std::string& commandLine, bool* physicalView, bool* exitOnError)
{
    // Every handler sees the line: one line may set several of them.
    bool targetHandled = SetTarget(commandLine);
    targetHandled = ClearTarget(commandLine) || targetHandled;
    targetHandled = ShowTarget(commandLine) || targetHandled;
    bool displayHandled = ShowView(commandLine, *physicalView);
    displayHandled = ShowExitOnError(commandLine, *exitOnError) || displayHandled;
    if (displayHandled || targetHandled)
        return std::string();
    return NeedsImplicitTarget(commandLine) ? text_ + " " + commandLine : commandLine;
}

bool CImplicitTarget::SetTarget(const std::string& line)
{
    // Only as the line's first two words: a label may hold the phrase.
    if (line.rfind(kSetTarget, 0) != 0)
        return false;
    const std::string text = line.substr(sizeof(kSetTarget) - 1);
    target_.Prepare(text, true);
    target_.Printer().Disable();
    target_.Parse(std::string());
    target_.Printer().Enable();
    TargetDeviceList devices;
    target_.AppendDevices(devices);
    const bool syntaxHolds = target_.CheckControllerSyntax(SplitCommandLine(text, false, ' '));
    // A controller that is not there is said as such where no target was
    // set; a lock held elsewhere is the other reason a named controller
    // yields nothing.
    const std::string& undetected = target_.UndetectedSelector();
    if (!devices.IsEmpty() && syntaxHolds) {
        printer_.PrintLine("\n   \"" + text + "\"\n");
        text_ = text;
    } else if (!text_.empty()) {
        printer_.PrintLine("   The target was not changed. Current target: \"" + text_ + "\"\n");
    } else if (!undetected.empty()) {
        printer_.Print("   The target was not set. The controller identified by \"" + undetected +
                       "\" was not detected.\n\n");
    } else {
        printer_.Print("   The target was not set. The controller may be locked for configuration by another "
                       "application.\n\n");
    }
    return true;
}

bool CImplicitTarget::ClearTarget(const std::string& line)
{
    if (!HoldsWordPhrase(line, "clear target"))
        return false;
    if (!text_.empty()) {
        target_.AcquireControllerLocks();
        target_.ReleaseControllerLocks();
    }
    text_.clear();
    printer_.Print("\n   Target Cleared.\n\n");
    return true;
}

bool CImplicitTarget::ShowTarget(const std::string& line) const
{
    if (!HoldsWordPhrase(line, "show target") && line != "target")
        return false;
    const std::vector<std::string> fields = VWDCLIENT_PRIVATE::SplitString(line, " ");
    if (fields.empty() || fields.back() != "target")
        return false;
    if (!text_.empty())
        printer_.PrintLine("\n   " + text_ + "\n");
    else
        printer_.Print("\n   Target not set.\n\n");
    return true;
}

bool CImplicitTarget::ShowView(const std::string& line, bool physicalView) const
{
    if (!HoldsWordPhrase(line, "show view"))
        return false;
    PrintSetting(printer_, "   view=%s", physicalView ? "physical" : "logical");
    return true;
}

bool CImplicitTarget::ShowExitOnError(const std::string& line, bool exitOnError) const
{
    if (!HoldsWordPhrase(line, "show exitonerror") && !HoldsWordPhrase(line, "show eoe"))
        return false;
    PrintSetting(printer_, "   exitonerror=%s", exitOnError ? "enabled" : "disabled");
    return true;
}

bool NeedsImplicitTarget(const std::string& line)
{
    // Only the first word counts. A first word longer than the head is no
    // command word and not "controller" even when cut short, so the head
    // answers as the whole line would.
    constexpr std::size_t kHeadBytes = 1024;
    std::string head = line.substr(0, kHeadBytes);
    std::vector<std::string> words = SplitCommandLine(head, false, ' ');
    Common::SecureClear(head);
    const bool needed = words.empty() || IsCommandWord(words.front()) || words.front() != "controller";
    WipeWords(words);
    return needed;
}

} // namespace VWDCML_PRIVATE
