#include "app/cli/engine/TargetAnswers.h"

#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/show/CommandFlags.h"

namespace VWDCML_PRIVATE {

TargetAnswers::TargetAnswers(const CLIPrinter& printer, AfterRefusal afterRefusal, std::string doneText)
    : printer_(printer), doneText_(std::move(doneText)), afterRefusal_(afterRefusal),
      failedBefore_(!IsCommandErrorFree())
{
}

TargetAnswers::~TargetAnswers()
{
    Finish();
}

void TargetAnswers::Run(const Core::DevicePtr& target, const std::function<bool()>& work)
{
    if (!target)
        return;
    const std::string name = HasSeveralTargets() ? GetCLIDeviceName(target, 0) : std::string();
    // The error printed before the first turn ends a command that ends at a
    // refusal: it has been said, and nothing is tried. Exit-on-error ends
    // any command at its first error. Either way the targets left are kept
    // for Finish to name.
    if (ended_ || IsExitRequested() || (failedBefore_ && afterRefusal_ == AfterRefusal::End)) {
        if (!name.empty())
            untried_.push_back(name);
        return;
    }
    ClearCommandErrorFlag();
    SetErrorSubject(name);
    passedOver_ = false;
    declined_ = false;
    const bool changed = work();
    SetErrorSubject({});
    if (!IsCommandErrorFree()) {
        refused_ = true;
        ended_ = afterRefusal_ == AfterRefusal::End && !passedOver_;
    } else if (declined_) {
        ended_ = true;
        endedAtQuestion_ = true;
        if (!name.empty())
            untried_.push_back(name);
    } else if (changed && !name.empty()) {
        done_.push_back(name);
    }
    if (refused_ || failedBefore_)
        SetCommandErrorFlag();
}

void TargetAnswers::NoteLeftOut(const Core::DevicePtr& target, const std::string& reason)
{
    if (target && HasSeveralTargets())
        leftOut_.push_back(GetCLIDeviceName(target, 0) + ": " + reason);
}

void TargetAnswers::Finish()
{
    if (finished_)
        return;
    finished_ = true;
    // A question declined before any target changed leaves everything as
    // it was; the command ends in silence then, as with one target.
    const bool tell = !query_ && (refused_ || (endedAtQuestion_ && !done_.empty()));
    if (!tell || (done_.empty() && leftOut_.empty() && untried_.empty()))
        return;
    // Set apart from the last refusal's reason, which it might seem to
    // continue.
    printer_.PrintLine();
    for (const std::string& name : done_)
        printer_.PrintLine(name + ": " + doneText_);
    for (const std::string& line : leftOut_)
        printer_.PrintLine(line);
    const char* const end = endedAtQuestion_ ? "Not changed. The command ended at the question above."
                                             : "Not changed. The command ended at the error above.";
    for (const std::string& name : untried_)
        printer_.PrintLine(name + ": " + end);
}

void NameTargetOfAnswer(const CLIPrinter& printer, const Core::DevicePtr& target)
{
    if (target && HasSeveralTargets())
        printer.PrintLine(GetCLIDeviceName(target, 0) + ":");
}

} // namespace VWDCML_PRIVATE
