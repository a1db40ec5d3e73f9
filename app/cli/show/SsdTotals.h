#pragma once
// The running SSD totals of one "show ssdinfo summary" command: every
// controller adds its counts, the closing summary prints and clears them.
namespace VWDCML_PRIVATE {

// Tests: the totals back to zero, as after a summary.
void ResetSsdTotals();

} // namespace VWDCML_PRIVATE
