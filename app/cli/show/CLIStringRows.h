#pragma once
// The rows of the command line's display-string table, as data: the
// messages and labels, and the value texts. The controller and storage-system
// model rows are not here: they come from the product data.
#include <span>

namespace VWDCML_PRIVATE {

struct CLIStringRow {
    const char* identifier;
    const char* text;
};

// "STR_", "GUI_" and "ATTR_NAME_" rows.
std::span<const CLIStringRow> MessageAndLabelRows();
// "ATTR_VALUE_" rows.
std::span<const CLIStringRow> ValueTextRows();
// The encryption licence agreement ("STR_EULA_" rows), in the order shown.
std::span<const CLIStringRow> AgreementRows();

} // namespace VWDCML_PRIVATE
