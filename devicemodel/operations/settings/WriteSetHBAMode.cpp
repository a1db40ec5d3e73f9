/*
 * Moves a controller into or out of HBA mode through its stored parameters. The filter and
 * GetCapability work from device attributes alone, while the visit senses the parameters, checks
 * the argument and leaves the change and the write to WriteHbaModeFlags. The visit does not run
 * the filter's tests itself.
 */
#include "devicemodel/operations/settings/WriteSetHBAMode.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/settings/HbaModeSteps.h"
#include "devicemodel/operations/settings/SettingCapability.h"
#include "devicemodel/schema/ArrayController.h"

namespace Operations {

namespace {

constexpr const char* kHbaMode = "ATTR_NAME_HBA_MODE";
constexpr const char* kHbaModeEnable = "ATTR_VALUE_HBA_MODE_ENABLE";
constexpr const char* kHbaModeDisable = "ATTR_VALUE_HBA_MODE_DISABLE";

} // namespace

Common::shared_ptr<Core::Capability> WriteSetHBAMode::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    if (!device || !device->HasAttributeWithValue("ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE"))
        return root;
    const bool hba = device->HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA");
    // Disable carries the default mark; the current mark follows the mode the controller reports
    // now.
    root->AddSubCapability(SettingChoices(kHbaMode, {{kHbaModeEnable, false, hba}, {kHbaModeDisable, true, !hba}}));
    return root;
}

Core::OperationReturn WriteSetHBAMode::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    ControllerParameters parameters;
    // Sensing stands first, so its failure is what the caller sees even when the argument is
    // missing as well.
    if (!SenseControllerParameters(controller, parameters, result) || !HasArgument(kHbaMode))
        return result;
    const std::string value = GetArgument(kHbaMode);
    // The call below passes on only a comparison with the enable text, so without this test a
    // misspelt value would count as disable.
    if (value != kHbaModeEnable && value != kHbaModeDisable) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kHbaMode, result);
        return result;
    }
    WriteHbaModeFlags(controller, parameters, value == kHbaModeEnable, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteSetHBAMode::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetHBAModeFilter);
}

Core::FilterReturn WriteSetHBAModeFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    if (!device)
        return answer;
    // One answer is handed through all the steps, and the later ones run even after a refusal.
    RequireHbaSupport(*device, answer);
    // Whatever support the controller reports, a per-port choice wins.
    if (device->HasAttributeWithValue("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"))
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED",
                                    "The controller is reporting it supports Mixed mode\n",
                                    "Use the WriteSetPortMode operation.");
    RequireHbaFirmwareFamily(*device, answer);
    RequireHbaMinimumFirmware(*device, answer);
    RequireNoEncryption(*device, answer);
    RequireNoLogicalDrives(*device, answer);
    return answer;
}

} // namespace Operations
