#include "devicemodel/operations/settings/FirmwareVariableSettings.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/settings/SettingCapability.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/sysmod/BootOrderTable.h"

#include <cstdint>

namespace Operations {

namespace {

using Core::SysMod::IPLTable;

constexpr const char* kBootDeviceOrder = "ATTR_NAME_BOOT_DEVICE_ORDER";
constexpr const char* kSplitCache = "ATTR_NAME_QJHRAC";
constexpr const char* kSlot = "ATTR_NAME_SLOT";

struct SplitCacheSize {
    const char* text;
    std::uint8_t byte;
};
constexpr SplitCacheSize kSplitCacheSizes[] = {
    {"ATTR_VALUE_QJHRAC_DISABLED", 0},
    {"ATTR_VALUE_QJHRAC_64MB", 1},
    {"ATTR_VALUE_QJHRAC_128MB", 2},
};

// The variable's one byte; nothing when it cannot be read. The filters only
// read: writing a probe byte would replace what the firmware keeps.
bool ReadVariableByte(const char* name, std::uint8_t& value)
{
    std::int32_t size = 1;
    return IPLTable::ReadFirmwareVariable(name, &value, size);
}

Core::OperationReturn FailureResult(const char* status = "ATTR_VALUE_STATUS_FAILURE")
{
    return Core::OperationReturn(status);
}

} // namespace

Common::shared_ptr<Core::Capability> WriteSetBootDevice::GetCapability(Core::DevicePtr)
{
    CapabilityPtr root(new Core::Capability);
    CapabilityPtr parameter(new Core::CapabilityClass(kBootDeviceOrder, "ATTR_VALUE_INSTANCE_TYPE_STRING",
                                                      "ATTR_VALUE_CARDINALITY_SINGLE", "ATTR_VALUE_ACTION_ABSOLUTE",
                                                      "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
    bool first = true;
    for (const std::string& name : IPLTable::GetBootDeviceOrder()) {
        parameter->AddSubCapability(CapabilityPtr(new Core::CapabilityInstance(name, false, first)));
        first = false;
    }
    root->AddSubCapability(parameter);
    return root;
}

Core::OperationReturn WriteSetBootDevice::visit(Schema::ModRoot&)
{
    Core::OperationReturn result = FailureResult();
    if (!IPLTable::IsFirmwareVariableSupported())
        return result;
    if (!HasArgument(kBootDeviceOrder))
        return FailureResult("ATTR_VALUE_STATUS_ARGUMENT_MISSING");
    if (IPLTable::SetFirstBootDevice(GetArgument(kBootDeviceOrder)))
        result = Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
    return result;
}

Common::shared_ptr<Core::Filter> WriteSetBootDevice::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetBootDeviceFilter);
}

Core::FilterReturn WriteSetBootDeviceFilter::ApplyImpl(const Common::shared_ptr<Core::Device>&)
{
    if (!IPLTable::IsFirmwareVariableSupported() || !Schema::IsExperimentalCapabilityMaskEnabled())
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
    return Core::FilterReturn();
}

Common::shared_ptr<Core::Capability> WriteSetSplitReadCache::GetCapability(Core::DevicePtr)
{
    std::uint8_t stored = 0;
    ReadVariableByte("QJHRRAC", stored);
    CapabilityPtr root(new Core::Capability);
    root->AddSubCapability(SettingChoices(kSplitCache, {{"ATTR_VALUE_QJHRAC_DISABLED", false, stored == 0},
                                                        {"ATTR_VALUE_QJHRAC_64MB", true, stored == 1},
                                                        {"ATTR_VALUE_QJHRAC_128MB", false, stored == 2}}));
    return root;
}

Core::OperationReturn WriteSetSplitReadCache::visit(Schema::ArrayController&)
{
    if (!IPLTable::IsFirmwareVariableSupported()) {
        Core::OperationReturn result = FailureResult();
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                                 "ATTR_VALUE_OPERATION_FAILURE_REASON_FEATURE_UNSUPPORTED"));
        return result;
    }
    if (!HasArgument(kSplitCache))
        return FailureResult("ATTR_VALUE_STATUS_ARGUMENT_MISSING");
    const std::string text = GetArgument(kSplitCache);
    for (const SplitCacheSize& size : kSplitCacheSizes) {
        if (text != size.text)
            continue;
        std::int32_t length = 1;
        if (!IPLTable::WriteFirmwareVariable("QJHRRAC", &size.byte, length))
            return FailureResult();
        return Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
    }
    return FailureResult("ATTR_VALUE_STATUS_ARGUMENT_INVALID");
}

