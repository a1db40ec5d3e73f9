#include "app/cli/engine/StorageCLI.h"

#include "app/cli/engine/CommandUtilities.h"
#include "app/cli/engine/SecretWipe.h"
#include "app/cli/grammar/CommandGrammar.h"
#include "app/cli/show/CommandFlags.h"
#include "app/startup/LibraryVersionText.h"
#include "app/webui/OPLState.h"
#include "app/webui/OperationLayer.h"
#include "common/TextConversion.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace VWDCML_PRIVATE {

namespace {

const char kInvalidCommand[] = "Invalid command. Type \"help\" for a list of valid commands.";

// Handlers of the command words that take the controllers' configuration
// locks, in the order the words are compared. A handler that works on one
// device names the kinds a target may be instead of several.
struct LockedHandler {
    const char* word;
    void (*run)(StorageCLI&);
    const char* oneOf = nullptr;
};

// clang-format off
constexpr LockedHandler kLockedHandlers[] = {
    {"create", [](StorageCLI& cli) { cli.Create(); }, "controller or array"},
    {"modify", [](StorageCLI& cli) { cli.Modify(); }},
    {"heal", [](StorageCLI& cli) { cli.Heal(); }, "array"},
    {"delete", [](StorageCLI& cli) { cli.Delete(); }},
    {"add", [](StorageCLI& cli) { cli.Add(); }},
    {"remove", [](StorageCLI& cli) { cli.Remove(false, false); }},
    {"autoconfig", [](StorageCLI& cli) { cli.AutoConfig(); }, "controller"},
    {"setcache", [](StorageCLI& cli) { cli.SetCache(); }},
    {"reenablecache", [](StorageCLI& cli) { cli.ReenableCache(); }},
    {"login", [](StorageCLI& cli) { bool messageShown = false; cli.Login(false, messageShown); }, "controller"},
    {"logout", [](StorageCLI& cli) { cli.Logout(); }, "controller"},
    {"recoverpassword", [](StorageCLI& cli) { cli.RecoverPassword(); }, "controller"},
    {"setmasterkey", [](StorageCLI& cli) { cli.SetMasterKey(); }, "controller"},
    {"setpasswd", [](StorageCLI& cli) { cli.SetPassword(); }, "controller"},
    {"setctrlpasswd", [](StorageCLI& cli) { cli.SetControllerPassword(); }, "controller"},
    {"removectrlpasswd", [](StorageCLI& cli) { cli.RemoveControllerPassword(); }, "controller"},
    {"setrecoveryparams", [](StorageCLI& cli) { cli.SetRecoveryParams(); }, "controller"},
    {"clearencryptionconfig", [](StorageCLI& cli) { cli.ClearEncryptionConfig(); }, "controller"},
    {"enableencryption", [](StorageCLI& cli) { cli.EnableEncryption(); }, "controller"},
    {"rekey", [](StorageCLI& cli) { cli.Rekey(); }},
    {"encode", [](StorageCLI& cli) { cli.Encode(); }},
    {"rescankeys", [](StorageCLI& cli) { cli.RescanKeys(); }, "controller"},
    {"setmasterkeycache", [](StorageCLI& cli) { cli.SetMasterKeyCache(); }, "controller"},
    {"import", [](StorageCLI& cli) { cli.Import(); }, "controller"},
    {"splitmirror", [](StorageCLI& cli) { cli.SplitMirror(); }, "array"},
    {"showmbr", [](StorageCLI& cli) { cli.ShowMbr(); }, "logical drive"},
    {"fixmbr", [](StorageCLI& cli) { cli.FixMbr(); }, "logical drive"},
    {"expresslocalencryption", [](StorageCLI& cli) { cli.ExpressLocalEncryption(); }, "controller"},
    {"flash", [](StorageCLI& cli) { cli.Flash(); }, "controller, physical drive or SEP"},
    // Resolves, locks and releases the target; nothing else.
    {"target", [](StorageCLI&) {}},
};
// clang-format on

bool IsReportCommand(const std::string& word)
{
    return word == "diag" || word == "genkdxrep" || word == "genssdrep";
}

bool HoldsLetter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

void ReportSyntaxError(const CLIPrinter& printer, const std::string& word)
{
    // Made at its size: the word may be megabytes, and a grown text is one
    // more copy of it.
    std::string message;
    message.reserve(word.size() + 32);
    message.append("Syntax error at \"").append(word).append("\"");
    printer.PrintError(message);
}

} // namespace

StorageCLI::StorageCLI(const CLIPrinter& printer, StorageUTILS* utilities)
    : facade_(printer), printer_(printer), target_(printer), implicitTarget_(printer), utilities_(utilities)
{
    if (utilities_ == nullptr) {
        utilities_ = new StorageUTILS(printer);
        ownsUtilities_ = true;
    }
}

StorageCLI::~StorageCLI()
{
    if (ownsUtilities_)
        delete utilities_;
}

void StorageCLI::ProcessCommandLine(const std::string& line, bool* reportWritten)
{
    *reportWritten = false;
    utilities_->commandLine = line;
    words_.clear();
    targetWords_.clear();
    commandWords_.clear();
    utilities_->parameters.Clear();
    utilities_->syntaxError = false;
    if (line.rfind("help", 0) == 0 || line.rfind("zaruroror", 0) == 0 || line.rfind("orrinhelp", 0) == 0)
        Help();
    else if (Common::TrimView(line) == "autoconfig")
        AutoConfig();
    else if (line == "version")
        PrintVersion();
    else
        Dispatch(reportWritten);
    WipeTurnTexts();
}

