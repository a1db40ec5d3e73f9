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
    // The error printed before the first turn ends a command that ends at a
    // refusal: it has been said, and nothing was tried.
    if (IsExitRequested() || !target || (failedBefore_ && afterRefusal_ == AfterRefusal::End))
        return;
    const std::string name = HasSeveralTargets() ? GetCLIDeviceName(target, 0) : std::string();
    if (ended_) {
        if (!name.empty())
            untried_.push_back(name);
        return;
    }
    ClearCommandErrorFlag();
    SetErrorSubject(name);
    passedOver_ = false;
    const bool changed = work();
    SetErrorSubject({});
    if (!IsCommandErrorFree()) {
        refused_ = true;
        ended_ = afterRefusal_ == AfterRefusal::End && !passedOver_;
    } else if (changed && !name.empty()) {
        done_.push_back(name);
    }
    if (refused_ || failedBefore_)
        SetCommandErrorFlag();
}

void TargetAnswers::Finish()
{
    if (finished_)
        return;
    finished_ = true;
    if (!refused_ || (done_.empty() && untried_.empty()))
        return;
    // Set apart from the last refusal's reason, which it might seem to
    // continue.
    printer_.PrintLine();
    for (const std::string& name : done_)
        printer_.PrintLine(name + ": " + doneText_);
    for (const std::string& name : untried_)
        printer_.PrintLine(name + ": Not changed. The command ended at the error above.");
}

void NameTargetOfAnswer(const CLIPrinter& printer, const Core::DevicePtr& target)
{
    if (target && HasSeveralTargets())
        printer.PrintLine(GetCLIDeviceName(target, 0) + ":");
}

} // namespace VWDCML_PRIVATE
