#pragma once
// The rule tables of the device error messages, one per device kind. A kind's
// rules are groups run in order; a chained group adds the message of its
// first row that holds, every other group the message of each row that holds.
#include <span>

namespace VWDRPL_PRIVATE {

enum class ErrorSeverity {
    Critical,
    Warning,
    Info
};

// The attribute has exactly the value's text; with a null value, the
// attribute is present. A null attribute tests nothing.
struct AttributeTest {
    const char* attribute = nullptr;
    const char* value = nullptr;
};

// Conditions beyond attribute tests.
enum class ErrorGuard {
    None,
    // The first test reversed: the attribute is present with another text.
    AttributeNotValue,
    // The controller's cache is off for drives that could use it.
    CacheNotEligible,
    NotCacheLogicalDrive,
    // The logical drive's offset does not fit its array's alignment.
    Unaligned,
};

enum class ErrorMessageForm {
    AsGiven,
    // The message is followed by the drive model and, when known, the
    // minimum firmware revision.
    FirmwareUpdate,
};

// A row holds when both tests and the guard hold.
struct ErrorRule {
    AttributeTest test;
    const char* message;
    ErrorSeverity severity;
    AttributeTest test2 = {};
    ErrorGuard guard = ErrorGuard::None;
    ErrorMessageForm form = ErrorMessageForm::AsGiven;
};

struct ErrorRuleGroup {
    const char* name;
    bool chain;
    std::span<const ErrorRule> rows;
    // The group runs only when this test holds.
    AttributeTest precondition = {};
};

using ErrorRuleGroups = std::span<const ErrorRuleGroup>;

ErrorRuleGroups ControllerErrorRules();
ErrorRuleGroups EnclosureErrorRules();
ErrorRuleGroups ArrayErrorRules();
ErrorRuleGroups LogicalDriveErrorRules();
ErrorRuleGroups PhysicalDriveErrorRules();

} // namespace VWDRPL_PRIVATE
