#include "devicemodel/operations/discovery/EnclosureNameTables.h"

#include "common/Map.h"
#include "common/ProcessMutex.h"
#include "common/ProductData.h"

#include <span>

namespace Operations {

namespace {

namespace PD = Common::ProductData;

using NameMap = Common::map<std::string, std::string>;

Common::Synchronization::ProcessMutex gEnclosureNameTableMutex;

constexpr const char* kTvxKestleFamily = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TVX_KESTLE";

// Filled on first use; a function-local static is built exactly once even
// when two threads reach it together.
NameMap FillNameMap(std::span<const PD::EnclosureName> rows)
{
    NameMap map;
    for (const PD::EnclosureName& row : rows) {
        if (!map.Contains(row.key))
            map.Insert({row.key, row.marketingName});
    }
    return map;
}

const NameMap& EnclosureMarketingNameTable()
{
    static const NameMap table = FillNameMap(PD::EnclosureMarketingNames());
    return table;
}

const NameMap& SepMarketingNameTable()
{
    static const NameMap table = FillNameMap(PD::SepMarketingNames());
    return table;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The nearest device up from `device` that names its controller, or the
// root when none does.
Core::DevicePtr ControllerAbove(Core::DevicePtr device)
{
    while (device->HasParent() && !device->HasAttribute("ATTR_NAME_CONTROLLER_NAME")) {
        // A parent that cannot hand out a share of itself ends the walk.
        Core::DevicePtr parent = device->GetParent();
        if (!parent)
            break;
        device = parent;
    }
    return device;
}

} // namespace

std::string EnclosureNameTable(Common::shared_ptr<Core::Device> device)
{
    // The tree is read before this lookup's lock is taken: a caller holding
    // the tree's lock and another holding this one would wait on each other.
    if (!device || !device->HasAttribute("ATTR_NAME_PRODUCT_ID"))
        return std::string();
    const std::string productId = device->GetValueFor("ATTR_NAME_PRODUCT_ID");
    const bool internal = productId.size() >= 3 && StartsWith(productId, PD::InternalEnclosurePrefix());
    const bool external = productId.size() >= 3 && StartsWith(productId, PD::ExternalEnclosurePrefix());
    const bool kestle = (internal || external) && ControllerAbove(device)->HasAttributeWithValue(
                                                      "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", kTvxKestleFamily);

    Common::Synchronization::ScopedMutexLock<Common::Synchronization::ProcessMutex> lock(gEnclosureNameTableMutex);
    if (internal || external) {
        if (kestle)
            return internal ? PD::InternalVariantGroupKey() : PD::ExternalVariantGroupKey();
        return productId;
    }
    for (const PD::EnclosureGroupRow& row : PD::EnclosureGroupRows()) {
        if (productId == row.productId)
            return row.groupKey;
    }
    return productId;
}

void PublishEnclosureMarketingName(const Common::shared_ptr<Core::Device>& enclosure)
{
    const NameMap& table = EnclosureMarketingNameTable();
    std::string name = PD::kDefaultEnclosureMarketingName;
    if (enclosure->HasAttribute("ATTR_NAME_PRODUCT_ID")) {
        auto byProduct = table.FindConst(enclosure->GetValueFor("ATTR_NAME_PRODUCT_ID"));
        if (byProduct != table.End()) {
            name = byProduct->second;
        } else {
            auto byGroup = table.FindConst(EnclosureNameTable(enclosure));
            if (byGroup != table.End())
                name = byGroup->second;
        }
    }
    enclosure->SetAttribute(Core::NamedAttribute("ATTR_NAME_MARKETING_NAME", name));
}

void PublishSepMarketingName(const Common::shared_ptr<Core::Device>& sep)
{
    const NameMap& table = SepMarketingNameTable();
    std::string name = PD::kDefaultSepMarketingName;
    if (sep->HasAttribute("ATTR_NAME_PRODUCT_ID")) {
        auto byProduct = table.FindConst(sep->GetValueFor("ATTR_NAME_PRODUCT_ID"));
        if (byProduct != table.End())
            name = byProduct->second;
    }
    sep->SetAttribute(Core::NamedAttribute("ATTR_NAME_MARKETING_NAME", name));
}

} // namespace Operations
