#include "devicemodel/operations/flash/SEPFlashProductRules.h"

#include "common/Map.h"
#include "common/SepFlashProducts.h"
#include "common/TextConversion.h"
#include "devicemodel/operations/discovery/EnclosureNameTables.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"

#include <mutex>
#include <utility>
#include <vector>

namespace Operations {

namespace {

namespace PD = Common::ProductData;

constexpr const char* kRulesFlashError = "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR";

struct ProductTables {
    Common::map<std::string, const PD::SepFlashProduct*> products;
    Common::map<std::string, float> minimums;
};

// Both maps are filled once, under the lock, and only read afterwards.
std::mutex gTablesMutex;
ProductTables gTables;
bool gProductsBuilt = false;
bool gMinimumsBuilt = false;

const ProductTables& SepProductTables()
{
    BuildFlashProductTable();
    BuildMinimumRevisionTable();
    return gTables;
}

const PD::SepFlashProduct* SepProductRow(const std::string& key)
{
    const auto& products = SepProductTables().products;
    const auto found = products.FindConst(key);
    return found != products.End() ? found->second : nullptr;
}

template <class Member>
bool InSepProductGroup(const std::string& key, Member member)
{
    const PD::SepFlashProduct* row = SepProductRow(key);
    return row != nullptr && row->*member;
}

float SepFirmwareRevision(const Core::DevicePtr& sep)
{
    double value = 0;
    if (sep->HasAttribute("ATTR_NAME_FIRMWARE_REVISION"))
        Common::StringToDouble(sep->GetValueFor("ATTR_NAME_FIRMWARE_REVISION"), value);
    return static_cast<float>(value);
}

} // namespace

void BuildFlashProductTable()
{
    std::lock_guard<std::mutex> lock(gTablesMutex);
    if (gProductsBuilt)
        return;
    for (const PD::SepFlashProduct& row : PD::SepFlashProducts())
        gTables.products.Insert({row.key, &row});
    gProductsBuilt = true;
}

void BuildMinimumRevisionTable()
{
    std::lock_guard<std::mutex> lock(gTablesMutex);
    if (gMinimumsBuilt)
        return;
    for (const PD::SepFlashProduct& row : PD::SepFlashProducts())
        if (row.hasMinimum)
            gTables.minimums.Insert({row.key, row.minimumRevision});
    gMinimumsBuilt = true;
}

std::string GetSEPProductKey(const Core::DevicePtr& sep)
{
    const std::string name = EnclosureNameTable(sep);
    if (SepProductRow(name) == nullptr && Schema::IsAnySepFlashCapabilityMaskEnabled())
        return PD::kGenericSepProductKey;
    return name;
}

bool IsFlashableSEP(const Core::DevicePtr& sep)
{
    return sep && SepProductRow(GetSEPProductKey(sep)) != nullptr;
}

bool MeetsMinimumSEPRevision(const Core::DevicePtr& sep)
{
    if (!sep)
        return false;
    const auto& minimums = SepProductTables().minimums;
    const auto found = minimums.FindConst(GetSEPProductKey(sep));
    if (found == minimums.End() || found->second == 0.0f)
        return true;
    return !(found->second > SepFirmwareRevision(sep));
}

bool IsModeEFSEP(const Core::DevicePtr& sep)
{
    if (!IsFlashableSEP(sep) || !MeetsMinimumSEPRevision(sep))
        return false;
    return SepProductRow(GetSEPProductKey(sep))->mode == kSEPFlashModeDeferredThenReset;
}

void LookupFlashProductInfo(const Core::DevicePtr& sep, FlashProductInfo& info)
{
    if (!sep)
        return;
    if (const PD::SepFlashProduct* row = SepProductRow(GetSEPProductKey(sep)))
        info = FlashProductInfo(row->mode, row->chunkSize, row->waitMilliseconds, row->resetAfterFlashError,
                                row->sortFlag);
}

bool CanResetAfterFlash(FlashProductInfo info, Core::OperationReturn result)
{
    if (info.GetMode() != kSEPFlashModeDeferredThenReset)
        return false;
    if (result.IsSuccess())
        return true;
    if (info.GetResetAfterFlashError() == 0)
        return false;
    if (!result.HasAttribute("ATTR_NAME_OPERATION_RETURN_LIST"))
        return result.HasAttributeWithValue("ATTR_NAME_STATUS", kRulesFlashError);
    const Core::AttributeValue list = result.GetAttribute("ATTR_NAME_OPERATION_RETURN_LIST");
    if (const auto* results = list.Held<Core::OperationReturnList>()) {
        for (const Core::OperationReturn& failed : *results)
            if (!failed.HasAttributeWithValue("ATTR_NAME_STATUS", kRulesFlashError))
                return false;
    }
    return true;
}

bool IsBinaryImageSEPProduct(const std::string& key)
{
    return InSepProductGroup(key, &PD::SepFlashProduct::binaryImage);
}

bool IsLongResetSEPProduct(const std::string& key)
{
    return InSepProductGroup(key, &PD::SepFlashProduct::longReset);
}

bool IsAddressChangingSEPProduct(const std::string& key)
{
    return InSepProductGroup(key, &PD::SepFlashProduct::addressChanging);
}

bool IsAddressShiftSEPProduct(const std::string& key)
{
    return InSepProductGroup(key, &PD::SepFlashProduct::addressShift);
}

bool IsDeviceNumberOrderedSEPProduct(const std::string& key)
{
    return InSepProductGroup(key, &PD::SepFlashProduct::deviceNumberOrdered);
}

bool AttributeSortKey::operator()(const Core::DevicePtr& a, const Core::DevicePtr& b) const
{
    auto value = [this](const Core::DevicePtr& device) {
        return static_cast<std::uint16_t>(device && device->HasAttribute(name)
                                              ? Common::StringToInt16(device->GetValueFor(name))
                                              : 0);
    };
    return order == 0 ? value(a) < value(b) : value(b) < value(a);
}

AttributeSortKey MakeAttributeSortKey(const std::string& name, std::int32_t order)
{
    AttributeSortKey key;
    key.name = name;
    key.order = order;
    return key;
}

void SortDevicesByAttribute(Common::list<Core::DevicePtr>& devices, const AttributeSortKey& key)
{
    std::vector<Core::DevicePtr> items(devices.begin(), devices.end());
    const std::size_t n = items.size();
    for (std::size_t pass = 1; pass < n; ++pass)
        for (std::size_t i = 0; i + pass < n; ++i)
            if (!key(items[i], items[i + 1]))
                std::swap(items[i], items[i + 1]);
    devices.Clear();
    for (const Core::DevicePtr& device : items)
        devices.PushBack(device);
}

} // namespace Operations
