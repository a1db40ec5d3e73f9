#pragma once
// The labels the show printers build from the display-string table.
#include <string>

namespace VWDCML_PRIVATE {

// The table's text of an attribute name followed by ": " ("Spare Type: ").
std::string AttributeLabel(const std::string& name);

} // namespace VWDCML_PRIVATE