// The line may hold passwords, keys or answers: no copy outlives the turn.
void StorageCLI::WipeTurnTexts()
{
    WipeText(utilities_->commandLine);
    for (auto& parameter : utilities_->parameters)
        WipeText(parameter.second);
    utilities_->parameters.Clear();
    for (std::vector<std::string>* words : {&words_, &targetWords_, &commandWords_}) {
        for (std::string& word : *words)
            WipeText(word);
        words->clear();
    }
}

void StorageCLI::PrintVersion()
{
    printer_.PrintLine();
    printer_.PrintLine("   ARVOCLI Version: " + GetLibraryVersionText());
    for (const auto& [name, value] : VWDOPL::GetVariables())
        if (name == "DAVADODVersion")
            printer_.PrintLine("   DAVADOD Version: " + value);
    printer_.PrintLine();
}

void StorageCLI::SplitIntoWords()
{
    words_ = SplitCommandLine(utilities_->commandLine, false, ' ');
    const auto firstCommand = std::find_if(words_.begin(), words_.end(), IsCommandWord);
    // Moved, not copied: a line may hold a hundred thousand words.
    targetWords_.assign(std::make_move_iterator(words_.begin()), std::make_move_iterator(firstCommand));
    // The command words move to the front of the same list. A moved short
    // word leaves its letters behind: the places left are wiped.
    if (firstCommand != words_.begin()) {
        const auto end = std::move(firstCommand, words_.end(), words_.begin());
        for (auto word = end; word != words_.end(); ++word)
            WipeText(*word);
        words_.erase(end, words_.end());
    }
    commandWords_ = std::move(words_);
    words_.clear();
}

// Turns the command words into (name, value) parameters; false after a
// syntax error, which has been reported.
bool StorageCLI::CollectParameters()
{
    for (const std::string& word : commandWords_) {
        if (utilities_->syntaxError)
            break;
        const std::size_t equals = word.find('=');
        std::string name = word.substr(0, equals);
        std::string value = equals != std::string::npos ? word.substr(equals + 1) : std::string();
        const SecretWipe wipeValue{&value};
        if (!IsWellFormedCommandPart(word)) {
            ReportSyntaxError(printer_, name);
            utilities_->syntaxError = true;
        }
        // Moved, not copied: a word may be megabytes, and the value goes on
        // to be wiped with the parameters.
        if (HoldsLetter(name)) {
            Common::pair<std::string, std::string> parameter;
            parameter.first = std::move(name);
            parameter.second = std::move(value);
            utilities_->parameters.PushBack(std::move(parameter));
        }
    }
    return !utilities_->syntaxError;
}

void StorageCLI::Dispatch(bool* reportWritten)
{
    *reportWritten = false;
    std::string applied = implicitTarget_.ApplyToCommandLine(utilities_->commandLine, &physicalView_, &exitOnError_);
    // The replaced line goes wiped, not merely freed.
    WipeText(utilities_->commandLine);
    utilities_->commandLine = std::move(applied);
    if (utilities_->commandLine.empty())
        return;
    SplitIntoWords();
    const std::string misplaced = FindCommandSyntaxError(commandWords_);
    if (!misplaced.empty()) {
        ReportSyntaxError(printer_, misplaced);
        utilities_->syntaxError = true;
        return;
    }
    if (commandWords_.empty()) {
        printer_.PrintError(kInvalidCommand);
        return;
    }
    if (!CollectParameters())
        return;
    const std::string commandWord = commandWords_.front();
    if (commandWord == "rescan") {
        VWDOPL_PRIVATE::GetOPLState().deviceManager.ReenumerateTopLevel();
    } else if (commandWord == "set") {
        utilities_->parameters.Erase(utilities_->parameters.begin());
        Set();
    } else if (commandWord == "help") {
        std::string names;
        for (const auto& parameter : utilities_->parameters)
            names += parameter.first + " ";
        utilities_->commandLine = names;
        Help();
    } else {
        *reportWritten = RunTargetedHandler(commandWord);
    }
}

// Answers whether a report command ran.
bool StorageCLI::RunTargetedHandler(const std::string& commandWord)
{
    utilities_->devices.Clear();
    const bool lock = commandWord != "show" && !IsReportCommand(commandWord);
    target_.ParseCommandLine(utilities_->commandLine, utilities_->devices, false, lock, commandWord);
    target_.AppendDevices(utilities_->devices);
    SetSeveralTargets(utilities_->devices.Size() > 1);
    arraySelector_ = target_.GetArraySelector();
    utilities_->parameters.Erase(utilities_->parameters.begin());
    if (lock) {
        target_.AcquireControllerLocks();
        if (!utilities_->devices.IsEmpty() && IsCommandErrorFree()) {
            for (const LockedHandler& handler : kLockedHandlers) {
                if (commandWord != handler.word)
                    continue;
                if (handler.oneOf != nullptr &&
                    utilities_->RefuseSeveralTargets("The " + commandWord + " command", handler.oneOf))
                    break;
                // Controllers taken in by a wildcard were admitted without
                // being read, and one this process has not named yet is held
                // without its drives: a change must not depend on whether an
                // earlier command happened to read them.
                RefreshControllerTargets();
                handler.run(*this);
                break;
            }
            // The command may have changed controllers behind the browser
            // view's back: its next reading must not be held off.
            VWDOPL_PRIVATE::GetOPLState().deviceManager.ExpireHoldOffs();
        }
        target_.ReleaseControllerLocks();
        return false;
    }
    if (!IsCommandErrorFree())
        return false;
    if (IsReportCommand(commandWord)) {
        Diag();
        return true;
    }
    if (!utilities_->devices.IsEmpty())
        Show();
    return false;
}

} // namespace VWDCML_PRIVATE
