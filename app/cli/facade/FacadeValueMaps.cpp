#include "app/cli/facade/CMFacade.h"
#include "app/cli/facade/ValueWordTables.h"

namespace VWDCML_PRIVATE {

std::string CMFacade::AttributeNameToCLIParameter(const std::string& identifier)
{
    const auto& table = ParameterWordTable();
    const auto found = table.find(identifier);
    return found != table.end() ? found->second : identifier;
}

std::string CMFacade::CLIValueToAttributeValue(const std::string& attributeName, const std::string& typed)
{
    const auto& table = ValueWordTable();
    const auto words = table.find(attributeName);
    if (words == table.end())
        return typed;
    const auto found = words->second.find(typed);
    return found != words->second.end() ? found->second : typed;
}

} // namespace VWDCML_PRIVATE
