// The erase groups of the modify command: start an overwrite or sanitize
// erase on drives, stop one, and make an erased drive usable again. The
// erase checks every target first, leaves out each drive that fails a check
// or whose question is declined, and erases the rest together.
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/encryption/EncryptionChecks.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/TargetAnswers.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/show/DisplayTexts.h"
#include "app/cli/targets/ControllerWarnings.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace VWDCML_PRIVATE {

namespace {

const char kEraseOperation[] = "OPERATION_WRITE_ERASE_DRIVE";
const char kStopEraseOperation[] = "OPERATION_WRITE_STOP_DRIVE_ERASE";
const char kEnableErasedOperation[] = "OPERATION_WRITE_ENABLE_ERASED_DRIVE";
const char kErasePhysicalDriveKind[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
const char kEraseNeedsDriveMessage[] = "The specified target must be a physical drive.";

const char kUnsupportedMemberQuestion[] =
    "This physical drive is part of a logical drive that is not supported by the current configuration. Any "
    "configuration command (e.g. logical drive creation, array expansion, etc.) or modification to the controller "
    "will result in the loss of all existing data on the disabled logical drive(s). Continue (y/n)";
const char kUnqualifiedSanitizeQuestion[] =
    " This drive reports that it supports sanitize erase and is not a full featured QSN qualified drive. Continuing "
    "may cause unexpected behavior and could render the drive inoperable. Continue? (y/n)";
const char kMixedPortQuestion[] = " This drive is connected to a mixed mode port. It will become unavailable to the "
                                  "operating system when the erase starts. Continue? (y/n)";
const char kEraseInvalidDataQuestion[] =
    "Any previously existing data on the logical drive may not be valid or recoverable. Continue? (y/n) ";
const char kRestrictedSanitizeQuestion[] =
    "Once started, until the drive SUCCESSFULLY completes a \"restricted\" sanitize mode, it will be unusable. If the "
    "\"restricted\" sanitize fails, you will only be allowed to start another sanitize, or if under warranty return "
    "the drive to QSN. The sanitize erase cannot be cancelled after it has been started. Under certain controllers, "
    "drive capacity, status, and other information may not be available. Continue? (y/n)";
const char kUnrestrictedSanitizeQuestion[] =
    "Performing a sanitize erase will cause a drive to become unavailable until the process is complete. The "
    "sanitize erase cannot be cancelled after it has been started. Under certain controllers, drive capacity, "
    "status, and other information may not be available. Continue? (y/n)";
const char kEraseQuestion[] = "The erase process will begin immediately. All drive contents will be lost. Continue? "
                              "(y/n) ";

// The pattern words and the values the erase operation takes for them.
struct ErasePatternWord {
    const char* word;
    const char* value;
};
const ErasePatternWord kErasePatternWords[] = {
    {"zero", "ATTR_VALUE_ERASE_PATTERN_2"},
    {"random_zero", "ATTR_VALUE_ERASE_PATTERN_3"},
    {"random_random_zero", "ATTR_VALUE_ERASE_PATTERN_4"},
    {"crypto", "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE"},
    {"block", "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE"},
    {"overwrite", "ATTR_VALUE_ERASE_PATTERN_OVERWRITE"},
};

// The word of the pattern the drive's erase marks as its default; "default"
// when it marks none. The operation refuses a run without a pattern, so
// "default" must reach it as the pattern it stands for.
std::string DefaultPatternWord(const Core::DevicePtr& drive)
{
    const Core::DeviceOperationPtr operation = drive->GetOperation(kEraseOperation);
    const Common::shared_ptr<Core::Capability> patterns =
        operation ? FindParameterCapability(operation->GetCapability(drive), "ATTR_NAME_ERASE_PATTERN")
                  : Common::shared_ptr<Core::Capability>();
    if (!patterns)
        return "default";
    for (auto entry = patterns->SubCapabilitiesBegin(); entry != patterns->SubCapabilitiesEnd(); ++entry) {
        if (!(*entry)->HasAttributeWithValue("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"))
            continue;
        for (const ErasePatternWord& row : kErasePatternWords) {
            if ((*entry)->GetValueFor("ATTR_NAME_ERASE_PATTERN") == row.value)
                return row.word;
        }
    }
    return "default";
}

bool IsOneOfWords(const std::string& word, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(), [&word](const char* candidate) { return word == candidate; });
}

bool IsSanitizePattern(const std::string& pattern)
{
    return IsOneOfWords(pattern, {"crypto", "block", "overwrite"});
}

// Runs an operation without arguments on every target that offers it; the
// others are reported by name and passed over.
void RunOnEveryTarget(StorageUTILS& utilities, const std::string& operationName)
{
    TargetAnswers answers(utilities.printer, TargetAnswers::AfterRefusal::GoOn);
    for (const auto& entry : utilities.devices) {
        const Core::DevicePtr& device = entry.second.first;
        answers.Run(device, [&] {
            if (!device->HasOperation(operationName)) {
                utilities.printer.PrintUnsupportedOperation(device, operationName);
                return false;
            }
            const Core::OperationReturn result = device->PerformOperation(device->GetOperation(operationName));
            utilities.facade.CheckOperationReturn(result);
            return result.IsSuccess();
        });
    }
}

// One erase command: its two values, and what the checks of each target
// leave behind.
class EraseCommand {
public:
    EraseCommand(StorageUTILS& utilities, bool forced) : utilities_(utilities), forced_(forced) {}

