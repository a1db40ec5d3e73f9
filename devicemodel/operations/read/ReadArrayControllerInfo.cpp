/*
 * Reads a controller's identity, state, features and settings through a series of sense commands
 * and publishes them as attributes. Each visit starts with the identify command; a bottom-up pass
 * then publishes only the configuration counts, while any other pass goes through ReadTopDown and,
 * for usable controllers, ReadConfigurableController. One result object is handed down the whole
 * path: the first failure reported into it stops the sense commands that depend on it and finally
 * puts the controller into the communication-error state. The order matters, because the state is
 * cleared first and later steps add their problems to it.
 */
#include "devicemodel/operations/read/ReadArrayControllerInfo.h"

#include "common/ProductData.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/ReenumerateContext.h"
#include "devicemodel/operations/discovery/ControllerIdentityTables.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/ControllerAttributePublishers.h"
#include "devicemodel/operations/read/ControllerCapabilityModel.h"
#include "devicemodel/operations/read/ControllerFeatureAttributes.h"
#include "devicemodel/operations/read/ControllerMarketingNameTable.h"
#include "devicemodel/operations/read/ControllerModeAttributes.h"
#include "devicemodel/operations/read/IdentifyControllerPresence.h"
#include "devicemodel/schema/BusRescanSwitch.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"

#include <algorithm>
#include <string>

namespace Operations {

namespace {

namespace PD = Common::ProductData;
namespace SysMod = Interface::SysMod;

constexpr const char* kUnknownFamily = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN";
constexpr const char* kVarrowFamily = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW";
constexpr const char* kTvxKestleFamily = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TVX_KESTLE";
// The newest configuration module whose logical drives this system reads.
constexpr std::uint64_t kNewestConfigurationModule = 16;

// The string on the left makes this a comparison of text, not of pointers.
bool IsListed(std::span<const char* const> names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(), [&name](const char* listed) { return name == listed; });
}

// An unknown family decides the type before the name is looked at. The host bus adapter type needs
// both the one family and a listed name; a listed name in another family still gives the array
// type.
std::string AdapterType(const std::string& codeName, const std::string& family)
{
    if (family == kUnknownFamily)
        return "ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER";
    if (family == kVarrowFamily && IsListed(PD::HostBusAdapterControllerNames(), codeName))
        return "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA";
    return "ATTR_VALUE_ADAPTER_TYPE_ORRIN_ARRAY";
}

// States known from the controller's identity alone; the read goes on.
void PublishFirmwareStates(Schema::ArrayController& controller, const std::string& codeName)
{
    // The version is compared as exact text, so "2.040" would not match. A listed controller with
    // other firmware still goes on to the generic-name test.
    if (IsListed(PD::Firmware204UpgradeControllerNames(), codeName) &&
        controller.GetValueFor("ATTR_NAME_FIRMWARE_VERSION") == "2.04")
        controller.PublishNotOkState("ATTR_VALUE_CONTROLLER_STATE_OSTRAND_204_FIRMWARE_NEEDS_UPGRADE");
    else if (codeName == PD::kGenericControllerName)
        controller.PublishNotOkState("ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_NOT_RECOGNIZED");
}

// The expansion memory that the cache attributes report; a failed sense
// keeps what an earlier read stored.
void SenseExpansionAbility(Schema::ArrayController& controller)
{
    SysMod::SenseControllerCommand<SysMod::SenseExpansionAbilityTrait> sense(0);
    if (!sense.SendWithRetry(&controller))
        return;
    const auto& answer = sense.Data();
    // Bit 5 of the support flags is stored apart from the size, so the flag and the size are both
    // updated from the same answer.
    controller.SetExpansionMemoryFlag(BitSet(AnswerField("SENSE_EXPANSION_ABILITY", answer, "dwSupportFlags"), 5));
    controller.SetExpansionMemorySize(
        static_cast<std::uint32_t>(AnswerField("SENSE_EXPANSION_ABILITY", answer, "dwExpansionMemorySize")));
}

void PublishEncryptionLockout(Schema::ArrayController& controller, const std::string& codeName,
                              const Schema::IdentifyControllerBuffer& identify)
{
    // Applies to a single controller name. The lockout is reported when bit 0 of the encryption
    // status is clear; when it is set, the attribute is absent rather than false.
    if (codeName != PD::EncryptionLockoutControllerName())
        return;
    controller.RemoveAttribute("ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT");
    if (!BitSet(IdentifyField(identify, "dwEncryptionStatus"), 0))
        controller.SetAttributeUnlessEmpty(
            Core::NamedAttribute("ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT", "ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE"));
}

void PublishDriveErase(Schema::ArrayController& controller, const Schema::IdentifyControllerBuffer& identify)
{
    const std::uint64_t features = IdentifyField(identify, "pbFeaturesSupported[0]");
    // Bit 1 is the enabled flag and bit 0 the supported flag; each is published as it is read,
    // without deriving one from the other.
    PublishFlag(controller, "ATTR_NAME_DRIVE_ERASE_ENABLED", BitSet(features, 1));
    PublishFlag(controller, "ATTR_NAME_DRIVE_ERASE_SUPPORTED", BitSet(features, 0));
}

// A byte cannot count beyond 255, so that value refers to the wider field: 12 means 12 drives,
// while 255 means whatever wExtendedLogicalUnitCount holds.
std::uint32_t ConfiguredLogicalDrives(const Schema::IdentifyControllerBuffer& identify)
{
    const std::uint64_t count = IdentifyField(identify, "bConfiguredLogicalDrives");
    return static_cast<std::uint32_t>(count == 255 ? IdentifyField(identify, "wExtendedLogicalUnitCount") : count);
}

} // namespace

