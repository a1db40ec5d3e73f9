#include "devicemodel/operations/settings/ExpandFullStripeCheck.h"

#include "common/TextConversion.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"

#include <algorithm>

namespace Operations {

namespace {

struct FullStripeLimit {
    bool applies = false;
    std::uint64_t total = 0;
    std::uint64_t stripe = 0;
    std::uint64_t limit = 0;
};

FullStripeLimit ReadLimit(Schema::Array& array, const Core::DevicePtr& controller, std::uint32_t addedDrives)
{
    FullStripeLimit l;
    bool mirrored = false;
    for (const Core::DevicePtr& volume : FindLogicalDrives(array.GetSharedThis())) {
        const std::string raid = volume->GetValueFor("ATTR_NAME_RAID");
        if (raid != "ATTR_VALUE_RAID_1" && raid != "ATTR_VALUE_RAID_10")
            continue;
        mirrored = true;
        l.stripe = std::max<std::uint64_t>(
            l.stripe, static_cast<std::uint32_t>(Common::StringToUInt64(volume->GetValueFor("ATTR_NAME_STRIPE_SIZE"))));
    }
    l.total = array.GetDataDriveMap().CountDrives() + addedDrives;
    // Without a safe full-stripe size the controller sets no such limit.
    if (!mirrored || l.total % 2 == 0 || l.stripe == 0 || !controller ||
        !controller->HasAttribute("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE"))
        return l;
    l.limit = std::min(Common::StringToUInt64(controller->GetValueFor("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE")),
                       Common::StringToUInt64(controller->GetValueFor("ATTR_NAME_TRANSFORMATION_CACHE_SIZE")));
    l.applies = true;
    return l;
}

} // namespace

void CheckExpandFullStripeSize(Schema::Array& array, const Core::DevicePtr& controller, std::uint32_t addedDrives,
                               Core::OperationReturn& result)
{
    const FullStripeLimit l = ReadLimit(array, controller, addedDrives);
    if (!l.applies || l.total * l.stripe <= l.limit)
        return;
    result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                             "ATTR_VALUE_OPERATION_FAILURE_REASON_MAX_STRIP_SIZE_EXCEEDED"));
    result.SetAttribute(Core::NamedAttribute(
        "ATTR_NAME_OPERATION_FAILURE_REASON_MAX_DISKS",
        static_cast<unsigned int>(MaxDataDrivesForFullStripe(array, controller, addedDrives))));
}

std::uint16_t MaxDataDrivesForFullStripe(Schema::Array& array, const Core::DevicePtr& controller,
                                         std::uint32_t addedDrives)
{
    const FullStripeLimit l = ReadLimit(array, controller, addedDrives);
    return l.applies ? static_cast<std::uint16_t>(l.limit / l.stripe) : 0;
}

} // namespace Operations
