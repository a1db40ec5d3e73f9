#include "devicemodel/operations/settings/WriteManageAdvancedControllerParameters.h"

#include "common/Map.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ChoiceCapability.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/settings/ControllerParametersCommands.h"
#include "devicemodel/operations/settings/SettingCapability.h"
#include "devicemodel/schema/ArrayController.h"

namespace Operations {

namespace {

constexpr const char* kProfile = "ATTR_NAME_PERFORMANCE_PROFILE";
constexpr const char* kOptimization = "ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION";
constexpr const char* kOptimizationOn = "ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED";
constexpr const char* kOptimizationOff = "ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED";
constexpr const char* kElevatorSort = "ATTR_NAME_ELEVATOR_SORT";
constexpr const char* kSortOn = "ATTR_VALUE_ELEVATOR_SORT_ENABLED";
constexpr const char* kSortOff = "ATTR_VALUE_ELEVATOR_SORT_DISABLED";
constexpr const char* kRepair = "ATTR_NAME_INCONSISTENCY_REPAIR_POLICY";
constexpr const char* kRepairOn = "ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_ENABLED";
constexpr const char* kRepairOff = "ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_DISABLED";
constexpr const char* kQueueDepth = "ATTR_NAME_QUEUE_DEPTH";
constexpr const char* kDepthAutomatic = "ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC";
constexpr const char* kDepth16 = "ATTR_VALUE_QUEUE_DEPTH_16";
constexpr const char* kMnpDelay = "ATTR_NAME_MNP_DELAY";
constexpr const char* kScheduler = "ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING";
constexpr const char* kSchedulerDefault = "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT";
constexpr const char* kSchedulerMiddle50 = "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50";
constexpr const char* kWriteBuffering = "ATTR_NAME_RAID1_WRITE_BUFFERING";
constexpr const char* kNotification = "ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION";
constexpr const char* kFailSmart = "ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS";
constexpr const char* kCoalescing = "ATTR_NAME_FIRMWARE_REQUEST_COALESCING";

constexpr std::uint16_t kDefaultMnpDelay = 60; // minutes
constexpr std::uint16_t kMaxMnpDelay = 1440;

// bControllerConfigurationFlags
constexpr std::uint64_t kRepairBit = 0x04;
constexpr std::uint64_t kOptimizationBit = 0x08;
constexpr std::uint64_t kNotificationBit = 0x10;
constexpr std::uint64_t kWriteBufferingBit = 0x40;
constexpr std::uint64_t kCoalescingOffBit = 0x80;
// bDriveConfigurationFlags
constexpr std::uint64_t kFailSmartBit = 0x40;

const char* const kQueueDepths[] = {kDepthAutomatic,
                                    "ATTR_VALUE_QUEUE_DEPTH_32",
                                    kDepth16,
                                    "ATTR_VALUE_QUEUE_DEPTH_8",
                                    "ATTR_VALUE_QUEUE_DEPTH_4",
                                    "ATTR_VALUE_QUEUE_DEPTH_2"};
const char* const kSchedulerSettings[] = {kSchedulerDefault,
                                          "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_LOW_250",
                                          "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_100",
                                          kSchedulerMiddle50,
                                          "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_30",
                                          "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_10"};

bool HasScheduler(const Core::Device& controller)
{
    return controller.HasAttributeWithValue("ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED",
                                            "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED_TRUE");
}

bool DoesVideoOnDemand(const Core::Device& controller)
{
    return controller.HasAttributeWithValue("ATTR_NAME_VOD_SUPPORTED", "ATTR_VALUE_VOD_SUPPORTED_TRUE");
}

// What the controller reports of the profile settings; which of them it
// has decides which classes every profile carries.
struct ProfileState {
    bool optimizationPresent = false;
    bool optimizationOn = false;
    bool sortOn = false;
    bool repairPresent = false;
    bool repairOn = false;
    bool depthPresent = false;
    std::string depth;
    bool delayPresent = false;
    std::string delay;
    bool schedulerSupported = false;
    std::string scheduler;
};

ProfileState ReadProfileState(const Core::Device& controller)
{
    ProfileState s;
    s.optimizationPresent = controller.HasAttribute(kOptimization);
    s.optimizationOn = controller.HasAttributeWithValue(kOptimization, kOptimizationOn);
    s.sortOn = controller.HasAttributeWithValue(kElevatorSort, kSortOn);
    s.repairPresent = controller.HasAttribute(kRepair);
    s.repairOn = controller.HasAttributeWithValue(kRepair, kRepairOn);
    s.depthPresent = controller.HasAttribute(kQueueDepth);
    s.depth = controller.GetValueFor(kQueueDepth);
    s.delayPresent = controller.HasAttribute(kMnpDelay);
    s.delay = controller.GetValueFor(kMnpDelay);
    s.schedulerSupported = HasScheduler(controller);
    if (s.schedulerSupported)
        s.scheduler = controller.GetValueFor(kScheduler);
    return s;
}

// The settings one profile stands for, with the same presence as `state`.
ProfileState WithValues(const ProfileState& state, bool optimizationOn, bool sortOn, bool repairOn, const char* depth,
                        const char* delay, const char* scheduler)
{
    ProfileState values = state;
    values.optimizationOn = optimizationOn;
    values.sortOn = sortOn;
    values.repairOn = repairOn;
    values.depth = depth;
    values.delay = delay;
    values.scheduler = scheduler;
    return values;
}

bool IsDefaultProfile(const ProfileState& s)
{
    return !s.optimizationOn && s.sortOn && !s.repairOn && (!s.depthPresent || s.depth == kDepthAutomatic) &&
           (!s.delayPresent || s.delay == "60") && (!s.schedulerSupported || s.scheduler == kSchedulerDefault);
}

bool IsVodProfile(const ProfileState& s, bool vod)
{
    return (s.optimizationOn || !s.optimizationPresent) && !s.sortOn && (s.repairOn || !s.repairPresent) &&
           (!s.depthPresent || s.depth == kDepth16) && (!s.delayPresent || s.delay == "0") && vod &&
           (!s.schedulerSupported || s.scheduler == kSchedulerMiddle50);
}

CapabilityPtr OnOffClass(const char* name, const char* on, const char* off, bool isOn, bool defaultOn)
{
    return SettingChoices(name, {{on, defaultOn, isOn}, {off, !defaultOn, !isOn}});
}

CapabilityPtr ListClass(const char* name, const char* const* values, std::size_t count, const std::string& current)
{
    CapabilityPtr parameter = SettingChoices(name, {});
    for (std::size_t i = 0; i < count; ++i)
        parameter->AddSubCapability(
            CapabilityPtr(new Core::CapabilityInstance(values[i], i == 0, current == values[i])));
    return parameter;
}

CapabilityPtr ProfileInstance(const char* profile, bool isDefault, bool isCurrent, const ProfileState& values)
{
    CapabilityPtr instance(new Core::CapabilityInstance(profile, isDefault, isCurrent));
    if (values.optimizationPresent)
        instance->AddSubCapability(
            OnOffClass(kOptimization, kOptimizationOn, kOptimizationOff, values.optimizationOn, false));
    instance->AddSubCapability(OnOffClass(kElevatorSort, kSortOn, kSortOff, values.sortOn, true));
    if (values.repairPresent)
        instance->AddSubCapability(OnOffClass(kRepair, kRepairOn, kRepairOff, values.repairOn, false));
    if (values.depthPresent)
        instance->AddSubCapability(ListClass(kQueueDepth, kQueueDepths, std::size(kQueueDepths), values.depth));
    if (values.delayPresent)
        instance->AddSubCapability(OpenSetting(kMnpDelay, "ATTR_VALUE_INSTANCE_TYPE_TIME", values.delay,
                                               Common::UInt16ToString(kDefaultMnpDelay),
                                               Common::UInt16ToString(kMaxMnpDelay), "0"));
    if (values.schedulerSupported)
        instance->AddSubCapability(
            ListClass(kScheduler, kSchedulerSettings, std::size(kSchedulerSettings), values.scheduler));
    return instance;
}

// A switch whose value the controller reports as `on` when set.
CapabilityPtr SwitchClass(const Core::Device& controller, const char* name, const char* on, const char* off,
                          bool defaultOn)
{
    return OnOffClass(name, on, off, controller.HasAttributeWithValue(name, on), defaultOn);
}

// Every setting that would be applied has a text the controller knows;
// else false, with the result naming the first that has not. Mapping an
// unknown text to some code would change a setting nobody chose.
bool SettingsAreKnown(const Core::DeviceOperation& operation, const Core::Device& controller,
                      Core::OperationReturn& result)
{
    auto known = [&](const char* name, std::initializer_list<const char*> allowed) {
        return IsAbsentOrChoice(operation, name, allowed, result);
    };
    auto coded = [&](const char* name, auto code) {
        if (!operation.HasArgument(name) || code(operation.GetArgument(name)))
            return true;
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", name, result);
        return false;
    };
    return known(kWriteBuffering,
                 {"ATTR_VALUE_RAID1_WRITE_BUFFERING_TRUE", "ATTR_VALUE_RAID1_WRITE_BUFFERING_FALSE"}) &&
           known(kNotification, {"ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_TRUE",
                                 "ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_FALSE"}) &&
           known(kOptimization, {kOptimizationOn, kOptimizationOff}) && known(kElevatorSort, {kSortOn, kSortOff}) &&
           known(kRepair, {kRepairOn, kRepairOff}) && coded(kQueueDepth, QueueDepthCode) &&
           known(kCoalescing,
                 {"ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_TRUE", "ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_FALSE"}) &&
           known(kFailSmart, {"ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_ENABLED",
                              "ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_DISABLED"}) &&
           (!HasScheduler(controller) || coded(kScheduler, LatencySchedulerCode));
}

// Steps of a change on CONTROLLER_PARAMETERS, in the order of the argument
// table. True when one was given.
bool ApplyArguments(const Core::DeviceOperation& operation, const Core::Device& controller,
                    std::span<std::uint8_t> parameters)
{
    bool changed = false;
    auto flag = [&](const char* name, const char* field, std::uint64_t mask, const char* setWhen) {
        if (!operation.HasArgument(name))
            return;
        changed = true;
        SetParameterBits(parameters, field, mask, operation.GetArgument(name) == setWhen);
    };
    flag(kWriteBuffering, "bControllerConfigurationFlags", kWriteBufferingBit, "ATTR_VALUE_RAID1_WRITE_BUFFERING_TRUE");
    flag(kNotification, "bControllerConfigurationFlags", kNotificationBit,
         "ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_TRUE");
    flag(kOptimization, "bControllerConfigurationFlags", kOptimizationBit, kOptimizationOn);
    if (operation.HasArgument(kElevatorSort)) {
        changed = true;
        SetParameterField(parameters, "bElevatorState", operation.GetArgument(kElevatorSort) == kSortOn ? 0 : 1);
    }
    flag(kRepair, "bControllerConfigurationFlags", kRepairBit, kRepairOn);
    if (operation.HasArgument(kQueueDepth)) {
        changed = true;
        SetParameterField(parameters, "wQueueDepth", *QueueDepthCode(operation.GetArgument(kQueueDepth)));
    }
    if (operation.HasArgument(kCoalescing)) {
        changed = true;
        // The controller keeps "coalescing off" in this bit.
        SetParameterBits(parameters, "bControllerConfigurationFlags", kCoalescingOffBit,
                         operation.GetArgument(kCoalescing) != "ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_TRUE");
    }
    flag(kFailSmart, "bDriveConfigurationFlags", kFailSmartBit, "ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_ENABLED");
    if (HasScheduler(controller) && operation.HasArgument(kScheduler)) {
        changed = true;
        SetParameterField(parameters, "wElevatorLatencySetting",
                          *LatencySchedulerCode(operation.GetArgument(kScheduler)));
    }
    return changed;
}

} // namespace

std::optional<std::uint16_t> QueueDepthCode(const std::string& text)
{
    Common::map<std::string, std::uint16_t> codes;
    codes["ATTR_VALUE_QUEUE_DEPTH_2"] = 2;
    codes["ATTR_VALUE_QUEUE_DEPTH_4"] = 4;
    codes["ATTR_VALUE_QUEUE_DEPTH_8"] = 8;
    codes["ATTR_VALUE_QUEUE_DEPTH_16"] = 16;
    codes["ATTR_VALUE_QUEUE_DEPTH_32"] = 32;
    codes[kDepthAutomatic] = 0xFFFF;
    auto found = codes.Find(text);
    if (found == codes.End())
        return std::nullopt;
    return found->second;
}

std::optional<std::uint16_t> LatencySchedulerCode(const std::string& text)
{
    for (std::uint16_t code = 0; code < std::size(kSchedulerSettings); ++code)
        if (text == kSchedulerSettings[code])
            return code;
    return std::nullopt;
}

Common::shared_ptr<Core::Capability> WriteManageAdvancedControllerParameters::GetCapability(Core::DevicePtr device)
{
    CapabilityPtr root(new Core::Capability);
    if (!device)
        return root;
    const Core::Device& controller = *device;
    const ProfileState own = ReadProfileState(controller);
    const bool vod = DoesVideoOnDemand(controller);
    const bool defaultCurrent = IsDefaultProfile(own);
    const bool vodCurrent = IsVodProfile(own, vod);

    CapabilityPtr profiles = SettingChoices(kProfile, {});
    profiles->AddSubCapability(
        ProfileInstance("ATTR_VALUE_PERFORMANCE_PROFILE_DEFAULT", true, defaultCurrent,
                        WithValues(own, false, true, false, kDepthAutomatic, "60", kSchedulerDefault)));
    if (vod)
        profiles->AddSubCapability(
            ProfileInstance("ATTR_VALUE_PERFORMANCE_PROFILE_VOD", false, vodCurrent,
                            WithValues(own, true, false, true, kDepth16, "0", kSchedulerMiddle50)));
    profiles->AddSubCapability(
        ProfileInstance("ATTR_VALUE_PERFORMANCE_PROFILE_CUSTOM", false, !defaultCurrent && !vodCurrent, own));
    root->AddSubCapability(profiles);

    if (controller.HasAttributeWithValue("ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING",
                                         "ATTR_VALUE_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING_TRUE"))
        root->AddSubCapability(SwitchClass(controller, kWriteBuffering, "ATTR_VALUE_RAID1_WRITE_BUFFERING_TRUE",
                                           "ATTR_VALUE_RAID1_WRITE_BUFFERING_FALSE", false));
    if (controller.HasAttributeWithValue("ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL",
                                         "ATTR_VALUE_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL_TRUE"))
        root->AddSubCapability(
            SwitchClass(controller, kNotification, "ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_TRUE",
                        "ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_FALSE", false));
    root->AddSubCapability(SwitchClass(controller, kFailSmart, "ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_ENABLED",
                                       "ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_DISABLED", false));
    root->AddSubCapability(SwitchClass(controller, kCoalescing, "ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_TRUE",
                                       "ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_FALSE", true));
    return root;
}

Core::OperationReturn WriteManageAdvancedControllerParameters::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!SettingsAreKnown(*this, controller, result))
        return result;
    ControllerParameters parameters;
    if (!SenseControllerParameters(controller, parameters, result))
        return result;
    if (ApplyArguments(*this, controller, parameters.bytes) &&
        !WriteControllerParameters(controller, parameters, result))
        return result;
    if (HasArgument(kMnpDelay)) {
        // A negative text reads as a large unsigned number and is capped too.
        const auto delay = static_cast<std::uint16_t>(Common::StringToInt16(GetArgument(kMnpDelay)));
        SendDelayBlock<Interface::SysMod::SetMNPDelayTrait>(controller, delay > kMaxMnpDelay ? kMaxMnpDelay : delay, 0,
                                                            result);
    }
    return result;
}

Common::shared_ptr<Core::Filter> WriteManageAdvancedControllerParameters::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteManageAdvancedControllerParametersFilter);
}

Core::FilterReturn
WriteManageAdvancedControllerParametersFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    Core::DevicePtr controller;
    if (Core::DevicePtr owner = Core::FindOwningController(device)) {
        Core::DeviceFinder finder(owner);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
        controller = finder.FindFirst(Core::DeviceFinder::Subtree);
    }
    answer = FilterControllerStatus().Apply(device);
    if (answer.IsAvailable())
        answer = FilterConfiguredController().Apply(device);
    if (answer.IsAvailable() && (!controller || (!DoesVideoOnDemand(*controller) && !HasScheduler(*controller)))) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
        answer.SetUnavailableComment("VOD and FLS are both not supported");
    }
    return answer;
}

} // namespace Operations
