// Submitted pages that erase drives, change cache and controller settings,
// or set up and manage controller encryption. The encryption set-up takes
// more than one submission: the user records where the key is kept, then
// accepts the agreement; a "ConfirmSetup" pair that the row adds to the
// submission and finds again at the next one says which step is done.
#include "app/webui/DriveNames.h"
#include "app/webui/FormEscapes.h"
#include "app/webui/HandlerPredicates.h"
#include "app/webui/OperationHandler.h"
#include "app/webui/OperationLayer.h"
#include "app/webui/OperationNotes.h"
#include "app/webui/ParameterTransfer.h"
#include "app/webui/TextSets.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"

#include <iterator>
#include <map>

namespace VWDOPL_PRIVATE {

namespace {

using C = TransferContext;

constexpr const char* kSanitizePatterns[] = {
    "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE",
    "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE",
    "ATTR_VALUE_ERASE_PATTERN_OVERWRITE",
};

constexpr const char* kMarker = "ConfirmSetup";

bool IsSanitizePattern(const std::string& pattern)
{
    return IsOneOf(pattern, kSanitizePatterns);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

void EraseDrive(C& c)
{
    const auto pattern = c.PairAt(0);
    if (!c.check) {
        c.CopyAll();
        return;
    }
    if (!IsSanitizePattern(pattern.second)) {
        const std::string type = TextOf(c.target, "ATTR_NAME_DRIVE_TYPE");
        if (type == "ATTR_VALUE_DRIVE_TYPE_DATA")
            c.Add("CONFIRMCRITICAL", "STR_WARNING_ERASE_APD");
        else if (type == "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED")
            c.Add("CONFIRMCRITICAL", "STR_WARNING_ERASE_UPD");
        else if (type == "ATTR_VALUE_DRIVE_TYPE_SPARE")
            c.Add("CONFIRMCRITICAL", "STR_WARNING_ERASE_SPD");
    } else {
        c.Add("CONFIRMCRITICAL", "STR_WARNING_ERASE_UPD");
        c.Add("CONFIRMCRITICAL", "STR_WARNING_ERASE_SANITIZE");
        VWDOPL::OperationMessage listed("CONFIRM", std::vector<std::string>());
        const std::vector<std::string>& selection = VWDOPL::SelectedIds();
        const Core::DevicePtr drive = selection.empty() ? Core::DevicePtr() : ManagedDevice(selection.front());
        if (StartsWith(pattern.first, "ATTR_NAME_ERASE_PATTERN") && drive && drive->IsPresent()) {
            if (TextOf(c.target, "ATTR_NAME_SANITIZE_WHITELISTED_DRIVE") ==
                "ATTR_VALUE_SANITIZE_WHITELISTED_DRIVE_TRUE") {
                listed.NoteType = "NOTE";
                listed.NoteContent.push_back("STR_WARNING_ERASE_SANITIZE_WHITELIST");
            } else {
                listed.NoteContent.push_back("STR_WARNING_ERASE_SANITIZE_NO_WHITELIST");
            }
            listed.NoteContent.push_back(PhysicalDriveNameWithSanitizeTime(drive, pattern.second));
        }
        c.messages.push_back(listed);
        if (VWDOPL::AnyDriveExposedToOS(selection))
            c.Add("WARNING", "STR_NOTE_DRIVE_EXPOSED_TO_OS");
    }
    // An erase is always confirmed, even when no line above applies.
    c.status = "ConfirmNeeded";
    c.result = false;
}

// The drives of each submitted drive group whose erase pattern sanitizes.
template <class Visit>
void ForEachSanitizedDrive(C& c, const Visit& visit)
{
    for (const auto& [name, pattern] : c.submitted) {
        if (!StartsWith(name, "STR_SEL_ERASE_TYPE_GROUP") || !IsSanitizePattern(pattern) ||
            !c.page->HasControl(name, false))
            continue;
        const VWDOPL::OperationControl* group = c.page->FindControl(name, false);
        for (const std::string& id : VWDOPL::SplitAtBar(group->GetValue("CONTAINED_DEVICES"))) {
            const Core::DevicePtr drive = ManagedDevice(id);
            if (drive && drive->IsPresent())
                visit(drive, pattern);
        }
    }
}

void EraseDrives(C& c)
{
    if (!c.check) {
        c.CopyAll();
        return;
    }
    c.Add("CONFIRMCRITICAL", "STR_WARNING_ERASE_MULTI_UPD");
    constexpr const char* kNotListed = "ATTR_VALUE_SANITIZE_WHITELISTED_DRIVE_FALSE";
    std::vector<std::string> listed;
    ForEachSanitizedDrive(c, [&](const Core::DevicePtr& drive, const std::string& pattern) {
        if (drive->GetValueFor("ATTR_NAME_SANITIZE_WHITELISTED_DRIVE") != kNotListed)
            listed.push_back(PhysicalDriveNameWithSanitizeTime(drive, pattern));
    });
    std::vector<std::string> notListed;
    if (VWDOPL::IsSanitizeSupported()) {
        ForEachSanitizedDrive(c, [&](const Core::DevicePtr& drive, const std::string& pattern) {
            if (drive->GetValueFor("ATTR_NAME_SANITIZE_WHITELISTED_DRIVE") == kNotListed)
                notListed.push_back(PhysicalDriveNameWithSanitizeTime(drive, pattern));
        });
    }
    if (!listed.empty() || !notListed.empty()) {
        c.Add("CONFIRMCRITICAL", "STR_WARNING_ERASE_MUL_SANITIZE");
        if (!notListed.empty()) {
            notListed.insert(notListed.begin(), "STR_WARNING_ERASE_MUL_SANITIZE_NO_WHITELIST");
            c.Add("CONFIRM", std::move(notListed));
        }
        if (!listed.empty()) {
            listed.insert(listed.begin(), "STR_WARNING_ERASE_MUL_SANITIZE_WHITELIST");
            c.Add("NOTE", std::move(listed));
        }
    }
    c.status = "ConfirmNeeded";
}

void ManageArrayAccelerator(C& c)
{
    // The transfer runs first so that the check can see whether any logical
    // drive was submitted.
    bool idsSubmitted = false;
    for (const auto& pair : c.submitted) {
        if (pair.first == "ATTR_NAME_UNIQUE_ID") {
            for (const std::string& id : c.KnownIds(pair.second)) {
                c.Fixed("ATTR_NAME_UNIQUE_ID", id);
                idsSubmitted = true;
            }
        } else if (pair.first.find("ATTR_NAME") != std::string::npos) {
            c.PassAsIs(pair);
        }
    }
    if (!c.check)
        return;
    const OperationPage fresh = c.handler.GetDetails();
    const VWDOPL::OperationControl* drives = fresh ? fresh->FindControl("ATTR_NAME_UNIQUE_ID", false) : nullptr;
    if (drives && !drives->Values.empty() && !idsSubmitted &&
        Common::DecimalTextToInt(TextOf(c.target, "ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT")) == 0)
        c.Confirm("STR_WARNING_CACHE_RATIO_CANNOT_BE_CHANGED");
    // Without a battery the write cache the caching volumes rely on goes.
    if (TextOf(c.target, "ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING") ==
            "ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE" &&
        c.LastValue("ATTR_NAME_NO_BATTERY_WRITE_CACHE") == "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED")
        c.ConfirmCritical("STR_WARNING_DISABLE_NBWC");
}

void ModifySsdCachingParameters(C& c)
{
    if (c.check && c.FirstValue("ATTR_NAME_CACHE_WRITE_POLICY") == "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK") {
        const int lun = Common::DecimalTextToInt(TextOf(c.target, "ATTR_NAME_CACHE_LUN"));
        const Core::DevicePtr master = MasterDevice();
        Core::DevicePtr cached;
        if (master) {
            Core::DeviceFinder finder(master);
            finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
            finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(lun)));
            cached = finder.FindFirst(Core::DeviceFinder::Subtree);
        }
        if (TextOf(cached, "ATTR_NAME_RAID") == "ATTR_VALUE_RAID_0")
            c.Confirm("STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK_RAID_0");
    }
    if (c.result)
        c.CopyAll();
}

void SetPortMode(C& c)
{
    const std::string mode = c.FirstValue("ATTR_NAME_PORT_MODE");
    if (c.check && mode != TextOf(c.target, "ATTR_NAME_PORT_MODE") && mode == "ATTR_VALUE_PORT_MODE_ORRINARRAY")
        c.Confirm("STR_WARNING_SET_PORT_MODE_HBA");
    if (c.result)
        c.CopyAll();
}

// A name submitted twice keeps its last value; the operation takes the
// names in order.
void ManageAdvancedControllerParameters(C& c)
{
    std::map<std::string, std::string> byName;
    for (const auto& [name, value] : c.submitted)
        byName[name] = value;
    for (const auto& pair : byName)
        c.PassAsIs(pair);
}

struct FixedArgumentRow {
    const char* operationId;
    const char* name;
    const char* value;
};

constexpr FixedArgumentRow kFixedArguments[] = {
    {"OPERATION_WRITE_CLEAR_CONFIGURATION", "ATTR_NAME_CLEAR_CONFIGURATION_FORCED",
     "ATTR_VALUE_CLEAR_CONFIGURATION_FORCED_TRUE"},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE", "ATTR_NAME_ENCRYPTION_FWLOCK_ACTION",
     "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK"},
    {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE", "ATTR_NAME_ENCRYPTION_FWLOCK_ACTION",
     "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_UNLOCK"},
    {"OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD", "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION",
     "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_SUSPEND"},
    {"OPERATION_WRITE_SET_ENCRYPTION_RESUME_BOOT_PASSWORD", "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION",
     "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_RESUME"},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION", "ATTR_NAME_ENCRYPTION_ENABLED",
     "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_ALLOW", "ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED",
     "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE"},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_DISALLOW", "ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED",
     "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE"},
    {"OPERATION_WRITE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP", "ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD",
     "ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_TRUE"},
    {"OPERATION_WRITE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP", "ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD",
     "ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_FALSE"},
};

