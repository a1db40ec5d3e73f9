/*
 * Builds what the browser shows of a controller's encryption manager: its entry in the device
 * list, the dashboard tables with their operation links, and the summary section. The controller's
 * attributes are read mostly through EncryptionReader, whose tests choose the rows, texts, status
 * levels and links. While the crypto officer password reads as not set, the dashboard is a single
 * message; after that it has settings, login and utilities, the login table being left out in
 * one-button mode. EnumerateEncryptionManagers also changes shared state, by registering an alias
 * that leads from the manager's id to its controller.
 */
#include "app/webui/EncryptionDashboard.h"

#include "app/webui/OPLState.h"
#include "app/webui/PseudoDeviceKind.h"
#include "common/TextConversion.h"

namespace VWDOPL {

namespace {

constexpr const char* kSetMode = "OPERATION_WRITE_SET_ENCRYPTION_MODE";
constexpr const char* kEnable = "OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE";
constexpr const char* kBootPassword = "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD";
constexpr const char* kBootPasswordState = "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE";
constexpr const char* kPasswords = "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS";
// StatusRow fills cells 0 and 1 with label and status, so index 2 is the action column. Rows that
// may collect several links name that cell by index; rows that take a single link pass -1.
constexpr int kNewCell = -1;
constexpr int kThirdCell = 2;

// Attribute tests against the value named after the attribute: "ATTR_NAME_X"
// is TRUE when it holds "ATTR_VALUE_X_TRUE".
class EncryptionReader {
public:
    // The pointer is dereferenced without a test by the methods below, so it must not be null;
    // both places that create a reader check first.
    explicit EncryptionReader(Core::DevicePtr controller) : controller_(std::move(controller)) {}

    // True and False are not opposites: if the attribute holds neither text, both return false.
    // Choose the one whose failure should cover the unknown case.
    bool True(const std::string& name) const { return Holds(name, "_TRUE"); }
    bool False(const std::string& name) const { return Holds(name, "_FALSE"); }
    std::string v(const char* name) const { return controller_->GetValueFor(name); }
    bool Offers(const char* operation) const { return controller_->HasOperation(operation); }
    bool OneButton() const { return True("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE"); }
    // Local and Remote read the same attribute, so they cannot both hold, but a controller without
    // a clear value is neither. Code that tests one must not assume the other.
    bool Local() const { return True("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED"); }
    bool Remote() const { return False("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED"); }

    // Link X: operation, parameter and label all X.
    void Link(DashboardRow& row, int column, const char* operation) const
    {
        AddOperationLinkCell(row, controller_, column, operation, operation, operation);
    }
    // Link X with P: parameter and label P.
    void LinkWith(DashboardRow& row, int column, const char* operation, const char* parameter) const
    {
        AddOperationLinkCell(row, controller_, column, operation, parameter, parameter);
    }

