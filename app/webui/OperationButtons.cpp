// The buttons of an operation page: one that submits it and one that closes
// it. Destructive operations ask "yes or no" and make "no" the default.
#include "app/webui/OperationHandler.h"

#include <algorithm>
#include <iterator>

namespace VWDOPL {

namespace {

// The texts of a page's two buttons and which of them is the default; BuildButtons turns a row
// into the buttons.
struct ButtonRow {
    const char* operationId;
    // Null: the page has no submitting button.
    const char* primary;
    const char* secondary;
    // False gives the default to the closing button, so a row without a submitting button needs
    // false here, or its page would have no default at all.
    bool primaryIsDefault;
};

// Compared in order, exactly; an id of no row gets kDefaultButtons.
constexpr ButtonRow kButtonRows[] = {
    {"OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS", nullptr, "STR_DISMISS", false},
    {"OPERATION_WRITE_CREATE_ARRAY", "OPERATION_WRITE_CREATE_ARRAY", "STR_CANCEL", true},
    {"OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS", "STR_SAVE_SETTINGS", "STR_CANCEL", true},
    {"OPERATION_WRITE_MANAGE_SPARE_DRIVE", "STR_SAVE", "STR_CANCEL", true},
    {"OPERATION_WRITE_CLEAR_CONFIGURATION", "STR_CLEAR", "STR_CANCEL", false},
    {"OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE", "STR_CLEAR", "STR_CANCEL", false},
    {"OPERATION_WRITE_CLEAR_RIS", "STR_CLEAR", "STR_CANCEL", false},
};

// The empty id is not compared with anything: ButtonRowOf returns this row and the next one
// directly.
constexpr ButtonRow kConfirmationButtons = {"", "STR_YES", "STR_NO", false};
constexpr ButtonRow kDefaultButtons = {"", "STR_OK_BUTTON", "STR_CANCEL", true};

// Operations that cannot be undone: the user confirms with yes or no.
constexpr const char* kConfirmationOperations[] = {
    "OPERATION_WRITE_DELETE_ARRAY",
    "OPERATION_WRITE_DELETE_LOGICAL_DRIVE",
    "OPERATION_WRITE_DELETE_CACHING_ARRAY",
    "OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP",
    "OPERATION_WRITE_SPLIT_ARRAY",
    "OPERATION_WRITE_STOP_DRIVE_ERASE",
    "OPERATION_WRITE_ENABLE_ERASED_DRIVE",
    "OPERATION_WRITE_REENABLE_LOGICAL_DRIVE",
    "OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE",
    "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE",
    "OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE",
    "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT",
    "OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE",
    "OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE",
    "OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD",
    "OPERATION_WRITE_SET_ENCRYPTION_RESUME_BOOT_PASSWORD",
    "OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION",
    "OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION",
    "OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_DISALLOW",
    "OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_ALLOW",
    "OPERATION_WRITE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP",
    "OPERATION_WRITE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP",
    "OPERATION_WRITE_RECOVER_CACHE_MODULE",
};

// Tries the table of special rows first, then the confirmation list, then the default, so an id in
// both lists would keep its row. OPERATION_WRITE_CLEAR_RIS gets STR_CLEAR and STR_CANCEL,
// OPERATION_WRITE_DELETE_ARRAY gets STR_YES and STR_NO. The returned reference stays valid, as
// each row has static storage.
const ButtonRow& ButtonRowOf(const std::string& operationId)
{
    for (const ButtonRow& row : kButtonRows) {
        if (operationId == row.operationId)
            return row;
    }
    const bool confirm = std::any_of(std::begin(kConfirmationOperations), std::end(kConfirmationOperations),
                                     [&](const char* id) { return operationId == id; });
    return confirm ? kConfirmationButtons : kDefaultButtons;
}

} // namespace

std::vector<OperationButton> OPLOperationHandler::BuildButtons()
{
    const ButtonRow& row = ButtonRowOf(operationId_);
    std::vector<OperationButton> buttons;
    // The flag and its inverse go to the two buttons, so a page with both has one default:
    // deleting an array passes 0 for STR_YES and 1 for STR_NO. The submitting button carries the
    // operation id as well; the closing one does not.
    if (row.primary != nullptr)
        buttons.emplace_back(row.primary, row.primaryIsDefault ? 1 : 0, "Execute", operationId_);
    buttons.emplace_back(row.secondary, row.primaryIsDefault ? 0 : 1, "Dismiss");
    return buttons;
}

} // namespace VWDOPL
