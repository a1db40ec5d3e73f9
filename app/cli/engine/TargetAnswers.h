#pragma once
// A command on several targets answers for each of them by name. Each
// target's turn starts with a clean error flag, so one refusal neither keeps
// the next target from its turn nor is mistaken for its refusal, and every
// error printed during the turn begins with the target's name. When a target
// was refused, the targets that took the change are named after the last
// turn: a failed result never hides a change a device took. A command whose
// targets are tried only until one is refused names the targets it left
// untouched as well, and tries none when an error was printed before its
// first turn. A declined question that ends the command after some target
// took the change names them the same way, so that a "no" is never read as
// "nothing changed". With one target nothing is added to what the command
// prints.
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
    // Once an error asked the command to end (exit-on-error), the remaining
    // targets are named as untried instead.
    void Run(const Core::DevicePtr& target, const std::function<bool()>& work);
    // Called during a turn whose refusal concerns its target alone (it lacks
    // what the command needs): the next targets get their turn even where a
    // refusal ends the command.
    void PassOver() { passedOver_ = true; }
    // Called during a turn whose question the user declined, which ends the
    // command: this target and the ones after it are not changed.
    void EndAtQuestion() { declined_ = true; }
    // A command that checks its targets before the loop: a target its checks
    // refused, in a message that names it, counts as a refused turn.
    void NoteRefusedBefore() { refused_ = true; }
    // A target the checks before the loop left out for a reason that no
    // message named (a declined question): named with `reason` beside the
    // others when they are named.
    void NoteLeftOut(const Core::DevicePtr& target, const std::string& reason);
    // The command only asks ("?"): it changes nothing, so no target is
    // named as unchanged or left; an error still ends it where it would.
    void AnswerQuery() { query_ = true; }
    // Names the targets that took the change, and those left untried, when
    // another was refused or a question ended the command after a change.
    // Called by the destructor when not before.
    void Finish();

private:
    CLIPrinter printer_;
    std::string doneText_;
    AfterRefusal afterRefusal_;
    std::vector<std::string> done_;
    std::vector<std::string> leftOut_;
    std::vector<std::string> untried_;
    bool failedBefore_ = false;
    bool refused_ = false;
    bool ended_ = false;
    bool endedAtQuestion_ = false;
    bool passedOver_ = false;
    bool declined_ = false;
    bool query_ = false;
    bool finished_ = false;
};

// Before a target's answer to a query: its name as a heading, when the
// command has several targets, so that each list says whose it is.
void NameTargetOfAnswer(const CLIPrinter& printer, const Core::DevicePtr& target);

} // namespace VWDCML_PRIVATE