Common::shared_ptr<Core::Filter> WriteSetSplitReadCache::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetGlobalEVsFilter);
}

Core::FilterReturn WriteSetGlobalEVsFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (!device || !device->HasAttributeWithValue("ATTR_NAME_HAS_SPLITCACHE", "ATTR_VALUE_HAS_SPLITCACHE_TRUE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    if (!Schema::IsOfflineCapabilityMaskEnabled())
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_OFFLINE");
    if (!IPLTable::IsFirmwareVariableSupported())
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
    std::uint8_t stored = 0;
    if (!ReadVariableByte("QJHRRAC", stored))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_FOUND");
    return Core::FilterReturn();
}

Core::OperationReturn WriteSetBootController::visit(Schema::ArrayController& controller)
{
    if (!IPLTable::IsFirmwareVariableSupported())
        return FailureResult();
    if (!controller.HasAttribute(kSlot))
        return FailureResult("ATTR_VALUE_STATUS_NOT_SUPPORTED");
    if (controller.GetValueFor(kSlot) == "ATTR_VALUE_SLOT_UNKNOWN") {
        Core::OperationReturn result = FailureResult();
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kSlot, result);
        return result;
    }
    const auto slot = static_cast<std::uint8_t>(Common::StringToUInt8(controller.GetValueFor(kSlot)));
    int subsystem = 0;
    Common::ParseInt32(controller.GetValueFor("ATTR_NAME_SUBSYSTEM_ID"), subsystem);
    const auto subsystemId = static_cast<std::uint32_t>(subsystem);
    if (IPLTable::FindBootControllerEntry(slot, subsystemId) < 0) {
        if (!controller.HasAttribute("ATTR_NAME_PCI_BUS") || !controller.HasAttribute("ATTR_NAME_PCI_FUNCTION"))
            return FailureResult("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
        signed char bus = 0;
        signed char function = 0;
        Common::ParseInt8(controller.GetValueFor("ATTR_NAME_PCI_BUS"), bus);
        Common::ParseInt8(controller.GetValueFor("ATTR_NAME_PCI_FUNCTION"), function);
        IPLTable::AddBootControllerEntry(subsystemId, slot, static_cast<std::uint8_t>(bus),
                                         static_cast<std::uint8_t>(function));
        if (IPLTable::FindBootControllerEntry(slot, subsystemId) < 0)
            return FailureResult("ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_ADD_FAILED");
    }
    if (!IPLTable::SetFirstBootController(slot, subsystemId))
        return FailureResult("ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_SET_FAILED");
    return Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
}

Common::shared_ptr<Core::Filter> WriteSetBootController::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetBootControllerFilter);
}

Core::FilterReturn WriteSetBootControllerFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (!Schema::IsOfflineCapabilityMaskEnabled())
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_OFFLINE");
    if (!IPLTable::IsFirmwareVariableSupported())
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
    if (!device || !device->HasAttribute(kSlot) || device->GetValueFor(kSlot) == "ATTR_VALUE_SLOT_UNKNOWN")
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    // The order is read whole: a one-byte read of a larger variable may
    // fail on size alone.
    std::uint8_t order[256] = {};
    std::int32_t size = sizeof order;
    if (!IPLTable::ReadFirmwareVariable("QJHORD", order, size))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_FOUND");
    return Core::FilterReturn();
}

} // namespace Operations