// Drive numbers may have gaps, so the loop counts configured drives rather than numbers. With a
// count of 2 and drives 0 and 3 configured, it senses 0 to 3 and stops. A count of 0 sends no
// command and returns true; the limit ends the search when fewer drives are found than expected.
bool VerifyConfigurationModuleVersion(Schema::ArrayController& controller, std::uint32_t count)
{
    const std::uint16_t limit = controller.GetMaxLogicalDevices();
    std::uint32_t configured = 0;
    for (std::uint32_t drive = 0; drive < limit && configured < count; ++drive) {
        SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> sense(
            static_cast<std::uint16_t>(drive));
        // A drive that cannot be sensed is passed over without being counted, so it neither fails
        // the check nor ends the search early.
        if (!sense.SendWithRetry(&controller))
            continue;
        if (AnswerField("LOGICAL_DRIVE_CONFIG", sense.Data(), "wAssignedDrives") == 0)
            continue;
        ++configured;
        // Version 16 still passes. The first newer one, such as 17, settles the answer for the
        // whole controller, and the remaining drives are not sensed.
        if (AnswerField("LOGICAL_DRIVE_CONFIG", sense.Data(), "bConfigModMajorVer") > kNewestConfigurationModule) {
            controller.PublishNotOkState("ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_STORAGEMOD_VERSION");
            return false;
        }
    }
    return true;
}

Core::OperationReturn ReadArrayControllerInfo::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    SysMod::SenseControllerCommand<SysMod::IdentifyControllerTrait> identifyCommand(0);
    // The identify command reports into a result of its own, which replaces the overall one only
    // on failure.
    Core::OperationReturn identifyResult("ATTR_VALUE_STATUS_SUCCESS");
    SysMod::ExecuteBmicAndReportFailure(identifyCommand, controller, identifyResult);
    const Schema::IdentifyControllerBuffer& identify = identifyCommand.Data();

    // Without an answer every feature would read as absent and every count
    // as 0, which is not what the controller has: report the failure instead.
    if (!identifyResult.IsSuccess())
        result = identifyResult;

    // Without a context the read is treated as top-down, which is the full one.
    const Common::shared_ptr<Core::ReenumerateContext> context = GetReenumerateContext();
    if (context && context->IsBottomUp()) {
        // The counts come from the controller's configuration, so they are skipped when the
        // identify answer is absent or the mode is not configurable.
        if (identifyResult.IsSuccess() && IsConfigurableControllerMode(identify))
            PublishConfigurationCounts(*this, controller);
        return result;
    }
    ReadTopDown(controller, identify, result);
    return result;
}

