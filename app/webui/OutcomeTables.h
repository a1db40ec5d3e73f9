#pragma once
// What a successful run tells the user and which view the browser shows
// next, by operation id. Ids are compared exactly, over the whole id.
#include <cstddef>
#include <string>

namespace VWDOPL_PRIVATE {

struct SuccessMessageRow {
    const char* operationId;
    // Empty: the operation succeeds without a message.
    const char* line;
};

// Operations whose success note is not "STR_EXECUTE_SUCCESS", in table
// order; the power-mode, array-and-RAID-0 and drive-option ids choose their
// line from the device or the result and are not listed.
const SuccessMessageRow* SuccessMessageRows(std::size_t& count);

enum class ReturnView {
    // The object shown no longer exists: no device to return to.
    Deleted,
    // The controller's cache view instead of its cache manager.
    ControllerCache,
    // The controller's encryption manager.
    EncryptionManager,
};

struct ReturnViewRow {
    const char* operationName;
    ReturnView view;
};

// Compared with the page's operation id, and for the encryption manager
// also with the device operation it runs.
const ReturnViewRow* ReturnViewRows(std::size_t& count);

} // namespace VWDOPL_PRIVATE
