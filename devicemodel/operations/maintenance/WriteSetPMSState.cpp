#include "devicemodel/operations/maintenance/WriteSetPMSState.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/maintenance/ConfiguredControllerTest.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace Operations {

namespace {

using namespace Interface::SysMod;

constexpr const char* kState = "ATTR_NAME_PMS_STATE";
constexpr const char* kEnabled = "ATTR_VALUE_PMS_STATE_ENABLED";
constexpr const char* kDisabled = "ATTR_VALUE_PMS_STATE_DISABLED";

constexpr const char* kMonitoringFamilies[] = {
    "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW",   "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CADDOW",
    "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRANNOCK", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DUNMERE",
    "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OSTRAND",  "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS",
    "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MIRREL",
};

// The controller answers a start while monitoring runs with ILLEGAL REQUEST
// and additional sense code 20h.
bool RefusedAsAlreadyRunning(const Core::OperationReturn& result)
{
    return result.HasAttribute("ATTR_NAME_SCSI_STATUS") && result.GetValueFor("ATTR_NAME_SCSI_SENSE_KEY") == "5" &&
           result.GetValueFor("ATTR_NAME_SCSI_ASC") == "32";
}

} // namespace

Core::OperationReturn WriteSetPMSState::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasArgument(kState)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kState, result);
        return result;
    }
    const std::string state = GetArgument(kState);
    if (state == kEnabled) {
        NoTransferControllerCommand<StartControllerPerformanceMonitoringTrait> start(0);
        ExecuteBmicAndReportFailure(start, controller, result);
        if (!result.IsSuccess())
            result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                                     RefusedAsAlreadyRunning(result)
                                                         ? "ATTR_VALUE_OPERATION_FAILURE_REASON_PMS_ALREADY_ENABLED"
                                                         : "ATTR_VALUE_STATUS_NOT_SUPPORTED"));
    } else if (state == kDisabled) {
        NoTransferControllerCommand<StopControllerPerformanceMonitoringTrait> stop(0);
        ExecuteBmicAndReportFailure(stop, controller, result);
    } else {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kState, result);
    }
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetPMSState::GetCapability(Core::DevicePtr)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Common::shared_ptr<Core::Capability> state(
        new Core::CapabilityClass(kState, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
                                  "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
    state->AddSubCapability(Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(kEnabled, false, false)));
    state->AddSubCapability(
        Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(kDisabled, false, false)));
    root->AddSubCapability(state);
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetPMSState::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetPMSStateFilter);
}

Core::FilterReturn WriteSetPMSStateFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    const std::string family = device && device->HasAttribute("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY")
                                   ? device->GetValueFor("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY")
                                   : std::string();
    if (std::find(std::begin(kMonitoringFamilies), std::end(kMonitoringFamilies), family) ==
        std::end(kMonitoringFamilies))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    Core::FilterReturn answer;
    ApplyConfiguredControllerTest(device, answer);
    return answer;
}

} // namespace Operations
