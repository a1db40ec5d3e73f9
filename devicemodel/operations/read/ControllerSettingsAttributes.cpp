// The controller's current settings as attributes, from its parameters, with
// the IDENTIFY CONTROLLER flags that say which settings exist. Sends nothing.
#include "common/TextConversion.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/ControllerAttributePublishers.h"
#include "devicemodel/operations/read/IdentifyControllerPresence.h"
#include "devicemodel/schema/ControllerSettingValues.h"
#include "devicemodel/structures/HexText.h"
#include "devicemodel/structures/StructureFieldAccess.h"

namespace Operations {

namespace {

constexpr const char* kParameters = "CONTROLLER_PARAMETERS";
constexpr const char* kPortAnswer = "SUBSYSTEM_PARAMETERS";
// Each port array of the subsystem answer holds this many entries, whatever
// count the controller reports.
constexpr unsigned kPortEntries = 8;
constexpr unsigned kNoMode = 255;

void SetSetting(Schema::ArrayController& controller, const char* name, const std::string& value)
{
    controller.SetAttribute(Core::NamedAttribute(name, value));
}

// The controller's mode from its ports' connection modes: one mode shared by
// every port that reports one, or mixed. The walk stops at the first port
// that disagrees.
void PublishPortDerivedMode(Schema::ArrayController& controller, const Answers::SubsystemParameters& subsystem)
{
    unsigned first = kNoMode;
    bool allMatch = true;
    unsigned counts[3] = {0, 0, 0};
    for (const char* group : {"Internal", "External"}) {
        const std::string countField = std::string("b") + group + "PortCount";
        const auto ports = AnswerField(kPortAnswer, subsystem, countField.c_str());
        for (unsigned i = 0; i < ports && i < kPortEntries && allMatch; ++i) {
            const std::string field =
                std::string("additional") + group + "PortInfo[" + std::to_string(i) + "].bConnectionMode";
            const auto mode = static_cast<unsigned>(AnswerField(kPortAnswer, subsystem, field.c_str()));
            if (first == kNoMode)
                first = mode;
            else if (mode != kNoMode && mode != first)
                allMatch = false;
            if (mode < 3)
                ++counts[mode];
        }
        if (!allMatch)
            break;
    }
    controller.SetAttribute(YesNo("ATTR_NAME_ALL_PORTS_MATCH", allMatch));
    const char* mode = "ATTR_VALUE_CONTROLLER_MODE_MIXED";
    if (counts[0] != 0 && counts[1] == 0 && counts[2] == 0)
        mode = "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY";
    else if (counts[1] != 0 && counts[0] == 0 && counts[2] == 0)
        mode = "ATTR_VALUE_CONTROLLER_MODE_HBA";
    SetSetting(controller, "ATTR_NAME_CONTROLLER_MODE", mode);
}

std::string QueueDepthValue(std::uint16_t logicalDrives, std::uint64_t depth)
{
    if (logicalDrives == 0)
        return "ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC";
    switch (depth) {
    case 2:
    case 4:
    case 8:
    case 16:
    case 32:
        return "ATTR_VALUE_QUEUE_DEPTH_" + std::to_string(depth);
    case 65535:
        return "ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC";
    default:
        return std::string();
    }
}

const char* LatencySettingValue(std::uint64_t setting)
{
    static constexpr const char* kSettings[] = {
        "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT",
        "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_LOW_250",
        "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_100",
        "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50",
        "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_30",
        "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_10",
    };
    return setting < std::size(kSettings) ? kSettings[setting] : kSettings[0];
}

const char* EnabledDisabled(const char* enabled, const char* disabled, bool on)
{
    return on ? enabled : disabled;
}

bool Holds(const Schema::ArrayController& controller, const char* name, const char* value)
{
    return controller.HasAttributeWithValue(name, value);
}

std::string BootVolumeText(const Answers::ControllerParameters& parameters, const char* field)
{
    if (parameters.IsNull())
        return std::string();
    const auto bytes = Structures::FieldBytes(kParameters, field, parameters.ByteSpan());
    return bytes ? BytesToHexText(bytes->data(), bytes->size(), "") : std::string();
}

} // namespace

void PublishControllerSettings(Schema::ArrayController& controller, const Answers::Identify& identify,
                               const Answers::ControllerParameters& parameters,
                               const Answers::SubsystemParameters& subsystem, const std::string&)
{
    const auto P = [&](const char* field) { return AnswerField(kParameters, parameters, field); };
    const std::uint16_t logicalDrives = IdentifyLogicalDriveCount(identify);
    const bool none = logicalDrives == 0;
    const bool extended = HasEvenMoreControllerFlags(identify);
    const std::uint64_t evenMore = extended ? IdentifyField(identify, "dwEvenMoreControllerFlags") : 0;
    const bool configurable = IsConfigurableControllerMode(identify);
    const bool expansionMemory = controller.HasExpansionMemorySize() || controller.HasExpansionMemory();
    const std::uint64_t configFlags = P("bControllerConfigurationFlags");
    const std::uint64_t driveFlags = P("bDriveConfigurationFlags");
    const std::uint64_t nvramFlags = P("dwMoreNVRAMFlags");

    if (controller.IsAttributeTrue("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED"))
        PublishPortDerivedMode(controller, subsystem);
    SetSetting(controller, "ATTR_NAME_POST_PROMPT_TIMEOUT",
        Common::UInt8ToString(static_cast<unsigned char>(P("bPOSTPromptTimeout"))));

    if (configurable) {
        if (expansionMemory)
            SetSetting(controller, "ATTR_NAME_EXPAND_PRIORITY",
                Schema::GetExpandPriorityValue(logicalDrives, static_cast<std::uint8_t>(P("bExpandPriority"))));
        const bool rapid =
            Holds(controller, "ATTR_NAME_RAPID_REBUILD_SUPPORTED", "ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE");
        SetSetting(controller, "ATTR_NAME_REBUILD_PRIORITY",
            Schema::GetRebuildPriorityValue(rapid, logicalDrives, static_cast<std::uint8_t>(P("bRebuildPriority"))));
        SetSetting(controller, "ATTR_NAME_ELEVATOR_SORT",
            EnabledDisabled("ATTR_VALUE_ELEVATOR_SORT_ENABLED", "ATTR_VALUE_ELEVATOR_SORT_DISABLED",
                            none || P("bElevatorState") == 0));
        if (Holds(controller, "ATTR_NAME_VOD_SUPPORTED", "ATTR_VALUE_VOD_SUPPORTED_TRUE")) {
            controller.SetAttributeUnlessEmpty(
                Core::NamedAttribute("ATTR_NAME_QUEUE_DEPTH", QueueDepthValue(logicalDrives, P("wQueueDepth"))));
            SetSetting(controller, "ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION",
                EnabledDisabled("ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED",
                                "ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED",
                                !none && BitSet(configFlags, 3)));
            SetSetting(controller, "ATTR_NAME_INCONSISTENCY_REPAIR_POLICY",
                EnabledDisabled("ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_ENABLED",
                                "ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_DISABLED", !none && BitSet(configFlags, 2)));
        }
    }

    if (!BitSet(IdentifyField(identify, "dwYetMoreControllerFlags"), 14) &&
        BitSet(IdentifyField(identify, "bMoreControllerFlags"), 5))
        SetSetting(controller, "ATTR_NAME_DRIVE_WRITE_CACHE",
            EnabledDisabled("ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED", "ATTR_VALUE_DRIVE_WRITE_CACHE_DISABLED",
                            !none && BitSet(driveFlags, 0)));

    for (const char* name : {"ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION",
                             "ATTR_NAME_RAID1_WRITE_BUFFERING", "ATTR_NAME_FIRMWARE_REQUEST_COALESCING"})
        controller.RemoveAttribute(name);

    if (configurable) {
        const bool notificationControl = BitSet(evenMore, 4);
        controller.SetAttribute(
            YesNo("ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL", notificationControl));
        if (notificationControl)
            controller.SetAttribute(
                YesNo("ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION", BitSet(configFlags, 4)));
        // The controller reports coalescing switched off.
        controller.SetAttribute(YesNo("ATTR_NAME_FIRMWARE_REQUEST_COALESCING", !BitSet(configFlags, 7)));
        const bool writeBuffering = BitSet(evenMore, 5);
        controller.SetAttribute(YesNo("ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING", writeBuffering));
        controller.SetAttribute(
            YesNo("ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING", BitSet(evenMore, 6)));
        if (writeBuffering)
            controller.SetAttribute(YesNo("ATTR_NAME_RAID1_WRITE_BUFFERING", BitSet(configFlags, 6)));
        controller.SetAttribute(YesNo("ATTR_NAME_HAS_SPLITCACHE", BitSet(evenMore, 13)));
    }

    controller.SetAttribute(YesNo("ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT", BitSet(evenMore, 14)));

    if (Holds(controller, "ATTR_NAME_BOOT_VOLUME_SUPPORTED", "ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE")) {
        SetSetting(controller, "ATTR_NAME_BOOT_VOLUME_PRIMARY", BootVolumeText(parameters, "sPrimaryBootLUN"));
        SetSetting(controller, "ATTR_NAME_BOOT_VOLUME_SECONDARY", BootVolumeText(parameters, "sSecondaryBootLUN"));
    }

    if (!configurable)
        return;
    const bool predictiveSpare = BitSet(evenMore, 15);
    controller.SetAttribute(YesNo("ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED", predictiveSpare));
    SetSetting(controller, "ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS",
        EnabledDisabled("ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_ENABLED",
                        "ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_DISABLED", BitSet(driveFlags, 6)));
    if (predictiveSpare)
        SetSetting(controller, "ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
            EnabledDisabled("ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED",
                            "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED", BitSet(driveFlags, 7)));
    if (Holds(controller, "ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED",
              "ATTR_VALUE_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED_TRUE"))
        controller.SetAttribute(YesNo("ATTR_NAME_RIGHT_PHYS_ENABLED", BitSet(nvramFlags, 5)));
    // The controller keeps "skip the search" in this bit.
    if (controller.IsAttributeTrue("ATTR_NAME_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED"))
        controller.SetAttribute(YesNo("ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT", !BitSet(nvramFlags, 9)));
    if (Holds(controller, "ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED",
              "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED_TRUE"))
        SetSetting(controller, "ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING",
            LatencySettingValue(P("wElevatorLatencySetting")));
    if (expansionMemory) {
        const bool manual = P("dwTotalStructureLength") > 196 && BitSet(P("dwMoreConfigFlags"), 2);
        SetSetting(controller, "ATTR_NAME_CURRENT_REBUILD_MODE",
            manual ? "ATTR_VALUE_CURRENT_REBUILD_MODE_MANUAL" : "ATTR_VALUE_CURRENT_REBUILD_MODE_AUTOMATIC");
    }
}

} // namespace Operations
