// The physical-drive status rows that apply to a drive behind a non-array
// adapter too: failure, predictive failure, rebuilding and the wear notices.
#include "app/startup/StatusRule.h"

namespace VWDCOMMON {

namespace {

// Zero-based rows of the physical-drive table.
const std::size_t nonArrayDriveRows[] = {5, 7, 8, 18, 19, 20, 21, 22};

} // namespace

std::span<const std::size_t> NonArrayDriveStatusRows()
{
    return nonArrayDriveRows;
}

} // namespace VWDCOMMON
