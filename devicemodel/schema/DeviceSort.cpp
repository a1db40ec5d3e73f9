#include "devicemodel/schema/DeviceSort.h"

#include "common/TextConversion.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace Schema {

namespace {

// Keys are read afresh at every comparison: the lists are one controller's
// devices, and a key may change while the caller holds the list.
template <class KeyOf>
void ExchangeSort(Core::DeviceIterator& first, Core::DeviceIterator& end, const DeviceAttributeOrder& order,
                  KeyOf keyOf)
{
    std::size_t count = 0;
    for (Core::DeviceIterator it = first; it != end; ++it)
        ++count;
    for (std::size_t pass = 1; pass < count; ++pass) {
        Core::DeviceIterator earlier = first;
        for (std::size_t i = 0; i + pass < count; ++i) {
            Core::DeviceIterator later = earlier;
            ++later;
            const auto a = keyOf(*earlier);
            const auto b = keyOf(*later);
            const bool inOrder = order.descending != 0 ? b < a : a < b;
            if (!inOrder)
                std::swap(*earlier, *later);
            earlier = later;
        }
    }
}

std::string TextOf(const Core::DevicePtr& device, const std::string& name)
{
    return device ? device->GetValueFor(name) : std::string();
}

} // namespace

DeviceAttributeOrder MakeAttributeSortKey(const std::string& attributeName, int descending)
{
    return DeviceAttributeOrder{attributeName, descending};
}

void SortDevicesByAttribute(Core::DeviceIterator& first, Core::DeviceIterator& end, DeviceAttributeOrder order)
{
    // std::string compares its characters as unsigned char.
    ExchangeSort(first, end, order,
                 [&order](const Core::DevicePtr& device) { return TextOf(device, order.attributeName); });
}

void SortDevicesByNumericAttribute(Core::DeviceIterator& first, Core::DeviceIterator& end, DeviceAttributeOrder order)
{
    ExchangeSort(first, end, order, [&order](const Core::DevicePtr& device) {
        return Common::StringToUInt64(TextOf(device, order.attributeName));
    });
}

void SortDevicesByNumericAttribute32(Core::DeviceIterator& first, Core::DeviceIterator& end, DeviceAttributeOrder order)
{
    // Accumulating modulo 2^64 and keeping the low 32 bits equals
    // accumulating modulo 2^32.
    ExchangeSort(first, end, order, [&order](const Core::DevicePtr& device) {
        return static_cast<std::uint32_t>(Common::StringToUInt64(TextOf(device, order.attributeName)));
    });
}

} // namespace Schema
