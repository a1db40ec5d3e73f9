#pragma once
// The limits of a size parameter as the command line shows and takes them:
// whole MiB of the 512-byte block counts the operation publishes.
#include <string>

namespace VWDCML_PRIVATE {

// The minimum is rounded (`rounded`), the maximum truncated; both stop at the
// bounds of a 32-bit integer.
int SizeLimitMiB(const std::string& blocks, bool rounded);

} // namespace VWDCML_PRIVATE
