#pragma once
// The lines of a failed encryption login: the reason, then what the
// controller says of the attempts left or of the lock-out.
#include "app/webui/OperationRecords.h"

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

// Seconds as whole minutes, rounded up: "61" gives "2"; no number gives "0".
std::string LockoutMinutes(const std::string& seconds);

} // namespace VWDOPL_PRIVATE
