#include "devicemodel/schema/DeviceSort.h"

#include "common/TextConversion.h"

#include <cstddef>
#include <utility>

namespace Schema {

DeviceAttributeOrder MakeAttributeSortKey(const std::string& attributeName, int descending)
{
    return DeviceAttributeOrder{attributeName, descending};
}

void SortDevicesByNumericAttribute(Core::DeviceIterator& first, Core::DeviceIterator& end, DeviceAttributeOrder order)
{
    std::size_t count = 0;
    for (Core::DeviceIterator it = first; it != end; ++it)
        ++count;
    auto key = [&order](const Core::DevicePtr& device) -> unsigned long long {
        return device ? Common::StringToUInt64(device->GetValueFor(order.attributeName)) : 0;
    };
    for (std::size_t pass = 1; pass < count; ++pass) {
        Core::DeviceIterator earlier = first;
        for (std::size_t i = 0; i + pass < count; ++i) {
            Core::DeviceIterator later = earlier;
            ++later;
            const unsigned long long a = key(*earlier);
            const unsigned long long b = key(*later);
            const bool inOrder = order.descending != 0 ? b < a : a < b;
            if (!inOrder)
                std::swap(*earlier, *later);
            earlier = later;
        }
    }
}

} // namespace Schema
