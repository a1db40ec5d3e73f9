/*
 * Makes an attribute's label from its text in the display-string table.
 */
#include "app/cli/show/ShowLabels.h"

#include "app/cli/show/DisplayTexts.h"

namespace VWDCML_PRIVATE {

std::string AttributeLabel(const std::string& name)
{
    return LookupCLIString(name) + ": ";
}

} // namespace VWDCML_PRIVATE
