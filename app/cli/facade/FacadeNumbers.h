#pragma once
// Numbers as the command line shows and takes them: whole numbers cut from
// real ones, and the limits of a size parameter in whole MiB of the 512-byte
// block counts the operation publishes.
#include <string>

namespace VWDCML_PRIVATE {

// Truncated toward zero; values beyond 32 bits stop at the bounds, NaN is 0.
int TruncateToInt32(double value);

// The minimum is rounded (`rounded`), the maximum truncated.
int SizeLimitMiB(const std::string& blocks, bool rounded);

} // namespace VWDCML_PRIVATE
