#pragma once
// The lines of a failed encryption login: the reason, then what the
// controller says of the attempts left or of the lock-out; and how a run's
// result and a failed run's page are judged and made, shared by the
// handlers that run a device operation themselves.
#include "app/webui/OperationRecords.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"

#include <string>
#include <vector>

namespace VWDOPL {

// Reads the role from the arguments (a password without a role before it is
// the crypto officer's) and the counters from the master device; appends
// to the lines.
void AddEncryptionLoginFailureMessages(std::vector<std::string>& lines, const std::string& reason,
                                       const TextPairs& arguments);

} // namespace VWDOPL

namespace VWDOPL_PRIVATE {

enum class RunOutcome { NoStatus, Success, Failure };

// A failure's reason: the machine's words for a change it refused, else
// the result's failure reason, else, for an argument the device refused,
// which one and the value given for it among the arguments, else its status
// unless that is the plain failure, else the unknown-error reason.
RunOutcome JudgeRun(const Core::OperationReturn& result, std::string& reason, const VWDOPL::TextPairs& arguments = {});

// Why the device does not offer the operation (any longer): its status
// entry's reason, else that it is no longer supported.
std::string UnavailableReason(const Core::DevicePtr& device, const std::string& operationName);

// The page of a run with errors: the notes, one default "STR_DISMISS"
// button with the action word, no device to return to, every device type
// invalidated.
void SetErrorOutcome(VWDOPL::OperationDetails& page, VWDOPL::OperationMessages notes, const std::string& action);

// Seconds as whole minutes, rounded up: "61" gives "2"; no number gives "0".
std::string LockoutMinutes(const std::string& seconds);

} // namespace VWDOPL_PRIVATE