void ReadArrayControllerInfo::ReadTopDown(Schema::ArrayController& controller,
                                          const Schema::IdentifyControllerBuffer& identify,
                                          Core::OperationReturn& result)
{
    if (Schema::IsBusRescanEnabled() && Schema::IsDiscoveryBusRescanEnabled())
        controller.RescanBus();
    // Status and state start clean on each top-down read. This must precede every
    // PublishNotOkState call below, or a problem found in this read would be wiped out again.
    SetValue(controller, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK");
    controller.RemoveAttribute("ATTR_NAME_CONTROLLER_STATE");

    const std::string codeName = controller.GetValueFor("ATTR_NAME_CONTROLLER_NAME");
    const std::string family = ControllerBoardIdTable::FindFirmwareFamily(codeName);
    SetValue(controller, "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", family);
    SetValue(controller, "ATTR_NAME_ADAPTER_TYPE", AdapterType(codeName, family));
    controller.SetAttributeUnlessEmpty(
        Core::NamedAttribute("ATTR_NAME_MARKETING_NAME", ControllerMarketingNameTable(controller)));
    PublishFirmwareStates(controller, codeName);

    // Everything in this block decodes the identify answer, so it needs a successful one. An
    // unknown family skips the block without counting as a failure.
    if (family != kUnknownFamily && result.IsSuccess()) {
        // The expansion memory is sensed before the feature attributes are published further down,
        // because the cache attributes report what it stores.
        if (BitSet(IdentifyField(identify, "dwYetMoreControllerFlags"), 22))
            SenseExpansionAbility(controller);
        PublishEncryptionLockout(controller, codeName, identify);
        // The flags field is looked at only after the helper has confirmed that this identify
        // answer carries it.
        if (HasEvenMoreControllerFlags(identify) && BitSet(IdentifyField(identify, "dwEvenMoreControllerFlags"), 8))
            controller.PublishNotOkState("ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_ZMR_MODE");
        PublishFlag(controller, "ATTR_NAME_PMS_RUNNING", BitSet(IdentifyField(identify, "wTaskFlags"), 10));
        PublishControllerMode(*this, controller, identify);
        if (IsConfigurableControllerMode(identify))
            PublishDisabledConfigStatus(*this, controller, identify);
        PublishDriveErase(controller, identify);
        const std::uint32_t logicalDrives = ConfiguredLogicalDrives(identify);

        // An unknown mode and a configuration module that is too new both end the detailed read
        // here. Each publishes its own not-OK state but leaves the result successful, as the
        // controller did answer.
        if (controller.HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_UNKNOWN"))
            controller.PublishNotOkState("ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE");
        else if (VerifyConfigurationModuleVersion(controller, logicalDrives))
            ReadConfigurableController(controller, identify, family, result);
        // Runs for an unknown mode and after a failed sense command as well, since it works from
        // the identify answer and commands of its own.
        PublishPowerModeAttributes(*this, controller, identify);
    }

    // Covers a failed identify command as well as any sense failure that
    // ReadConfigurableController reported into the result.
    if (!result.IsSuccess())
        controller.PublishNotOkState("ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR");
}

// Also runs for controllers whose mode is not configurable; they get the features, subsystem
// information and controller settings. Each later command is sent only while the result is still a
// success, so one failure ends the sequence and keeps what was already published.
void ReadArrayControllerInfo::ReadConfigurableController(Schema::ArrayController& controller,
                                                         const Schema::IdentifyControllerBuffer& identify,
                                                         const std::string& family, Core::OperationReturn& result)
{
    PublishControllerFeatureAttributes(controller, identify);

    // Declared outside the block because the cache status and the controller settings need it too.
    // Both are reached only if this sense succeeded, so they do not see it unfilled.
    Answers::SubsystemParameters subsystem;
    SysMod::SenseControllerCommand<SysMod::SenseSubsystemInformationTrait> subsystemSense(0);
    if (result.IsSuccess() && SysMod::ExecuteBmicAndReportFailure(subsystemSense, controller, result)) {
        subsystem = subsystemSense.Data();
        PublishSubsystemInformation(controller, subsystem);
        if (HasExtraControllerFlags(identify))
            SetValue(controller, "ATTR_NAME_CONTROLLER_CURRENT_POWER_MW",
                static_cast<unsigned int>(
                    AnswerField("SUBSYSTEM_PARAMETERS", subsystem, "dwCurrentControllerPowermW")));
    }

    const bool configurable = IsConfigurableControllerMode(identify);
    if (configurable && result.IsSuccess()) {
        SysMod::SenseControllerCommand<SysMod::SenseControllerCacheConfigStatusTrait> cacheSense(0);
        if (SysMod::ExecuteBmicAndReportFailure(cacheSense, controller, result))
            PublishCacheStatus(*this, controller, cacheSense.Data(), identify, subsystem);
    }

    if (result.IsSuccess()) {
        SysMod::SenseControllerCommand<SysMod::SenseControllerParametersTrait> parametersSense(0);
        if (SysMod::ExecuteBmicAndReportFailure(parametersSense, controller, result))
            PublishControllerSettings(controller, identify, parametersSense.Data(), subsystem, std::string());
    }

    // Surface analysis and the delay below are read for configurable modes only.
    if (!configurable)
        return;
    if (result.IsSuccess()) {
        SysMod::SenseControllerCommand<SysMod::SenseSurfaceStatusTrait> surfaceSense(0);
        if (SysMod::ExecuteBmicAndReportFailure(surfaceSense, controller, result))
            PublishSurfaceAnalysis(controller, identify, surfaceSense.Data());
    }
    // One family is exempt from this command, so its controllers get no delay from this step.
    if (result.IsSuccess() && family != kTvxKestleFamily) {
        SysMod::SenseControllerCommand<SysMod::SenseMNPStatusTrait> mnpSense(0);
        if (SysMod::ExecuteBmicAndReportFailure(mnpSense, controller, result))
            PublishMNPDelay(controller, identify, mnpSense.Data());
    }
}

// A missing device or one of another type gets a plain capability object, so the caller does not
// receive a null pointer from that branch.
Common::shared_ptr<Core::Capability> ReadArrayControllerInfo::GetCapability(Common::shared_ptr<Core::Device> device)
{
    if (device && device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        return BuildControllerCapabilityModel(device);
    return Common::shared_ptr<Core::Capability>(new Core::Capability);
}

} // namespace Operations