// The submitted pairs are not passed; only the row's own argument.
void FixedArgument(C& c)
{
    for (const FixedArgumentRow& row : kFixedArguments) {
        if (c.operationId == row.operationId)
            c.Fixed(row.name, row.value);
    }
}

void Agreement(C& c)
{
    VWDOPL::AddEncryptionEULAMessages(c.messages);
    c.status = "AgreementNeeded";
    c.result = false;
}

// Asks the user to write down where the controller's key encryption key is
// kept; only the key name is the user's own text.
std::string KeyRecordLine(const C& c, const std::string& keyName)
{
    std::string system;
    for (const auto& [name, value] : VWDOPL::GetVariables()) {
        if (name == "SystemName") {
            system = value;
            break;
        }
    }
    const Core::DevicePtr& t = c.target;
    const std::string controller = t && t->HasAttribute("ATTR_NAME_MARKETING_NAME")
                                       ? TextOf(t, "ATTR_NAME_MARKETING_NAME")
                                       : TextOf(t, "ATTR_NAME_CONTROLLER_NAME");
    return "STR_NOTE_SET_ENCRYPTION_KEK_RECORD_PLUS_INFO|" + system + "|" + controller + "|" +
           TextOf(t, "ATTR_NAME_SLOT") + "|" + TextOf(t, "ATTR_NAME_CONTROLLER_SERIAL_NUMBER") + "|" +
           EscapeNoteParameter(keyName);
}