    void Run();

private:
    // How the checks of one target ended.
    struct TargetOutcome {
        bool dropped = false;
        bool failed = false;
        bool declined = false; // dropped by an answer "n"
    };

    void TakeValues();
    TargetOutcome CheckTarget(const Core::DevicePtr& target);
    void CheckDriveRole(const Core::DevicePtr& target, TargetOutcome& outcome);
    void CheckQuestions(const Core::DevicePtr& target, TargetOutcome& outcome);
    void CheckPatternAndMode(const Core::DevicePtr& target, TargetOutcome& outcome);
    // The four plain lines of a drive the erase cannot take.
    void PrintNotErasable(const Core::DevicePtr& target, const std::string& reasonText) const;
    bool CheckDefaultPattern(const Core::DevicePtr& drive, const std::string& pattern) const;
    bool ConfirmErase() const;
    void Decline(TargetOutcome& outcome, const std::string& question) const;

    StorageUTILS& utilities_;
    const bool forced_;
    std::string pattern_;
    std::string unrestricted_;
    bool patternInvalid_ = false;
    bool unrestrictedInvalid_ = false;
    bool sanitize_ = false;
};

void EraseCommand::TakeValues()
{
    ParameterList& parameters = utilities_.parameters;
    TakeFlagParameter(parameters, "erase");
    pattern_ = TakeParameterValue(parameters, "erasepattern", "default");
    unrestricted_ = TakeParameterValue(parameters, "unrestricted", "");
    const CLIPrinter& printer = utilities_.printer;
    // A wrong word is answered with the word's options rather than refused
    // outright; the command still ends as failed.
    if (!IsOneOfWords(pattern_,
                      {"zero", "random_zero", "random_random_zero", "crypto", "block", "overwrite", "default", "?"})) {
        printer.PrintLine("Error: Invalid parameters. erasepattern");
        pattern_ = "?";
        patternInvalid_ = true;
    }
    if (!IsOneOfWords(unrestricted_, {"on", "off", ""}) && !patternInvalid_ && pattern_ != "?" &&
        unrestricted_ != "?") {
        printer.PrintLine("Error: Invalid parameters. unrestricted");
        unrestricted_ = "?";
        unrestrictedInvalid_ = true;
    }
}

void EraseCommand::PrintNotErasable(const Core::DevicePtr& target, const std::string& reasonText) const
{
    const CLIPrinter& printer = utilities_.printer;
    printer.PrintLine("\nError: " + GetCLIDeviceName(target, 0));
    printer.PrintLine(WordWrap(kUnsupportedOperation, ""));
    printer.PrintLine(reasonText.empty() ? std::string() : "\nReason: " + reasonText);
    printer.PrintLine();
}

void EraseCommand::Decline(TargetOutcome& outcome, const std::string& question) const
{
    if (!PromptUser(question, true, nullptr)) {
        outcome.dropped = true;
        outcome.failed = true;
        outcome.declined = true;
    }
}

// Only a drive that holds no data of a configured logical drive can be
// erased: an unassigned drive or a spare that is not standing in.
void EraseCommand::CheckDriveRole(const Core::DevicePtr& target, TargetOutcome& outcome)
{
    const bool unassigned = target->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
    const bool spare = target->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE");
    const bool activeSpare =
        target->HasAttributeWithValue("ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE");
    if ((unassigned || spare) && !activeSpare)
        return;
    if (target->HasAttributeWithValue("ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER",
                                      "ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE")) {
        if (!forced_ && !patternInvalid_)
            Decline(outcome, kUnsupportedMemberQuestion);
        return;
    }
    PrintNotErasable(target, LookupCLIString("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE"));
    outcome.dropped = true;
}

void EraseCommand::CheckQuestions(const Core::DevicePtr& target, TargetOutcome& outcome)
{
    const std::string name = GetCLIDeviceName(target, 0);
    if (!outcome.dropped && target->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED") &&
        IsSanitizePattern(pattern_)) {
        if (target->HasAttributeWithValue("ATTR_NAME_SANITIZE_WHITELISTED_DRIVE",
                                          "ATTR_VALUE_SANITIZE_WHITELISTED_DRIVE_FALSE") &&
            !forced_ && unrestricted_ != "?")
            Decline(outcome, name + kUnqualifiedSanitizeQuestion);
        // Set even when this drive is declined: the pattern stays a sanitize
        // for the others, and the declined drive must not be refused as if
        // "unrestricted=" did not apply to it.
        sanitize_ = true;
    }
    if (!outcome.dropped && !forced_ &&
        target->HasAttributeWithValue("ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE"))
        Decline(outcome, name + kMixedPortQuestion);
    if (!outcome.dropped && CMFacade::IsDeviceOfType(target, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") &&
        PrintControllerConfigurationWarnings(utilities_.printer, target, true) && !forced_)
        Decline(outcome, kEraseInvalidDataQuestion);
}

// These run also for a target dropped by the role check or a question, so
// their messages may show for it too.
void EraseCommand::CheckPatternAndMode(const Core::DevicePtr& target, TargetOutcome& outcome)
{
    const CLIPrinter& printer = utilities_.printer;
    const std::string name = GetCLIDeviceName(target, 0);
    if (!outcome.failed && pattern_ != "?" && pattern_ != "default") {
        const std::string value = CMFacade::CLIValueToAttributeValue("ATTR_NAME_ERASE_PATTERN", pattern_);
        if (!CMFacade::OperationAllowsValue(target, target->GetOperation(kEraseOperation), "ATTR_NAME_ERASE_PATTERN",
                                            value)) {
            printer.PrintLine("Error: " + name +
                              " The specified erasepattern is not supported on this physical drive.");
            outcome.dropped = true;
        }
    }
    if (sanitize_) {
        if (unrestricted_.empty()) {
            printer.PrintError("The sanitize method must be provided using the \"unrestricted=\" parameter.");
            outcome.failed = true;
        } else if (unrestricted_ == "on" &&
                   !target->HasAttributeWithValue("ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED",
                                                  "ATTR_VALUE_SANITIZE_UNRESTRICTED_SUPPORTED_TRUE")) {
            printer.PrintLine("Error: " + name + " Unrestricted sanitize is not supported on this physical drive.");
            outcome.dropped = true;
        }
    } else if (!unrestricted_.empty()) {
        printer.PrintError("The specified erase pattern does not support the \"unrestricted=\" parameter.");
        outcome.failed = true;
    }
}

EraseCommand::TargetOutcome EraseCommand::CheckTarget(const Core::DevicePtr& target)
{
    TargetOutcome outcome;
    if (!target->HasOperation(kEraseOperation)) {
        const std::string reason = GetOperationUnavailableReason(target, kEraseOperation);
        PrintNotErasable(target, reason.empty() ? std::string() : LookupCLIString(reason));
        outcome.dropped = true;
        return outcome;
    }
    bool wrongType = false;
    RequireTargetType(utilities_, wrongType, kErasePhysicalDriveKind, kEraseNeedsDriveMessage);
    if (wrongType) {
        outcome.failed = true;
    } else {
        if (CMFacade::IsDeviceOfType(target, kErasePhysicalDriveKind))
            CheckDriveRole(target, outcome);
        CheckQuestions(target, outcome);
    }
    CheckPatternAndMode(target, outcome);
    return outcome;
}

// Without "erasepattern=" the drive's own default is used. A drive that
// marks none (one that only sanitizes), or whose default is a sanitize,
// which needs its method, cannot be erased as typed: the refusal says why
// before anything is asked or sent.
bool EraseCommand::CheckDefaultPattern(const Core::DevicePtr& drive, const std::string& pattern) const
{
    if (pattern_ != "default")
        return true;
    const std::string name = GetCLIDeviceName(drive, 0);
    if (pattern == "default") {
        utilities_.printer.PrintError(name + " has no default erase pattern. Choose one with \"erasepattern=\"; "
                                             "\"erasepattern=?\" lists the patterns it offers.");
        return false;
    }
    if (IsSanitizePattern(pattern)) {
        utilities_.printer.PrintError("The default erase pattern of " + name + " is a sanitize erase (" + pattern +
                                      "). Give it with \"erasepattern=\" and the sanitize method with "
                                      "\"unrestricted=\".");
        return false;
    }
    return true;
}

// The last word before anything is erased; a sanitize asks twice.
bool EraseCommand::ConfirmErase() const
{
    if (forced_)
        return true;
    const bool asking = pattern_ != "?" && sanitize_ && !patternInvalid_;
    if (asking && unrestricted_ == "off" && !PromptUser(kRestrictedSanitizeQuestion, true, nullptr))
        return false;
    if (asking && unrestricted_ == "on" && !PromptUser(kUnrestrictedSanitizeQuestion, true, nullptr))
        return false;
    if (pattern_ != "?" && unrestricted_ != "?" && !patternInvalid_ && !PromptUser(kEraseQuestion, true, nullptr))
        return false;
    return true;
}

void EraseCommand::Run()
{
    TakeValues();
    if (utilities_.RejectUnusedParameters())
        return;

    // A dropped target leaves the list, so the erase never sees it.
    TargetDeviceList kept;
    std::vector<Core::DevicePtr> declined;
    bool lastFailed = false;
    bool refusedByCheck = false;
    for (const auto& entry : utilities_.devices) {
        // With several drives, an error of one drive's checks begins with its
        // name, as the other refusals do.
        SetErrorSubject(HasSeveralTargets() ? GetCLIDeviceName(entry.second.first, 0) : std::string());
        const TargetOutcome outcome = CheckTarget(entry.second.first);
        SetErrorSubject({});
        lastFailed = outcome.failed;
        if (!outcome.dropped && !outcome.failed)
            kept.PushBack(entry.second);
        else if (outcome.declined)
            declined.push_back(entry.second.first);
        else
            refusedByCheck = true;
    }
    utilities_.devices = kept;
    if (lastFailed || kept.IsEmpty()) {
        // Nothing erased because the checks refused the drives is a failure;
        // a declined question alone is not.
        if (kept.IsEmpty() && refusedByCheck)
            SetCommandErrorFlag();
        return;
    }
    const std::string pattern = pattern_ == "default" ? DefaultPatternWord(kept.begin()->second.first) : pattern_;
    if (!CheckDefaultPattern(kept.begin()->second.first, pattern) || !ConfirmErase())
        return;

    ParameterList pairs;
    pairs.PushBack(Common::pair<std::string, std::string>("ATTR_NAME_ERASE_PATTERN", pattern));
    if (sanitize_)
        pairs.PushBack(
            Common::pair<std::string, std::string>("ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE", unrestricted_));
    // Every drive of the command is answered for: a refused one by its
    // message above, the others by name once the drive has taken the erase.
    // The first failed erase ends the command.
    TargetAnswers answers(utilities_.printer, TargetAnswers::AfterRefusal::End, "The erase is queued or under way.");
    if (refusedByCheck)
        answers.NoteRefusedBefore();
    if (pattern_ == "?" || unrestricted_ == "?")
        answers.AnswerQuery();
    for (const Core::DevicePtr& drive : declined)
        answers.NoteLeftOut(drive, "Not erased. Its question was declined.");
    for (const auto& entry : kept) {
        const Core::DevicePtr& drive = entry.second.first;
        answers.Run(drive, [&] { return RunOperationOnTarget(utilities_, drive, kEraseOperation, pairs); });
    }
    answers.Finish();
    // A corrected word became a query: the options were shown, but the
    // command as typed failed. So did a command whose checks left out a
    // named drive, though the others are erasing: a script must not read it
    // as done for all of them.
    if (patternInvalid_ || unrestrictedInvalid_ || refusedByCheck)
        SetCommandErrorFlag();
}

} // namespace

void StorageCLI::ModifyStopErase(const std::string&, bool)
{
    RunOnEveryTarget(*utilities_, kStopEraseOperation);
}

void StorageCLI::ModifyEnableErasedDrive(const std::string&, bool)
{
    StorageUTILS& utilities = *utilities_;
    bool stop = false;
    if (!utilities.devices.IsEmpty())
        RequireTargetType(utilities, stop, kErasePhysicalDriveKind, kEraseNeedsDriveMessage);
    if (!stop)
        RunOnEveryTarget(utilities, kEnableErasedOperation);
}

void StorageCLI::ModifyErase(const std::string&, bool forced)
{
    EraseCommand(*utilities_, forced).Run();
}

} // namespace VWDCML_PRIVATE
