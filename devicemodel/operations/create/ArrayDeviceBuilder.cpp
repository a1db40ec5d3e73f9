#include "devicemodel/operations/create/ArrayDeviceBuilder.h"

#include "common/TextConversion.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"

#include <set>

namespace Operations {

namespace {

std::uint16_t DriveLimitPerArray(const Core::DevicePtr& controller)
{
    Core::DevicePtr owner = Core::FindOwningController(controller);
    return owner ? Common::StringToUInt16(owner->GetValueFor("ATTR_NAME_MAX_DRIVES_PER_ARRAY")) : 0;
}

} // namespace

void AbandonNewArray(Schema::Array* built, const Core::DeviceList& drives)
{
    if (built)
        built->SetPendingDelete(true);
    for (const Core::DevicePtr& drive : drives)
        drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"));
}

bool IsSsdInterface(const std::string& interface)
{
    return interface == "ATTR_VALUE_INTERFACE_SAS_SSD" || interface == "ATTR_VALUE_INTERFACE_SATA_SSD";
}

std::uint16_t LowestFreeArrayNumber(const Core::DevicePtr& controller)
{
    std::set<std::uint16_t> used;
    for (const Core::DevicePtr& device : FindArrays(controller)) {
        if (auto* array = dynamic_cast<Schema::Array*>(device.get()))
            used.insert(array->GetArrayNumber());
    }
    std::uint16_t number = 0;
    while (used.count(number) != 0)
        ++number;
    return number;
}

Core::OperationReturn& BuildArrayDevice(Core::OperationReturn& result, bool caching, const PhysicalDriveMap& dataDrives,
                                        const std::string& interface, Core::DevicePtr controller,
                                        Interface::SysMod::BMICDevice& transport,
                                        Common::shared_ptr<Schema::Array>& array)
{
    result = Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
    const std::uint64_t count = dataDrives.CountDrives();
    if (count > DriveLimitPerArray(controller)) {
        result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        result.SetAttribute(
            Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                 "ATTR_VALUE_OPERATION_FAILURE_REASON_EXCEEDED_MAXIMUM_PHYSICAL_DRIVES_PER_ARRAY"));
        return result;
    }
    if (count == 0)
        return result;

    const bool accelerated =
        !caching && IsSsdInterface(interface) && controller &&
        controller->HasAttributeWithValue("ATTR_NAME_IO_BYPASS_SUPPORTED", "ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE");
    const PhysicalDriveMap empty(transport);
    array = Common::shared_ptr<Schema::Array>(new Schema::Array(
        LowestFreeArrayNumber(controller), LogicalDriveMap(transport), dataDrives, empty, empty, empty, empty,
        Schema::LogicalDriveAddressList(), 0, static_cast<std::uint8_t>(accelerated ? 1 : 0)));
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_ARRAY_NUMBER", array->GetValueFor("ATTR_NAME_ARRAY_NUMBER")));
    return result;
}

} // namespace Operations
