#pragma once
// A command on several targets answers for each of them by name. Each
// target's turn starts with a clean error flag, so one refusal neither keeps
// the next target from its turn nor is mistaken for its refusal, and every
// error printed during the turn begins with the target's name. When a target
// was refused, the targets that took the change are named after the last
// turn: a failed result never hides a change a device took. A command whose
// targets are tried only until one is refused names the targets it left
// untouched as well, and tries none when an error was printed before its
// first turn. With one target nothing is added to what the command prints.
#include "app/cli/show/CLIPrinter.h"
#include "devicemodel/core/Device.h"

#include <functional>
#include <string>
#include <vector>

namespace VWDCML_PRIVATE {

class TargetAnswers {
public:
    // Whether the targets after a refused one still get their turn.
    enum class AfterRefusal { GoOn, End };
    // `doneText` follows the name of a target that took the change ("Done.").
    TargetAnswers(const CLIPrinter& printer, AfterRefusal afterRefusal, std::string doneText = "Done.");
    ~TargetAnswers();
    TargetAnswers(const TargetAnswers&) = delete;
    TargetAnswers& operator=(const TargetAnswers&) = delete;

    // One target's turn: `work` answers whether the device took a change. A
    // turn that printed an error counts as refused, whatever `work` answers.
    // No turn runs once an error asked the command to end (exit-on-error).
    void Run(const Core::DevicePtr& target, const std::function<bool()>& work);
    // Called during a turn whose refusal concerns its target alone (it lacks
    // what the command needs): the next targets get their turn even where a
    // refusal ends the command.
    void PassOver() { passedOver_ = true; }
    // Names the targets that took the change, and those left untried, when
    // another was refused.
    // Called by the destructor when not before.
    void Finish();

private:
    CLIPrinter printer_;
    std::string doneText_;
    AfterRefusal afterRefusal_;
    std::vector<std::string> done_;
    std::vector<std::string> untried_;
    bool failedBefore_ = false;
    bool refused_ = false;
    bool ended_ = false;
    bool passedOver_ = false;
    bool finished_ = false;
};

// Before a target's answer to a query: its name as a heading, when the
// command has several targets, so that each list says whose it is.
void NameTargetOfAnswer(const CLIPrinter& printer, const Core::DevicePtr& target);

} // namespace VWDCML_PRIVATE
