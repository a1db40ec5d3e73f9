#include "app/cli/targets/SparePlacements.h"

#include "app/cli/facade/DeviceNaming.h"

#include <algorithm>

namespace VWDCML_PRIVATE {

namespace {

struct SparePlacementLists {
    std::vector<std::string> placed;
    std::vector<std::string> working;
};

SparePlacementLists& Lists()
{
    static auto* lists = new SparePlacementLists;
    return *lists;
}

} // namespace

void RecordSparePlacement(const Core::DevicePtr& device, const Core::DevicePtr& group)
{
    if (!device || !group || !group->HasAttribute("ATTR_NAME_ARRAY_NUMBER"))
        return;
    const std::string pair =
        group->GetAttribute("ATTR_NAME_ARRAY_NUMBER").ToString() + ":" + GetCLIDeviceName(device, 0);
    std::vector<std::string>& placed = Lists().placed;
    if (std::find(placed.begin(), placed.end(), pair) == placed.end())
        placed.push_back(pair);
}

void ClearSparePlacements()
{
    Lists().placed.clear();
    Lists().working.clear();
}

const std::vector<std::string>& GetPlacedSpares()
{
    return Lists().placed;
}

std::vector<std::string>& GetWorkingSparePlacements()
{
    return Lists().working;
}

} // namespace VWDCML_PRIVATE
