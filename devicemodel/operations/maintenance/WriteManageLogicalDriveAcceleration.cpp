#include "devicemodel/operations/maintenance/WriteManageLogicalDriveAcceleration.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/maintenance/LogicalDriveAccelerator.h"
#include "devicemodel/operations/settings/SettingCapability.h"
#include "devicemodel/operations/transform/TransformationFilters.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

namespace Operations {

namespace {

using namespace Interface::SysMod;

constexpr const char* kMode = "ATTR_NAME_ACCELERATION_MODE";
constexpr const char* kAcceleratedPath = "ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH";
constexpr const char* kIndependent = "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT";
constexpr const char* kAccelerator = "ATTR_NAME_ARRAY_ACCELERATOR";
constexpr const char* kAcceleratorOn = "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED";
constexpr const char* kPrimaryRole = "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN";
constexpr const char* kWrongType = "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE";
// bMoreUnitFlags: the volume's I/O takes the accelerated path.
constexpr std::uint64_t kBypassBit = 0x08;

bool HasCachedPrimary(const Core::DevicePtr& array)
{
    for (const Core::DevicePtr& volume : FindLogicalDrives(array)) {
        if (volume->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", kPrimaryRole))
            return true;
    }
    return false;
}

// Keeps the first failure: a switch that fails after a success still fails
// the operation.
void KeepFirstFailure(Core::OperationReturn& result, const Core::OperationReturn& step)
{
    if (result.IsSuccess() && !step.IsSuccess())
        result = step;
}

// Sets or clears the bypass flag in each volume's configuration. Every
// volume is tried; the first failed sense or write is kept in `result`.
void SetBypassFlags(const Common::list<std::uint16_t>& drives, bool on, const Core::DevicePtr& controller,
                    BMICDevice& transport, Core::OperationReturn& result)
{
    for (std::uint16_t number : drives) {
        Core::OperationReturn step("ATTR_VALUE_STATUS_SUCCESS");
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
        if (ExecuteBmicAndReportFailure(sense, &transport, step) && step.IsSuccess()) {
            Schema::LogicalDriveConfigBuffer config = sense.Data();
            const std::uint64_t flags =
                Structures::ReadField("LOGICAL_DRIVE_CONFIG", "bMoreUnitFlags", config.ByteSpan()).value_or(0);
            Structures::WriteField("LOGICAL_DRIVE_CONFIG", "bMoreUnitFlags", config.ByteSpan(),
                                   on ? flags | kBypassBit : flags & ~kBypassBit);
            Schema::PrepareLogicalDriveConfig(controller, transport, config);
            SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(*config, number);
            set.Data() = config;
            ExecuteBmicAndReportFailure(set, &transport, step);
        }
        KeepFirstFailure(result, step);
    }
}

} // namespace

Core::FilterReturn WriteManageLogicalDriveAccelerationFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    const Core::DevicePtr controller = Core::FindOwningController(device);
    if (!device || !controller)
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    if (device->HasAttributeWithValue("ATTR_NAME_CACHE_OPERATIONS_SUPPORTED",
                                      "ATTR_VALUE_CACHE_OPERATIONS_SUPPORTED_FALSE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    if (!controller->HasAttributeWithValue("ATTR_NAME_IO_BYPASS_SUPPORTED", "ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE",
                                  "IO Bypass is not supported on the controller",
                                  "Upgrade to FW and OS Drivers that support Yarwick");
    const std::string interface = device->GetValueFor("ATTR_NAME_INTERFACE");
    if (interface != "ATTR_VALUE_INTERFACE_SAS_SSD" && interface != "ATTR_VALUE_INTERFACE_SATA_SSD")
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_TO_NON_SSD_ARRAYS",
                                  "The operation is only applicable to SSDs");
    const std::string type = device->GetValueFor("ATTR_NAME_ARRAY_TYPE");
    if (type == "ATTR_VALUE_ARRAY_TYPE_CACHE" || type == "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP" ||
        type == "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN")
        return Core::FilterReturn(kWrongType,
                                  "The array is the wrong type; ATTR_NAME_ARRAY_TYPE cannot be CACHE, SET_BACKUP "
                                  "or SET_BACKUP_ORPHAN");
    if (HasCachedPrimary(device))
        return Core::FilterReturn(kWrongType, "Cannot enable YARWICK on a cached primary volume");
    if (device->HasAttribute("ATTR_NAME_STATUS") &&
        !device->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"))
        return Core::FilterReturn(
            device->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE")
                ? "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE"
                : "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK");
    Core::FilterReturn answer = FilterArrayLDStatus().Apply(device);
    if (!answer.IsAvailable())
        return answer;
    if (device->HasAttributeWithValue("ATTR_NAME_IS_ARRAY_TRANSFORMING", "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING");
    return FilterControllerStatus().Apply(controller);
}

Common::shared_ptr<Core::Capability> WriteManageLogicalDriveAcceleration::GetCapability(Core::DevicePtr device)
{
    CapabilityPtr root(new Core::Capability);
    const Core::DevicePtr controller = Core::FindOwningController(device);
    if (!device)
        return root;
    const bool inBypass = device->HasAttributeWithValue(kMode, kAcceleratedPath);
    const bool noCacheBoard = controller && controller->HasAttributeWithValue("ATTR_NAME_CACHE_BOARD_PRESENT",
                                                                              "ATTR_VALUE_CACHE_BOARD_PRESENT_FALSE");
    if (inBypass && !noCacheBoard)
        Core::AddToSubscriber(*root,
                              SettingChoices(kAccelerator, {{kAcceleratorOn, true, false},
                                                            {"ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED", false, false}}));
    Core::AddToSubscriber(*root, SettingChoices(kMode, {{inBypass ? kIndependent : kAcceleratedPath, true, false}}));
    return root;
}

Core::OperationReturn WriteManageLogicalDriveAcceleration::visit(Schema::Array& array)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::DevicePtr self = array.GetSharedThis();
    const Core::DevicePtr controller = Core::FindOwningController(self);
    auto* transport = dynamic_cast<BMICDevice*>(controller.get());
    if (transport == nullptr)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");

    const bool inBypass = array.HasAttributeWithValue(kMode, kAcceleratedPath);
    const std::string requested =
        HasArgument(kMode) ? GetArgument(kMode) : std::string(inBypass ? kIndependent : kAcceleratedPath);
    if (requested != kAcceleratedPath && requested != kIndependent) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kMode, result);
        return result;
    }
    const bool useBypass = requested == kAcceleratedPath;
    if (useBypass && inBypass)
        return result;
    // A cached primary's caching volume would have to go first; that is for
    // the user to do, not a side effect of this switch.
    if (useBypass && HasCachedPrimary(self)) {
        result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        result.SetAttribute(
            Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                 "ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_AVAILABLE_WITH_QSORRINCACHE"));
        return result;
    }

    Common::list<std::uint16_t> drives;
    for (const Core::DevicePtr& volume : FindLogicalDrives(self))
        drives.PushBack(
            static_cast<std::uint16_t>(Common::StringToInt16(volume->GetValueFor("ATTR_NAME_DRIVE_NUMBER"))));

    if (useBypass) {
        // The cache lets go of the volumes before their I/O goes around it.
        KeepFirstFailure(result, SetArrayAcceleratorForLogicalDrives(controller, false, drives));
        SetBypassFlags(drives, true, controller, *transport, result);
    } else {
        if (inBypass)
            SetBypassFlags(drives, false, controller, *transport, result);
        if (result.IsSuccess())
            result = SetArrayAcceleratorForLogicalDrives(controller, HasArgumentWithValue(kAccelerator, kAcceleratorOn),
                                                         drives);
    }
    if (result.IsSuccess())
        array.SetAccelerationMode(useBypass ? 1 : 0);
    return result;
}

Common::shared_ptr<Core::Filter> WriteManageLogicalDriveAcceleration::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteManageLogicalDriveAccelerationFilter);
}

} // namespace Operations
