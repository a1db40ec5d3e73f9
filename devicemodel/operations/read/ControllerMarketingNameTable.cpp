#include "devicemodel/operations/read/ControllerMarketingNameTable.h"

#include "common/Map.h"
#include "common/ProductData.h"

namespace Operations {

namespace {

constexpr const char* kDefaultMarketingName = "Orrin Array";

// Built once on first use; only the reenumerating thread reads it.
const Common::map<std::string, std::string>& MarketingNames()
{
    static const Common::map<std::string, std::string> names = [] {
        Common::map<std::string, std::string> rows;
        for (const auto& row : Common::ProductData::ControllerMarketingNames())
            rows[row.controllerName] = row.marketingName;
        return rows;
    }();
    return names;
}

} // namespace

std::string ControllerMarketingNameTable(const Core::AttributeSource& controller)
{
    if (!controller.HasAttribute("ATTR_NAME_CONTROLLER_NAME"))
        return kDefaultMarketingName;
    const auto& names = MarketingNames();
    auto found = names.FindConst(controller.GetValueFor("ATTR_NAME_CONTROLLER_NAME"));
    return found != names.End() ? found->second : kDefaultMarketingName;
}

} // namespace Operations
