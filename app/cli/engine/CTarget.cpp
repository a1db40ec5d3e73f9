#include "app/cli/engine/CTarget.h"

#include "app/cli/engine/SecretWipe.h"
#include "app/cli/grammar/CommandGrammar.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/show/DisplayTexts.h"
#include "app/cli/targets/DeviceTargets.h"
#include "app/cli/targets/TargetWords.h"
#include "app/startup/DeviceLocks.h"
#include "common/TextConversion.h"

#include <span>
#include <string_view>

namespace VWDCML_PRIVATE {

namespace {

const char kWildcardNotLast[] = "After specifying a wildcard, you cannot specify any further devices in the target.";
const char kArrayController[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";

std::string ExpectingParameters(const std::string& word)
{
    return "Expecting parameters to identify " + word;
}

std::string InvalidTarget(const std::string& word)
{
    return "Invalid target syntax. \"" + word + "\" is not a valid target. Type \"help\" for more details.";
}

bool IsOneOf(const std::string& word, std::initializer_list<const char*> choices)
{
    for (const char* choice : choices)
        if (word == choice)
            return true;
    return false;
}

bool IsArrayController(const Core::DevicePtr& device)
{
    return device && device->HasAttributeWithValue("ATTR_NAME_TYPE", kArrayController);
}

} // namespace

CTarget::~CTarget()
{
    ReleaseControllerLocks();
    // The line may hold passwords.
    WipeText(commandLine_);
}

void CTarget::Prepare(const std::string& commandLine, bool lock)
{
    lock_ = lock;
    WipeText(commandLine_);
    commandLine_ = commandLine;
    devices_.Clear();
    undetectedSelector_.clear();
}

bool CTarget::ParseCommandLine(const std::string& commandLine, const TargetDeviceList& seed, bool quiet, bool lock,
                               const std::string& commandWord)
{
    Prepare(commandLine, lock);
    for (const auto& entry : seed)
        devices_.PushBack(entry.second);
    if (quiet)
        printer_.Disable();
    Parse(commandWord);
    printer_.Enable();
    return !devices_.IsEmpty();
}

void CTarget::AppendDevices(TargetDeviceList& devices) const
{
    for (const auto& entry : devices_)
        devices.PushBack(entry.second);
}

void CTarget::SplitTargetWords()
{
    words_ = VWDCML_PRIVATE::SplitTargetWords(commandLine_);
}

bool CTarget::CheckWildcards(const std::vector<std::string>& words) const
{
    bool wildcardSeen = false;
    for (const std::string& word : words) {
        if (word == "all" || word == "allunassigned") {
            if (wildcardSeen) {
                printer_.PrintError(kWildcardNotLast);
                return false;
            }
            wildcardSeen = true;
            continue;
        }
        // A key=value word is judged by its key, so a serial number or an
        // OS name that happens to hold "all" can still be targeted.
        const std::string_view judged = std::string_view(word).substr(0, word.find('='));
        if (Common::HoldsText(judged, "all")) {
            printer_.PrintError("Invalid command. Type \"help\" for a list of valid commands.");
            return false;
        }
        if (wildcardSeen) {
            printer_.PrintError(kWildcardNotLast);
            return false;
        }
    }
    return true;
}

bool CTarget::CheckControllerSyntax(const std::vector<std::string>& words) const
{
    if (words.empty() || words[0] != "controller") {
        printer_.PrintError("Expecting \"controller\" in target. Type \"help\" for more information.");
        return false;
    }
    if (words.size() < 2) {
        printer_.PrintError(ExpectingParameters("controller"));
        return false;
    }
    const std::span<const std::string> fromSelector(words.begin() + 1, words.end());
    const std::string key = SplitKeyValue(words[1], "=").first;
    std::size_t kindAt = 2;
    if (key == "slot" || key == "serialnumber" || key == "index") {
        if (FindTargetWordValue(fromSelector, key).empty()) {
            printer_.PrintError(key == "index" ? "Expecting \"<target> index=#\"" : "Expecting \"" + key + "=#\"");
            return false;
        }
    } else if (key == "iocabinet") {
        bool complete = true;
        for (const char* part : {"iobay", "iochassis", "iocabinet"}) {
            if (FindTargetWordValue(fromSelector, part).empty()) {
                printer_.PrintError(std::string("Expecting \"") + part + "=#\"");
                complete = false;
            }
        }
        if (!complete)
            return false;
        // The three placement words stand together; the device kind follows.
        kindAt = 4;
        for (std::size_t i = 2; i < 4 && i < words.size(); ++i) {
            const std::string word = SplitKeyValue(words[i], "=").first;
            if (word != "iobay" && word != "iochassis") {
                printer_.PrintError("Syntax error at \"" + words[i] + "\"");
                return false;
            }
        }
    } else if (!IsOneOf(key, {"all", "nonoa", "first"})) {
        printer_.PrintError(
            "The controller must be identified by slot, serialnumber, index, first, or IPF information.");
        return false;
    }
    if (words.size() <= kindAt)
        return true;
    const std::string& kind = words[kindAt];
    if (kind == "array") {
        if (words.size() <= kindAt + 1 ||
            IsOneOf(words[kindAt + 1], {"logicaldrive", "physicaldrive", "ssdphysicaldrive", "port"})) {
            printer_.PrintError(ExpectingParameters("array"));
            return false;
        }
        if (words.size() > kindAt + 2 &&
            !IsOneOf(words[kindAt + 2], {"logicaldrive", "physicaldrive", "ssdphysicaldrive", "tapedrive"})) {
            printer_.PrintError(InvalidTarget(words[kindAt + 2]));
            return false;
        }
        return true;
    }
    if (!IsOneOf(kind, {"enclosure", "logicaldrive", "physicaldrive", "ssdphysicaldrive", "tapedrive", "sep",
                        "zoningsep", "port"})) {
        printer_.PrintError(InvalidTarget(kind));
        return false;
    }
    if (words.size() <= kindAt + 1 || IsCommandWord(words[kindAt + 1])) {
        printer_.PrintError(ExpectingParameters(kind));
        return false;
    }
    return true;
}

void CTarget::ReportSyntaxAt(const std::string& word)
{
    printer_.PrintError("Syntax error at \"" + word + "\"");
    devices_.Clear();
}

void CTarget::Parse(const std::string& commandWord)
{
    accepted_.Clear();
    SplitTargetWords();
    if (!CheckWildcards(words_) || !CheckControllerSyntax(words_))
        return;
    controllerSelector_ = words_[1];
    if (!ResolveControllers(controllerSelector_, commandWord) || devices_.IsEmpty())
        return;
    // After the IPF words the device kind follows the three placement words.
    const std::size_t kindAt = SplitKeyValue(words_[1], "=").first == "iocabinet" ? 4 : 2;
    if (words_.size() <= kindAt)
        return;
    words_.erase(words_.begin() + 2, words_.begin() + static_cast<std::ptrdiff_t>(kindAt));
    if (words_[2] == "array")
        ParseArrayTarget();
    else
        ParseDeviceKind();
}

void CTarget::ParseArrayTarget()
{
    if (words_.size() < 4)
        return;
    const std::string& label = words_[3];
    const Core::DevicePtr controller = FirstTargetDevice(devices_);
    std::vector<std::pair<std::string, std::string>> criteria;
    if (label != "all")
        criteria.emplace_back("ATTR_NAME_ARRAY_LABEL", label);
    ReplaceTargetDevices(FindDevicesOfType(controller, "ATTR_VALUE_TYPE_ARRAY", criteria), devices_);
    if (devices_.IsEmpty()) {
        if (ControllerChecksPassed()) {
            printer_.PrintError(label == "all" ? "Controller identified by \"" + controllerSelector_ +
                                                     "\" does not contain any arrays."
                                               : "Controller identified by \"" + controllerSelector_ +
                                                     "\" does not have an array identified by \"" + label + "\".");
        }
        return;
    }
    if (words_.size() < 5)
        return;
    const std::string& kind = words_[4];
    const bool hasSelector = words_.size() > 5;
    const std::string selector = hasSelector ? words_[5] : std::string();
    if (kind == "logicaldrive") {
        if (!hasSelector)
            return ReportSyntaxAt(kind);
        ResolveLogicalDriveTarget(*this, selector);
        if (words_.size() > 6)
            ReportSyntaxAt(kind);
    } else if (kind == "physicaldrive" || kind == "ssdphysicaldrive" || kind == "tapedrive") {
        // Never read past the last word: a kind without its selector stops here.
        if (!hasSelector)
            return ReportSyntaxAt(kind);
        if (kind == "tapedrive")
            ResolveTapeDriveTarget(*this, selector);
        else
            ResolvePhysicalDriveTarget(*this, selector, label, kind == "ssdphysicaldrive");
    } else if (kind == "port") {
        if (hasSelector)
            ResolvePortTarget(*this, selector);
    } else {
        printer_.PrintError(InvalidTarget(kind));
    }
}

void CTarget::ParseDeviceKind()
{
    const std::string& kind = words_[2];
    const std::string selector = words_.size() > 3 ? words_[3] : std::string();
    const bool extraWord = words_.size() > 4;
    if (kind == "logicaldrive") {
        ResolveLogicalDriveTarget(*this, selector);
        if (extraWord)
            ReportSyntaxAt(kind);
    } else if (kind == "physicaldrive" || kind == "ssdphysicaldrive") {
        ResolvePhysicalDriveTarget(*this, selector, std::string(), kind == "ssdphysicaldrive");
        if (extraWord)
            ReportSyntaxAt(kind);
    } else if (kind == "sep" || kind == "zoningsep") {
        ResolveSepTarget(*this, selector);
    } else if (kind == "tapedrive") {
        ResolveTapeDriveTarget(*this, selector);
    } else if (kind == "port") {
        ResolvePortTarget(*this, selector);
    } else if (kind == "enclosure") {
        ResolveEnclosureTarget(*this, selector);
    } else {
        printer_.PrintError(InvalidTarget(kind));
    }
}

void CTarget::AcquireControllerLocks()
{
    if (!devices_.IsEmpty() && !FirstTargetDevice(devices_))
        return;
    if (!lock_)
        return;
    for (const Core::DevicePtr& controller : accepted_) {
        if (!IsArrayController(controller))
            continue;
        const bool heldBefore = VWDCOMMON::HoldsDeviceLock(controller);
        if (VWDCOMMON::AcquireDeviceLock(controller)) {
            if (!heldBefore)
                locked_.PushBack(controller);
        } else {
            printer_.PrintError(GetCLIControllerName(controller) +
                                " is locked by another instance of ARVO or ARVOCLI.");
        }
    }
}

bool CTarget::IsControllerLockedElsewhere(const Core::DevicePtr& device) const
{
    return lock_ && IsArrayController(device) && VWDCOMMON::IsDeviceLockedElsewhere(device);
}

void CTarget::ReleaseControllerLocks()
{
    if (!lock_)
        return;
    // A controller that has gone is released too (its lock is named by its
    // unique id), so the process does not keep a lock nobody can drop.
    for (const Core::DevicePtr& controller : locked_)
        if (controller && controller->HasAttributeWithValue("ATTR_NAME_TYPE", kArrayController))
            VWDCOMMON::ReleaseDeviceLock(controller);
    locked_.Clear();
}

} // namespace VWDCML_PRIVATE
