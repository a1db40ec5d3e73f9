/*
 * Adds an array's logical drives in one of two ways. Normally it uses the address and number pairs
 * already stored in the array; when the reenumeration began at this very array, it takes the
 * numbers from the array's drive map and looks their addresses up in a newly built device map.
 */
#include "devicemodel/operations/discovery/DiscoverLogicalDrive.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/core/ReenumerateContext.h"
#include "devicemodel/operations/create/AddChildToParent.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/sysmod/LogicalDeviceMap.h"

namespace Operations {

namespace {

bool StartedOn(const Core::DeviceOperation& operation, Core::Device& device)
{
    // An ordinary discovery may have no context or no source device, and both count as not started
    // here.
    Common::shared_ptr<Core::ReenumerateContext> context = operation.GetReenumerateContext();
    return context && context->HasAttribute("ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID") &&
           context->GetAttribute("ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID") == device.GetValueFor("ATTR_NAME_UNIQUE_ID");
}

} // namespace

Core::OperationReturn DiscoverLogicalDrive::visit(Schema::Array& array)
{
    Core::OperationReturn result;
    if (StartedOn(*this, array)) {
        auto* controller = dynamic_cast<Schema::ArrayController*>(
            Core::FindOwningController(array.HasParent() ? array.GetParent() : Core::DevicePtr()).get());
        // With no array controller above the array, no drives are added, yet the result is still
        // success.
        if (controller == nullptr)
            return result;
        Interface::SysMod::LogicalDeviceMap addresses(static_cast<Interface::SysMod::ConcreteSCSIDevice&>(*controller));
        const LogicalDriveMap& map = array.GetLogicalDriveMap();
        // Drive numbers are 16 bits wide. The upper bound keeps the casts below exact, as 65536
        // would turn into drive 0.
        for (std::uint64_t number = 0; number < map.GetEntryCount() && number <= 0xFFFF; ++number) {
            if (!map.IsSet(number))
                continue;
            auto found = addresses.Find(static_cast<std::uint16_t>(number));
            // A drive the device map does not list is still created, with an empty address.
            const std::string address = found != addresses.End() ? found->second : std::string();
            AddChildToParent(*this, array,
                             Core::DevicePtr(new Schema::LogicalDrive(static_cast<std::uint16_t>(number), address)));
        }
        return result;
    }
    for (const auto& entry : array.GetLogicalDriveAddresses())
        AddChildToParent(*this, array, Core::DevicePtr(new Schema::LogicalDrive(entry.second, entry.first)));
    return result;
}

} // namespace Operations