void EnableEncryption(C& c)
{
    if (c.check) {
        Agreement(c);
        return;
    }
    bool enabled = false;
    for (const auto& pair : c.submitted) {
        if (pair.first == "ATTR_NAME_ENCRYPTION_ENABLED") {
            c.Fixed(pair.first, "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
            enabled = true;
        } else {
            c.PassAsIs(pair);
        }
    }
    if (!enabled)
        c.Fixed("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
}

void Encode(C& c)
{
    if (c.check && c.ValueAt(0) == "ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_FALSE")
        c.Confirm("STR_ENCRYPTION_ENCODE_PRESERVE_DATA_FALSE");
    if (!c.result)
        return;
    for (const auto& pair : c.submitted) {
        if (pair.first == "ATTR_NAME_UNIQUE_ID")
            c.IdArguments(c.KnownIds(pair.second));
        else
            c.PassAsIs(pair);
    }
}

void ReturnToFactoryMode(C& c)
{
    if (c.check && c.page->HasControl("ATTR_NAME_KEK_NAME", false))
        c.Confirm("STR_ENCRYPTION_RETURN_TO_FACTORY_MODE");
    if (c.result)
        c.CopyAll();
}

// Changing to a locally kept key: the user records where it is kept.
void KeyManagementMode(C& c)
{
    const bool keyManager = c.operationId == "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER";
    const std::string standalone = TextOf(c.target, "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED");
    const bool applies = keyManager ? standalone == "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"
                                    : standalone == "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE";
    if (c.check && applies) {
        c.ConfirmCritical(KeyRecordLine(c, c.FirstValue("ATTR_NAME_KEK_NAME")));
        if (keyManager && VWDOPL::HasVolatileKeysWithBackup(c.target))
            c.Add("CONFIRM", "STR_NOTE_SET_ENCRYPTION_CHANGE_TO_LOCAL_MODE_VOLATILE_KEY");
    }
    if (c.result)
        c.CopyAll();
}

void DriveOptions(C& c)
{
    if (c.check) {
        for (const auto& [name, value] : c.submitted) {
            if (name == "ATTR_NAME_VOLATILE_KEY" && value == "ATTR_VALUE_VOLATILE_KEY_TRUE")
                c.ConfirmCritical("STR_NOTE_SET_ENCRYPTION_DRIVE_OPTIONS");
        }
    }
    if (c.result)
        c.CopyAll();
}

void LocalKekCache(C& c)
{
    if (c.check && TextOf(c.target, "ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT") ==
                       "ATTR_VALUE_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT_TRUE") {
        const std::string retries = c.LastValue("ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS");
        if (c.LastValue("ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE") ==
            "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_FALSE")
            c.Confirm("STR_ENCRYPTION_LOCAL_KEK_CACHE_DISABLED");
        else if (Common::DecimalTextToInt(retries) == 0)
            c.Confirm("STR_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_0");
    }
    if (c.result)
        c.CopyAll();
}

// The page offers encryption with or without plaintext volumes as one choice;
// the operation takes two switches.
void TransferEncryptionChoice(C& c)
{
    for (const auto& pair : c.submitted) {
        if (pair.first != "ATTR_NAME_ENCRYPTION_ENABLED") {
            c.PassAsIs(pair);
        } else if (pair.second == "STR_ENCRYPTION_ENABLED_WITH_PLAINTEXT" ||
                   pair.second == "STR_ENCRYPTION_ENABLED_WITHOUT_PLAINTEXT") {
            c.Fixed("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
            c.Fixed("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED",
                    pair.second == "STR_ENCRYPTION_ENABLED_WITH_PLAINTEXT"
                        ? "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE"
                        : "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE");
        } else {
            c.Fixed("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE");
        }
    }
}

bool TakeMarker(C& c)
{
    if (c.submitted.empty() || c.submitted.back().first != kMarker)
        return false;
    c.submitted.pop_back();
    return true;
}

// Express: confirm the one-button set-up, accept the agreement, run.
void ExpressSetup(C& c)
{
    if (TakeMarker(c)) {
        Agreement(c);
    } else if (c.check) {
        c.ConfirmCritical("STR_NOTE_SET_ENCRYPTION_ONE_BUTTON");
        const std::string encode = c.LastValue("ATTR_NAME_ENCRYPTION_ENCODE_DATA");
        if (encode == "ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE")
            c.Add("WARNING", "STR_NOTE_LOCAL_EXPRESS_ENCODE_TRUE");
        else if (encode == "ATTR_VALUE_ENCRYPTION_ENCODE_DATA_FALSE")
            c.Add("WARNING", "STR_NOTE_LOCAL_EXPRESS_ENCODE_FALSE");
        c.submitted.emplace_back(kMarker, std::string());
    } else {
        c.CopyAll();
    }
}

// A locally kept key: record the key, accept the agreement, run. A remotely
// kept one: accept the agreement, run.
void CustomSetup(C& c)
{
    const bool marker = TakeMarker(c);
    if ((marker || c.check) && c.page->HasControl("ATTR_NAME_ENCRYPTION_ENABLED", true)) {
        const bool local = c.LastValue("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED") ==
                           "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE";
        if (marker || !local) {
            if (c.LastValue("ATTR_NAME_ENCRYPTION_ENABLED") != "STR_ENCRYPTION_DISABLED") {
                Agreement(c);
                return;
            }
        } else {
            c.ConfirmCritical(KeyRecordLine(c, c.LastValue("ATTR_NAME_KEK_NAME")));
            c.submitted.emplace_back(kMarker, std::string());
            return;
        }
    }
    TransferEncryptionChoice(c);
}

void SetEncryptionMode(C& c)
{
    if (c.FirstValue("ATTR_NAME_ENCRYPTION_SETUP_TYPE") == "ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO")
        ExpressSetup(c);
    else
        CustomSetup(c);
}

constexpr TransferRow kSettingsTransferRows[] = {
    {"OPERATION_WRITE_ERASE_DRIVE", EraseDrive},
    {"OPERATION_WRITE_ERASE_DRIVES", EraseDrives},
    {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", ManageArrayAccelerator},
    {"OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS", ModifySsdCachingParameters},
    {"OPERATION_WRITE_CLEAR_CONFIGURATION", FixedArgument},
    {"OPERATION_WRITE_RECOVER_CACHE_MODULE", [](C&) {}},
    {"OPERATION_WRITE_SET_PORT_MODE", SetPortMode},
    {"OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS", ManageAdvancedControllerParameters},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE", FixedArgument},
    {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE", FixedArgument},
    {"OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD", FixedArgument},
    {"OPERATION_WRITE_SET_ENCRYPTION_RESUME_BOOT_PASSWORD", FixedArgument},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION", FixedArgument},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_ALLOW", FixedArgument},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_DISALLOW", FixedArgument},
    {"OPERATION_WRITE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP", FixedArgument},
    {"OPERATION_WRITE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP", FixedArgument},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION", EnableEncryption},
    {"OPERATION_WRITE_SET_ENCRYPTION_ENCODE", Encode},
    {"OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE", ReturnToFactoryMode},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER", KeyManagementMode},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME", KeyManagementMode},
    {"OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS", DriveOptions},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE", LocalKekCache},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE", SetEncryptionMode},
};

} // namespace

const TransferRow* SettingsTransferRows(std::size_t& count)
{
    count = std::size(kSettingsTransferRows);
    return kSettingsTransferRows;
}

} // namespace VWDOPL_PRIVATE