    // Public because the key manager link in SettingsSection needs a label different from its
    // parameter, which Link and LinkWith cannot give.
    const Core::DevicePtr controller_;

private:
    bool Holds(const std::string& name, const char* suffix) const
    {
        // "ATTR_NAME_ENCRYPTION_ENABLED" with "_TRUE" is tested against
        // "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE". A name without the prefix has no such value text
        // and gives false.
        const std::string prefix = "ATTR_NAME_";
        if (name.rfind(prefix, 0) != 0)
            return false;
        return controller_->HasAttributeWithValue(name, "ATTR_VALUE_" + name.substr(prefix.size()) + suffix);
    }
};

// The order of the two cells fixes the columns, and the index in kThirdCell relies on it.
DashboardRow StatusRow(const std::string& label, const std::string& status, const char* level)
{
    DashboardRow row;
    AddLabelDashboardCell(row, label);
    AddStatusDashboardCell(row, status, level);
    return row;
}

// Adds exactly one row for one of three states: not set, suspended or set. The order of the tests
// matters, as a suspended password is also a set one and must be caught before the last case.
void AddBootPasswordRow(const EncryptionReader& e, DashboardSection& section)
{
    if (!e.True("ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET")) {
        DashboardRow row = StatusRow("STR_ENCRYPTION_BOOT_PASSWORD", "STR_NOT_SET", "INFORMATION");
        e.Link(row, kNewCell, kBootPassword);
        section.AddRow(row);
        return;
    }
    if (e.True("ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD")) {
        DashboardRow row = StatusRow("STR_ENCRYPTION_BOOT_PASSWORD", "STR_SUSPENDED", "WARNING");
        e.Link(row, kThirdCell, kBootPassword);
        // Suspending and resuming are the same operation; the parameter tells which is meant.
        e.LinkWith(row, kThirdCell, kBootPasswordState, "OPERATION_WRITE_SET_ENCRYPTION_RESUME_BOOT_PASSWORD");
        section.AddRow(row);
        return;
    }
    // Decides two things: the status text, and whether the skip link further down turns the skip
    // on or off. On a remote key manager with a persistent cache the text names key manager
    // authentication and the link disables the skip.
    const bool persistent = e.True("ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT");
    DashboardRow row =
        StatusRow("STR_ENCRYPTION_BOOT_PASSWORD",
                  e.Remote() && persistent ? "STR_SET_WITH_KEY_MANAGER_AUTHENTICATION" : "STR_SET", "OK");
    e.Link(row, kThirdCell, kBootPassword);
    e.LinkWith(row, kThirdCell, kBootPasswordState, "OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD");
    e.Link(row, kThirdCell, "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE");
    // Skipping the controller password is offered only with a remote key manager and where the
    // controller supports it.
    if (e.Remote() && e.True("ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_SUPPORTED"))
        e.LinkWith(row, kThirdCell, "OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP",
                   persistent ? "OPERATION_WRITE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP"
                              : "OPERATION_WRITE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP");
    section.AddRow(row);
}

// One-button mode keeps most rows but takes away their links, and drops the key name, boot
// password and firmware lock rows. Each row should still end up with three cells, which is why
// empty action cells are added.
DashboardSection SettingsSection(const EncryptionReader& e)
{
    DashboardSection section("STR_SETTINGS", "TABLE");
    section.SetColumnCount(3);
    const bool oneButton = e.OneButton();

    const bool enabled = e.True("ATTR_NAME_ENCRYPTION_ENABLED");
    DashboardRow encryption =
        StatusRow("STR_ENCRYPTION", enabled ? "STR_ENABLED" : "STR_DISABLED", enabled ? "OK" : "WARNING");
    // Once one-button encryption is on, a description takes the place of the link to disable it.
    // While encryption is off the enable link is kept in either mode.
    if (enabled && oneButton)
        AddDescriptionDashboardCell(encryption, "STR_ENCRYPTION_ONE_BUTTON_MODE_DESCRIPTION");
    else
        e.LinkWith(encryption, kNewCell, kEnable,
                   enabled ? "OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION"
                           : "OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION");
    section.AddRow(encryption);

    DashboardRow keyManager = StatusRow("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED",
                                        e.v("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED"), "OK");
    if (oneButton)
        AddEmptyDashboardCell(keyManager, "ACTION");
    else
        AddOperationLinkCell(keyManager, e.controller_, kNewCell, "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER",
                             "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER", "STR_CHANGE");
    section.AddRow(keyManager);

    if (!oneButton) {
        // Only a clear local mode selects the local key flag; a missing or unknown mode reads the
        // remote one.
        const char* kekSet = e.Local() ? "ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET" : "ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET";
        DashboardRow kek = StatusRow("ATTR_NAME_KEK_NAME", e.v(kekSet), e.True(kekSet) ? "OK" : "INFORMATION");
        e.Link(kek, kNewCell, "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME");
        section.AddRow(kek);
    }

    // Allowing unencrypted volumes beside encrypted ones is shown as information, anything else as
    // OK. The link offers the opposite of the current setting.
    const bool mixed = e.True("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED");
    DashboardRow mixedRow = StatusRow("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED",
                                      e.v("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED"), mixed ? "INFORMATION" : "OK");
    if (oneButton)
        AddEmptyDashboardCell(mixedRow, "ACTION");
    else
        e.LinkWith(mixedRow, kNewCell, "OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS",
                   mixed ? "OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_DISALLOW"
                         : "OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_ALLOW");
    section.AddRow(mixedRow);

    if (!oneButton) {
        AddBootPasswordRow(e, section);
        // The text is derived from the test instead of read from the attribute, so a missing value
        // is shown as not locked, and text, level and link agree.
        const bool locked = e.True("ATTR_NAME_ENCRYPTION_FW_LOCKED");
        DashboardRow firmware =
            StatusRow("ATTR_NAME_ENCRYPTION_FW_LOCKED",
                      locked ? "ATTR_VALUE_ENCRYPTION_FW_LOCKED_TRUE" : "ATTR_VALUE_ENCRYPTION_FW_LOCKED_FALSE",
                      locked ? "INFORMATION" : "OK");
        e.LinkWith(firmware, kNewCell, "OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK",
                   locked ? "OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE"
                          : "OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE");
        section.AddRow(firmware);
    }

    // Only an explicit FALSE counts as OK, so a missing or unknown lock state shows a warning.
    DashboardRow controllerLocked =
        StatusRow("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", e.v("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED"),
                  e.False("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED") ? "OK" : "WARNING");
    // Unlocking is linked only when locked volumes lack the boot password, not whenever the
    // controller is locked.
    if (e.True("ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD"))
        e.Link(controllerLocked, kNewCell, "OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES");
    else
        AddEmptyDashboardCell(controllerLocked, "ACTION");
    section.AddRow(controllerLocked);

    // The local key cache holds keys for a remote key manager, so the row is left out in local
    // mode.
    if (e.Remote()) {
        DashboardRow keyCache = StatusRow("ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED",
                                          e.v("ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED"), "OK");
        e.Link(keyCache, kNewCell, "OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE");
        section.AddRow(keyCache);
    }

    // Converted to a number because the rekey link depends on it. With 0 drives the row has only
    // the agreement link; with 3, outside one-button mode, rekeying is added to the same cell.
    const int drives = Common::DecimalTextToInt(e.v("ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT"));
    DashboardRow driveCount = StatusRow("ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT", Common::IntToString(drives), "OK");
    // The agreement can always be read, so its link skips the availability test.
    AddActionLinkCell(driveCount, kThirdCell, "OPERATION_READ_SHOW_EULA", "GetOperationDetails",
                      "OPERATION_READ_SHOW_EULA");
    if (drives > 0 && !oneButton)
        e.LinkWith(driveCount, kThirdCell, "OPERATION_WRITE_SET_ENCRYPTION_REKEY",
                   "OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER");
    section.AddRow(driveCount);
    return section;
}

// Built only outside one-button mode. With nobody logged in, crypto and user are both false, and
// that case must be kept apart from a user login.
DashboardSection LoginSection(const EncryptionReader& e)
{
    DashboardSection section("STR_ENCRYPTION_LOGIN", "TABLE");
    section.SetColumnCount(3);
    const std::string login = e.v("ATTR_NAME_ENCRYPTION_LOGIN_STATUS");
    const bool crypto = login == "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO";
    const bool user = login == "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER";

    // The status is fixed, because GetEncryptionDashboard returns before this section while the
    // officer password reads as not set.
    DashboardRow cryptoRow = StatusRow("STR_CRYPTO_PASSWORD", "STR_SET", "OK");
    // A session with the user role gets no action on the crypto password.
    if (user)
        AddEmptyDashboardCell(cryptoRow, "ACTION");
    else {
        e.LinkWith(cryptoRow, kThirdCell, kPasswords, "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_CRYPTO");
        // A crypto login with recovery parameters set sees only the password link. If the
        // parameters read FALSE, or nobody is logged in, the recovery link joins it in the same
        // cell.
        if (!crypto || e.False("ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET"))
            e.Link(cryptoRow, kThirdCell, "OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD");
    }
    section.AddRow(cryptoRow);

    DashboardRow recovery =
        StatusRow("ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET", e.v("ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET"),
                  e.True("ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET") ? "OK" : "INFORMATION");
    e.Link(recovery, kNewCell, "OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS");
    section.AddRow(recovery);

    DashboardRow userRow = StatusRow("STR_USER_PASSWORD", e.v("ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET"),
                                     e.True("ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET") ? "OK" : "INFORMATION");
    e.LinkWith(userRow, kNewCell, kPasswords, "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_USER");
    section.AddRow(userRow);
    return section;
}

DashboardSection UtilitiesSection(const EncryptionReader& e)
{
    DashboardSection section("STR_ENCRYPTION_UTILITIES", "TABLE");
    section.SetColumnCount(2);
    // Captures by reference, so every call appends its row straight to the section; the rows
    // appear in the order of the calls.
    auto utility = [&](const char* operation, const char* hint) {
        DashboardRow row;
        e.Link(row, kNewCell, operation);
        AddDescriptionDashboardCell(row, hint);
        section.AddRow(row);
    };
    utility("OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE",
            "STR_OP_HINT_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE");
    // This row is left out altogether when the import is not offered; the other two are added
    // without that test.
    if (e.Local() && e.Offers("OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT"))
        utility("OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT",
                "STR_OP_HINT_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT");
    if (e.Remote())
        utility("OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS", "STR_OP_HINT_SET_ENCRYPTION_RESCAN_KEYS");
    return section;
}

} // namespace

// Adds at most one id, and only if exactly one device is selected and it is an array controller
// that has an encryption manager.
void EnumerateEncryptionManagers(std::vector<std::string>& ids)
{
    VWDOPL_PRIVATE::OPLState& state = VWDOPL_PRIVATE::GetOPLState();
    if (state.selection.size() != 1)
        return;
    const std::string id = state.selection.front();
    const Core::DevicePtr device = state.deviceManager.GetDevice(id);
    if (!device || !device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") ||
        !VWDOPL_PRIVATE::PseudoDeviceKind(device, "encryption"))
        return;
    // The selection may already be the manager: "C1" becomes "C1:EM", while "C1:EM" stays as it
    // is. The length test comes first because size() - 3 would wrap around for a shorter id.
    const bool isManager = id.size() >= 3 && id.compare(id.size() - 3, 3, ":EM") == 0;
    const std::string managerId = isManager ? id : id + ":EM";
    ids.push_back(managerId);
    // The alias points at the device's own id, not at the selected one, which may be the alias
    // itself. With it, looking up the manager id reaches the controller.
    state.deviceManager.SetAlias(managerId, VWDOPL_PRIVATE::UniqueIdOf(device));
}

std::vector<DashboardSection> GetEncryptionDashboard()
{
    std::vector<DashboardSection> sections;
    // The master device falls back to the root, which has no dashboard.
    const Core::DevicePtr controller = VWDOPL_PRIVATE::GetOPLState().deviceManager.GetMasterDevice();
    if (!controller || !controller->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        return sections;
    const EncryptionReader e(controller);
    // Only an explicit FALSE leads to the setup message; a controller that does not report the
    // attribute gets the full tables.
    if (e.False("ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET")) {
        DashboardSection overview("STR_ENCRYPTION_OVERVIEW", "MESSAGE");
        // If setup is offered, the message describes it; otherwise it gives the controller's
        // reason why not. Without a status for the operation the message keeps its initial value.
        if (e.Offers(kSetMode))
            overview.Message = "STR_ENCRYPTION_OVERVIEW_DESCRIPTION";
        else if (controller->HasOperationStatus(kSetMode))
            if (const Core::OperationStatusPtr status = controller->GetOperationStatus(kSetMode))
                overview.Message = status->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
        sections.push_back(overview);
        return sections;
    }
    sections.push_back(SettingsSection(e));
    if (!e.OneButton())
        sections.push_back(LoginSection(e));
    sections.push_back(UtilitiesSection(e));
    return sections;
}

} // namespace VWDOPL

namespace VWDOPL_PRIVATE {

namespace {

// The login state is tested first, so a running session takes precedence over a missing officer
// password and over one-button mode. "Not logged in" is what remains.
std::string LoginText(const VWDOPL::EncryptionReader& e)
{
    const std::string login = e.v("ATTR_NAME_ENCRYPTION_LOGIN_STATUS");
    if (login == "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO")
        return "STR_ENCRYPTION_LOGGED_IN_AS_CRYPTO";
    if (login == "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER")
        return "STR_ENCRYPTION_LOGGED_IN_AS_USER";
    if (e.False("ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET"))
        return "STR_ENCRYPTION_NOT_SET";
    if (e.OneButton())
        return "STR_ENCRYPTION_ONE_BUTTON_MODE";
    return "STR_ENCRYPTION_NOT_LOGGED_IN";
}

} // namespace

// The level only has to be 0 or more; the single "L0" section is the same for every level.
DetailSections BuildEncryptionDashboardSections(Core::DevicePtr controller, int level)
{
    DetailSections sections;
    if (level < 0 || !controller)
        return sections;
    const VWDOPL::EncryptionReader e(controller);
    const std::string login = LoginText(e);
    DetailSection section{"L0",
                          {{"LABEL", "STR_ENCRYPTION_MANAGER"},
                           {"LOGGED_IN", login},
                           {"ENCRYPTION_STATUS", e.v("ATTR_NAME_ENCRYPTION_ENABLED")},
                           {"ICON", "ICON_ENCRYPTION_MANAGER"},
                           {"DEVICE_TYPE", "TypeEncryptionManager"}}};
    // Chosen by comparing with the texts LoginText returns, so a text changed there must be
    // changed here too. The row is added only if the controller offers the chosen operation.
    const char* operation = login == "STR_ENCRYPTION_NOT_SET"         ? "OPERATION_WRITE_SET_ENCRYPTION_MODE"
                            : login == "STR_ENCRYPTION_NOT_LOGGED_IN" ? "OPERATION_WRITE_SET_ENCRYPTION_LOGIN"
                                                                      : "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT";
    if (e.Offers(operation))
        section.rows.emplace_back("LOGIN_OPERATION", operation);
    sections.push_back(std::move(section));
    return sections;
}

} // namespace VWDOPL_PRIVATE
