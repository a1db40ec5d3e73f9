#include "app/webui/OutcomeTables.h"

#include <iterator>

namespace VWDOPL_PRIVATE {

namespace {

constexpr ReturnViewRow kReturnViews[] = {
    {"OPERATION_WRITE_DELETE_LOGICAL_DRIVE", ReturnView::Deleted},
    {"OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE", ReturnView::Deleted},
    {"OPERATION_WRITE_DELETE_ARRAY", ReturnView::Deleted},
    {"OPERATION_WRITE_DELETE_CACHING_ARRAY", ReturnView::Deleted},
    {"OPERATION_WRITE_ERASE_DRIVE", ReturnView::Deleted},
    // The expanded array is shown again from the tree, not from this page.
    {"OPERATION_WRITE_EXPAND_ARRAY", ReturnView::Deleted},
    {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", ReturnView::ControllerCache},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOGIN", ReturnView::EncryptionManager},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOGOUT", ReturnView::EncryptionManager},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE", ReturnView::EncryptionManager},
    {"OPERATION_WRITE_SET_ENCRYPTION_KEK", ReturnView::EncryptionManager},
    {"OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK", ReturnView::EncryptionManager},
    {"OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE", ReturnView::EncryptionManager},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE", ReturnView::EncryptionManager},
    {"OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE", ReturnView::EncryptionManager},
    {"OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD", ReturnView::EncryptionManager},
    {"OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE", ReturnView::EncryptionManager},
};

} // namespace

const ReturnViewRow* ReturnViewRows(std::size_t& count)
{
    count = std::size(kReturnViews);
    return kReturnViews;
}

} // namespace VWDOPL_PRIVATE
