#pragma once
// Switches one of the library's process-wide capability-mask settings from
// the command line (the drives' creating-controller record, for example).
#include <string>

namespace VWDCML_PRIVATE {

// Performs the capability-mask operation of the device-model root with
// (attribute name, the attribute value of `cliValue`). The result is not
// reported; a root that does not offer the operation changes nothing.
void SetCapabilityMask(const std::string& attributeName, const std::string& cliValue);

} // namespace VWDCML_PRIVATE
