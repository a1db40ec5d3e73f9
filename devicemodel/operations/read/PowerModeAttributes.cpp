// Power-mode support from IDENTIFY CONTROLLER, then the board's consumption
// and the power mode with its warnings, each from a command of its own whose
// failure leaves only its own attributes absent.
#include "devicemodel/operations/read/PowerModeAttributes.h"

#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/ControllerAttributePublishers.h"
#include "devicemodel/sysmod/ControllerStatusCommands.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

namespace Operations {

namespace {

// The controller reports an unknown consumption as all ones.
constexpr std::uint32_t kUnknownPower = 0xFFFFFFFFu;

// Bit 0 says whether a reboot is needed at all, and bits 4 and 5 merely give the reason. So 0x30
// means no reboot, 0x21 a reboot for performance and 0x01 a reboot without a reason. When both
// reasons are set, as in 0x31, power savings wins.
const char* RebootWarning(std::uint64_t warnings)
{
    if (!BitSet(warnings, 0))
        return "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED";
    if (BitSet(warnings, 4))
        return "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS";
    if (BitSet(warnings, 5))
        return "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE";
    return "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_NO_REASON";
}

void PublishConsumption(Schema::ArrayController& controller)
{
    Interface::SysMod::GetTotalBoardPower command;
    Core::OperationReturn result;
    if (!Interface::SysMod::ExecuteBmicAndReportFailure(command, controller, result))
        return;
    // The answer is narrowed to 32 bits so that it can be compared with the all-ones marker; an
    // unknown consumption is then published as 0 rather than left out.
    auto power = static_cast<std::uint32_t>(AnswerField("TOTAL_BOARD_POWER", command.Data(), "dwTotalBoardPower"));
    if (power == kUnknownPower)
        power = 0;
    controller.SetAttribute(Core::NamedAttribute("ATTR_NAME_POWER_CONSUMPTION", static_cast<unsigned int>(power)));
}

// Runs after PublishPowerModeAttributes has removed the old values, so returning early on a failed
// command leaves the mode and its warnings absent instead of stale.
void PublishPowerMode(Schema::ArrayController& controller)
{
    Interface::SysMod::GetPowerMode command;
    Core::OperationReturn result;
    if (!Interface::SysMod::ExecuteBmicAndReportFailure(command, controller, result))
        return;
    const auto field = [&](const char* name) { return AnswerField("GET_POWER_MODE", command.Data(), name); };
    // Configured and operational mode are separate fields and may differ. A mode above 3 has no
    // text, so its attribute stays absent.
    controller.SetAttributeUnlessEmpty(Core::NamedAttribute(
        "ATTR_NAME_POWER_MODE_CONFIGURED", GetPowerModeText(static_cast<std::uint32_t>(field("dwPowerModeConfigured")))));
    controller.SetAttributeUnlessEmpty(
        Core::NamedAttribute("ATTR_NAME_POWER_MODE_OPERATIONAL",
                             GetPowerModeText(static_cast<std::uint32_t>(field("dwPowerModeOperational")))));
    // One map feeds all four warnings: bits 1 to 3 each become a yes or no, while bits 0, 4 and 5
    // are combined by RebootWarning.
    const std::uint64_t warnings = field("dwWarningMap");
    controller.SetAttribute(YesNo("ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", BitSet(warnings, 1)));
    controller.SetAttribute(YesNo("ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE", BitSet(warnings, 2)));
    controller.SetAttribute(YesNo("ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE", BitSet(warnings, 3)));
    controller.SetAttribute(Core::NamedAttribute("ATTR_NAME_POWER_MODE_WARNING_REBOOT", RebootWarning(warnings)));
}

} // namespace

std::string GetPowerModeText(std::uint32_t mode)
{
    switch (mode) {
    case 0:
        return "ATTR_VALUE_POWER_MODE_INVALID";
    case 1:
        return "ATTR_VALUE_POWER_MODE_LOW";
    case 2:
        return "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED";
    case 3:
        return "ATTR_VALUE_POWER_MODE_PERFORMANT";
    // The empty text is what lets SetAttributeUnlessEmpty skip a mode that is not known here.
    default:
        return std::string();
    }
}

void PublishPowerModeAttributes(Core::DeviceOperation&, Schema::ArrayController& controller,
                                const Answers::Identify& identify)
{
    // Everything this step can publish is removed up front. The early return below and the failure
    // paths of both commands rely on it, so an attribute added to this step belongs in this list
    // too.
    for (const char* name :
         {"ATTR_NAME_POWER_MODE_SUPPORTED", "ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED",
          "ATTR_NAME_POWER_MODE_LOW_SUPPORTED", "ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED",
          "ATTR_NAME_POWER_MODE_CONFIGURED", "ATTR_NAME_POWER_MODE_OPERATIONAL",
          "ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", "ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE",
          "ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE", "ATTR_NAME_POWER_MODE_WARNING_REBOOT",
          "ATTR_NAME_POWER_CONSUMPTION"})
        controller.RemoveAttribute(name);
    const std::uint64_t modes = IdentifyField(identify, "pbFeaturesSupported[10]");
    // The low three bits stand for performant, low and low automated. A value of 0x05 supports the
    // first and the last; 0x08 has none of them and counts as unsupported.
    const bool supported = (modes & 0x07) != 0;
    controller.SetAttribute(YesNo("ATTR_NAME_POWER_MODE_SUPPORTED", supported));
    if (!supported)
        return;
    controller.SetAttribute(YesNo("ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED", BitSet(modes, 0)));
    controller.SetAttribute(YesNo("ATTR_NAME_POWER_MODE_LOW_SUPPORTED", BitSet(modes, 1)));
    controller.SetAttribute(YesNo("ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED", BitSet(modes, 2)));
    // These commands are sent only to a controller with at least one power mode. They do not
    // depend on each other, so a failed consumption query still lets the mode be read.
    PublishConsumption(controller);
    PublishPowerMode(controller);
}

} // namespace Operations
