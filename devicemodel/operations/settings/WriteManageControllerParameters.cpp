#include "devicemodel/operations/settings/WriteManageControllerParameters.h"

#include "common/TextConversion.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ChoiceCapability.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/settings/ControllerParametersCommands.h"
#include "devicemodel/operations/settings/SettingCapability.h"
#include "devicemodel/schema/ArrayController.h"

#include <cctype>
#include <optional>

namespace Operations {

namespace {

constexpr const char* kPostTimeout = "ATTR_NAME_POST_PROMPT_TIMEOUT";
constexpr const char* kExpandPriority = "ATTR_NAME_EXPAND_PRIORITY";
constexpr const char* kRebuildPriority = "ATTR_NAME_REBUILD_PRIORITY";
constexpr const char* kDriveWriteCache = "ATTR_NAME_DRIVE_WRITE_CACHE";
constexpr const char* kRightPhys = "ATTR_NAME_RIGHT_PHYS_ENABLED";
constexpr const char* kMissingSpares = "ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT";
constexpr const char* kSurfaceDelay = "ATTR_NAME_SURFACE_ANALYSIS_DELAY";
constexpr const char* kSurfaceDelayTenths = "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED";
constexpr const char* kParallelCount = "ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT";
constexpr const char* kMaxParallelCount = "ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT";

constexpr const char* kWriteCacheEnabled = "ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED";
constexpr const char* kRightPhysTrue = "ATTR_VALUE_RIGHT_PHYS_ENABLED_TRUE";
constexpr const char* kRightPhysFalse = "ATTR_VALUE_RIGHT_PHYS_ENABLED_FALSE";
constexpr const char* kMissingSparesTrue = "ATTR_VALUE_LOOK_FOR_MISSING_SPARES_AT_BOOT_TRUE";
constexpr const char* kMissingSparesFalse = "ATTR_VALUE_LOOK_FOR_MISSING_SPARES_AT_BOOT_FALSE";

constexpr std::uint64_t kDriveWriteCacheBit = 0x01; // bDriveConfigurationFlags
constexpr std::uint64_t kRightPhysBit = 0x20; // dwMoreNVRAMFlags
constexpr std::uint64_t kSkipSpareSearchBit = 0x200; // dwMoreNVRAMFlags: set means no search

constexpr std::uint16_t kMaxDelaySeconds = 30;
constexpr std::uint16_t kMaxDelayTenths = 300;
constexpr std::uint16_t kDelayWithoutSetting = 30;

bool CanSwitchRightPhys(const Core::Device& controller)
{
    return controller.HasAttributeWithValue("ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED",
                                            "ATTR_VALUE_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED_TRUE");
}

bool CanSkipSpareSearch(const Core::Device& controller)
{
    return controller.IsAttributeTrue("ATTR_NAME_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED");
}

bool HasRapidRebuild(const Core::Device& controller)
{
    return controller.HasAttributeWithValue("ATTR_NAME_RAPID_REBUILD_SUPPORTED",
                                            "ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE");
}

bool CanScanInParallel(const Core::Device& controller)
{
    return controller.HasAttributeWithValue("ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED",
                                            "ATTR_VALUE_PARALLEL_SURFACE_SCAN_SUPPORTED_TRUE");
}

// A POST time-out: blanks, an optional sign and at least one digit, with a
// value from 0 to 255; anything else would reach the controller as some
// other number of seconds.
std::optional<std::uint8_t> ParsePostTimeout(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    unsigned value = 0;
    bool digits = false;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        digits = true;
        value = value * 10 + static_cast<unsigned>(text[at] - '0');
        if (value > 255)
            return std::nullopt;
    }
    if (!digits || (negative && value != 0))
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

std::uint16_t Read16(const std::string& text)
{
    return static_cast<std::uint16_t>(Common::StringToInt16(text));
}

void AddConfiguredSettings(Core::Capability& root, Core::Device& device)
{
    const auto* controller = dynamic_cast<const Schema::ArrayController*>(&device);
    auto current = [&device](const char* name) { return device.GetValueFor(name); };
    auto choice = [&current](const char* name, const char* value, bool isDefault) {
        return SettingValue{value, isDefault, current(name) == value};
    };

    if (controller != nullptr && (controller->GetExpansionMemorySize() != 0 || controller->HasExpansionMemory()))
        root.AddSubCapability(
            SettingChoices(kExpandPriority, {choice(kExpandPriority, "ATTR_VALUE_EXPAND_PRIORITY_HIGH", false),
                                             choice(kExpandPriority, "ATTR_VALUE_EXPAND_PRIORITY_MEDIUM", true),
                                             choice(kExpandPriority, "ATTR_VALUE_EXPAND_PRIORITY_LOW", false)}));
    if (HasRapidRebuild(device))
        root.AddSubCapability(SettingChoices(
            kRebuildPriority, {choice(kRebuildPriority, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH", true),
                               choice(kRebuildPriority, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH", false),
                               choice(kRebuildPriority, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM", false),
                               choice(kRebuildPriority, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW", false)}));
    else
        root.AddSubCapability(
            SettingChoices(kRebuildPriority, {choice(kRebuildPriority, "ATTR_VALUE_REBUILD_PRIORITY_HIGH", false),
                                              choice(kRebuildPriority, "ATTR_VALUE_REBUILD_PRIORITY_MEDIUM", true),
                                              choice(kRebuildPriority, "ATTR_VALUE_REBUILD_PRIORITY_LOW", false)}));
    // A tree keeps one instance per value, so a current time-out of 15 is
    // one value marked both current and default.
    root.AddSubCapability(
        OpenSetting(kPostTimeout, "ATTR_VALUE_INSTANCE_TYPE_TIME", current(kPostTimeout), "15", "255", "0"));

    if (device.HasAttribute(kSurfaceDelay)) {
        const bool longDefault = device.HasAttributeWithValue("ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE",
                                                              "ATTR_VALUE_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE_TRUE");
        root.AddSubCapability(OpenSetting(kSurfaceDelay, "ATTR_VALUE_INSTANCE_TYPE_TIME", current(kSurfaceDelay),
                                          longDefault ? "15" : "3", "30", "0"));
        root.AddSubCapability(OpenSetting(kSurfaceDelayTenths, "ATTR_VALUE_INSTANCE_TYPE_TIME",
                                          current(kSurfaceDelayTenths), longDefault ? "150" : "30", "300", "0"));
    }
    if (CanScanInParallel(device) && device.HasAttribute(kParallelCount) && device.HasAttribute(kMaxParallelCount))
        root.AddSubCapability(OpenSetting(kParallelCount, "ATTR_VALUE_INSTANCE_TYPE_NUMERIC", current(kParallelCount),
                                          "1", current(kMaxParallelCount), "1"));
    if (device.HasAttribute(kDriveWriteCache))
        root.AddSubCapability(SettingChoices(
            kDriveWriteCache,
            {{kWriteCacheEnabled, false, current(kDriveWriteCache) == kWriteCacheEnabled},
             {"ATTR_VALUE_DRIVE_WRITE_CACHE_DISABLED", true, current(kDriveWriteCache) != kWriteCacheEnabled}}));
}

// Every named setting that would be applied has a text the controller
// knows; else false, with the result naming the first that has not. Mapping
// an unknown text to some code would change a setting nobody chose.
bool NamedSettingsAreKnown(const Core::DeviceOperation& operation, const Core::Device& controller,
                           Core::OperationReturn& result)
{
    auto coded = [&](const char* name, auto code) {
        if (!operation.HasArgument(name) || code(operation.GetArgument(name)))
            return true;
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", name, result);
        return false;
    };
    return coded(kExpandPriority, ExpandPriorityCode) &&
           coded(kRebuildPriority, [](const std::string& text) { return RebuildPriorityCode(text, false); }) &&
           IsAbsentOrChoice(operation, kDriveWriteCache, {kWriteCacheEnabled, "ATTR_VALUE_DRIVE_WRITE_CACHE_DISABLED"},
                            result) &&
           (!CanSwitchRightPhys(controller) ||
            IsAbsentOrChoice(operation, kRightPhys, {kRightPhysTrue, kRightPhysFalse}, result)) &&
           (!CanSkipSpareSearch(controller) ||
            IsAbsentOrChoice(operation, kMissingSpares, {kMissingSparesTrue, kMissingSparesFalse}, result));
}

// Steps 3 to 8 of a change: the fields of CONTROLLER_PARAMETERS that the
// arguments name. True when one was given.
bool ApplyParameterArguments(const Core::DeviceOperation& operation, const Core::Device& controller,
                             std::span<std::uint8_t> parameters, std::uint8_t postTimeout)
{
    bool changed = false;
    if (operation.HasArgument(kPostTimeout)) {
        changed = true;
        SetParameterField(parameters, "bPOSTPromptTimeout", postTimeout);
    }
    // A level names a range of priority bytes: the level the controller is
    // at keeps its byte, so that saving the settings as they stand changes
    // nothing.
    auto newLevel = [&](const char* name) {
        return operation.HasArgument(name) && operation.GetArgument(name) != controller.GetValueFor(name);
    };
    if (newLevel(kExpandPriority)) {
        changed = true;
        SetParameterField(parameters, "bExpandPriority", *ExpandPriorityCode(operation.GetArgument(kExpandPriority)));
    }
    if (newLevel(kRebuildPriority)) {
        changed = true;
        SetParameterField(parameters, "bRebuildPriority",
                          *RebuildPriorityCode(operation.GetArgument(kRebuildPriority), HasRapidRebuild(controller)));
    }
    if (operation.HasArgument(kDriveWriteCache)) {
        changed = true;
        SetParameterBits(parameters, "bDriveConfigurationFlags", kDriveWriteCacheBit,
                         operation.GetArgument(kDriveWriteCache) == kWriteCacheEnabled);
    }
    if (CanSwitchRightPhys(controller) && operation.HasArgument(kRightPhys)) {
        changed = true;
        SetParameterBits(parameters, "dwMoreNVRAMFlags", kRightPhysBit,
                         operation.GetArgument(kRightPhys) == kRightPhysTrue);
    }
    if (CanSkipSpareSearch(controller) && operation.HasArgument(kMissingSpares)) {
        changed = true;
        SetParameterBits(parameters, "dwMoreNVRAMFlags", kSkipSpareSearchBit,
                         operation.GetArgument(kMissingSpares) == kMissingSparesFalse);
    }
    return changed;
}

// The delay SURFACE_DELAY carries, in tenths of a second: the argument in
// tenths, else the one in seconds, else (only a count given) what the
// controller has now.
std::uint16_t SurfaceDelayTenths(const Core::DeviceOperation& operation, const Core::Device& controller)
{
    if (operation.HasArgument(kSurfaceDelayTenths)) {
        const std::uint16_t tenths = Read16(operation.GetArgument(kSurfaceDelayTenths));
        return tenths > kMaxDelayTenths ? kMaxDelayTenths : tenths;
    }
    if (operation.HasArgument(kSurfaceDelay)) {
        const std::uint16_t seconds = Read16(operation.GetArgument(kSurfaceDelay));
        return static_cast<std::uint16_t>((seconds > kMaxDelaySeconds ? kMaxDelaySeconds : seconds) * 10);
    }
    if (controller.HasAttribute(kSurfaceDelayTenths))
        return Read16(controller.GetValueFor(kSurfaceDelayTenths));
    if (controller.HasAttribute(kSurfaceDelay))
        return static_cast<std::uint16_t>(Read16(controller.GetValueFor(kSurfaceDelay)) * 10);
    return kDelayWithoutSetting;
}

std::uint8_t ParallelScanCount(const Core::DeviceOperation& operation, const Core::Device& controller)
{
    if (!CanScanInParallel(controller) || !operation.HasArgument(kParallelCount) ||
        !controller.HasAttribute(kMaxParallelCount))
        return 0;
    const std::uint8_t count = Common::StringToUInt8(operation.GetArgument(kParallelCount));
    const std::uint8_t maximum = Common::StringToUInt8(controller.GetValueFor(kMaxParallelCount));
    const std::uint8_t capped = count > maximum ? maximum : count;
    return capped < 1 ? 1 : capped;
}

} // namespace

std::optional<std::uint8_t> ExpandPriorityCode(const std::string& text)
{
    if (text == "ATTR_VALUE_EXPAND_PRIORITY_HIGH")
        return 0x76;
    if (text == "ATTR_VALUE_EXPAND_PRIORITY_MEDIUM")
        return 0x40;
    if (text == "ATTR_VALUE_EXPAND_PRIORITY_LOW")
        return 0;
    return std::nullopt;
}

std::optional<std::uint8_t> RebuildPriorityCode(const std::string& text, bool rapidRebuild)
{
    struct Row {
        const char* text;
        std::uint8_t rapid;
        std::uint8_t plain;
    };
    static constexpr Row kRows[] = {
        {"ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH", 0x76, 0x40},
        {"ATTR_VALUE_REBUILD_PRIORITY_HIGH", 0x76, 0x76},
        {"ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH", 0x4C, 0x40},
        {"ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM", 0x48, 0x40},
        {"ATTR_VALUE_REBUILD_PRIORITY_MEDIUM", 0x48, 0x40},
        {"ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW", 0x40, 0x40},
        {"ATTR_VALUE_REBUILD_PRIORITY_LOW", 0, 0},
    };
    for (const Row& row : kRows)
        if (text == row.text)
            return rapidRebuild ? row.rapid : row.plain;
    return std::nullopt;
}

Common::shared_ptr<Core::Capability> WriteManageControllerParameters::GetCapability(Core::DevicePtr device)
{
    CapabilityPtr root(new Core::Capability);
    if (!device)
        return root;
    if (FilterConfiguredController().Apply(device).IsAvailable())
        AddConfiguredSettings(*root, *device);
    if (CanSwitchRightPhys(*device))
        root->AddSubCapability(
            SettingChoices(kRightPhys, {{kRightPhysTrue, false, device->GetValueFor(kRightPhys) == kRightPhysTrue},
                                        {kRightPhysFalse, true, device->GetValueFor(kRightPhys) != kRightPhysTrue}}));
    if (CanSkipSpareSearch(*device)) {
        const bool search = device->GetValueFor(kMissingSpares) == kMissingSparesTrue;
        root->AddSubCapability(SettingChoices(
            kMissingSpares, {{kMissingSparesTrue, true, search}, {kMissingSparesFalse, false, !search}}));
    }
    return root;
}

Core::OperationReturn WriteManageControllerParameters::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    std::uint8_t postTimeout = 0;
    if (HasArgument(kPostTimeout)) {
        const std::optional<std::uint8_t> parsed = ParsePostTimeout(GetArgument(kPostTimeout));
        if (!parsed) {
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kPostTimeout, result);
            return result;
        }
        postTimeout = *parsed;
    }
    if (!NamedSettingsAreKnown(*this, controller, result))
        return result;

    ControllerParameters parameters;
    if (!SenseControllerParameters(controller, parameters, result))
        return result;
    if (ApplyParameterArguments(*this, controller, parameters.bytes, postTimeout) &&
        !WriteControllerParameters(controller, parameters, result))
        return result;

    if (!HasArgument(kSurfaceDelayTenths) && !HasArgument(kSurfaceDelay) && !HasArgument(kParallelCount))
        return result;
    SendDelayBlock<Interface::SysMod::SetSurfaceAnalysisDelayTrait>(controller, SurfaceDelayTenths(*this, controller),
                                                                    ParallelScanCount(*this, controller), result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteManageControllerParameters::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteManageControllerParametersFilter);
}

Core::FilterReturn WriteManageControllerParametersFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterControllerStatus().Apply(device);
    if (answer.IsAvailable() && device && !CanSwitchRightPhys(*device))
        answer = FilterConfiguredController().Apply(device);
    return answer;
}

} // namespace Operations
