#pragma once
// Queries of the operating system that the front ends share: whether the user
// acts with administrator rights, and the computer's name and system version.
// None reports an error: a failure shows as false or empty text.
#include <string>

namespace VWDCOMMON {

// Whether the calling user's token admits the Administrators group for access
// checks. A token that has the group only for denials (administrator rights
// held back) gives false. The thread does not impersonate afterwards.
bool IsUserAdmin();

// The fully qualified DNS name; empty when it cannot be read.
std::string GetComputerDnsName();
// Always "Windows".
std::string GetOSName();
// "major.minor", as "10.0"; empty when the version cannot be read.
std::string GetOSVersion();

} // namespace VWDCOMMON
