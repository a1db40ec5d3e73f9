/*
 * Builds the warnings for a controller whose configuration is disabled and for drives that belong
 * to an unsupported logical drive. The controller's status value is looked up in a fixed table of
 * reasons, where most rows add a sentence on the data a new configuration would destroy.
 * Separately, the physical drives below the controller are scanned, and the flagged ones are
 * written as one comma-separated line of addresses. Either check is enough to make the answer
 * true.
 */
#include "app/cli/targets/ControllerWarnings.h"

#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/targets/TargetWords.h"
#include "app/reports/ReportDeviceNames.h"

namespace VWDCML_PRIVATE {

namespace {

const char kLossOfDisabledVolumes[] = "Any configuration command (e.g. logical drive creation, array expansion, etc.) "
                                      "or modification to the controller will result in the loss of all existing data "
                                      "on the disabled volume(s).";
const char kOverwritten[] =
    "You may reconfigure the controller, but the existing configuration and data will be overwritten and potentially "
    "lost.";

// The suffix is the part of the status value after the common prefix that ReasonText puts in
// front. The text continues a sentence that starts with the controller's name, so it begins with a
// verb in lower case.
struct DisabledReason {
    const char* suffix;
    const char* text;
    // Null when the text already states the risk itself, as in the SAS expander row. ReasonText
    // tests for this before joining the two.
    const char* consequence;
};

// Suffixes must stay distinct, because ReasonText takes the first row that matches.
constexpr DisabledReason kReasons[] = {
    {"HAS_UNSUPPORTED_CONFIG", "has an unsupported configuration.", kOverwritten},
    {"MAX_VOLUMES_REACHED", "contains more logical drives than are supported in the current configuration.",
     kLossOfDisabledVolumes},
    {"MAX_PDRIVES_REACHED", "has a configuration that requires more physical drives than are currently supported.",
     kOverwritten},
    {"NOT_BACKWARDS_COMPATIBLE",
     "contains a volume that was created with a different version of controller firmware and is not "
     "backward-compatible with the current version of firmware.",
     kOverwritten},
    {"HAS_UNSUPPORTED_PARITY_RAID",
     "contains one or more logical drives with a RAID level that is not supported in the current configuration.",
     kLossOfDisabledVolumes},
    {"EXPANDER_FOUND_ON_ZMR",
     "is connected to a SAS expander which is not supported due to a missing cache module, out of date firmware, or "
     "unsupported configuration. Access to the storage may be disabled. If access to the storage is available, making "
     "any configuration change will lead to potential data loss on those logical drives.",
     nullptr},
    {"HAS_EXCEEDED_ZMR_MAX_VOLUMES",
     "is operating without a cache module and contains more logical drives than are supported in the current "
     "configuration.",
     kLossOfDisabledVolumes},
    {"BAD_VOLUME_POS_ON_ZMR", "is operating without a cache module and has a bad volume position.",
     kLossOfDisabledVolumes},
    {"HAS_UNSUPPORTED_ZMR_RAID",
     "is operating without a cache module and contains one or more logical drives with a RAID level that is not "
     "supported in the current configuration.",
     kLossOfDisabledVolumes},
    {"BAD_DRIVE_INDEX_ON_ZMR", "is operating without a cache module and has an invalid physical drive connection.",
     kLossOfDisabledVolumes},
};

// The whole value has to match, prefix included. A value ending in STATUS_MAX_VOLUMES_REACHED
// yields "contains more logical drives than are supported in the current configuration." followed
// by a blank and the sentence on disabled volumes.
std::string ReasonText(const std::string& value)
{
    const std::string prefix = "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_";
    for (const DisabledReason& reason : kReasons) {
        if (value == prefix + reason.suffix)
            return reason.consequence ? std::string(reason.text) + " " + reason.consequence : reason.text;
    }
    // A status without a row still gets the data loss sentence, so the user learns of the risk
    // even when the cause cannot be named.
    return std::string("has an unknown disabled configuration status message. ") + kLossOfDisabledVolumes;
}

// " port:box:bay" as far as the drive carries the parts.
std::string UnsupportedDriveAddress(const Core::DevicePtr& drive)
{
    // Port 1I, box 1 and bay 4 give " 1I:1:4"; without the port the result is " 1:4".
    std::string address = " ";
    if (FindDriveWithBoxBay(drive, false)) {
        const std::string port = AttributeText(drive, "ATTR_NAME_PORT");
        // A drive without a port is written box:bay, never with a bare ":"
        // in front.
        if (!port.empty())
            address += port + ":";
        if (drive->HasAttribute("ATTR_NAME_BOX"))
            address += AttributeText(drive, "ATTR_NAME_BOX");
    }
    if (drive->HasAttribute("ATTR_NAME_BAY"))
        address += ":" + AttributeText(drive, "ATTR_NAME_BAY");
    return address;
}

} // namespace

bool PrintControllerConfigurationWarnings(const CLIPrinter& printer, const Core::DevicePtr& controller,
                                          bool printReason)
{
    bool answer = false;
    const std::string heading = "\nController: " + VWDRPL_PRIVATE::ReportDeviceName(controller);
    const std::string status = AttributeText(controller, "ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS");
    // The presence test keeps a controller that lacks the attribute from counting as disabled,
    // whatever text status holds then.
    if (controller->HasAttribute("ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS") &&
        status != "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK") {
        // Set even when the reason is not printed, so a caller that leaves it out still learns
        // that the configuration is disabled.
        answer = true;
        if (printReason)
            printer.PrintLine("\n" + heading + " " + ReasonText(status));
    }
    bool listed = false;
    for (const Core::DevicePtr& drive : FindDevicesOfType(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")) {
        if (!drive->HasAttributeWithValue("ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER",
                                          "ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE"))
            continue;
        // The heading waits for the first flagged drive, so a controller without one prints
        // nothing here. Later drives only add a separator.
        if (!listed) {
            printer.PrintLine(heading);
            printer.PrintLine("The following physical drive(s) is part of a logical drive that is not supported by "
                              "the current configuration. Any configuration command (e.g. logical drive creation, "
                              "array expansion, etc.) or modification to the controller will result in the loss of "
                              "all existing data on the disabled logical drive(s).");
        } else {
            printer.Print(", ");
        }
        listed = true;
        printer.Print(UnsupportedDriveAddress(drive));
    }
    if (listed) {
        // The addresses were written with Print, so the line they share is still open and has to
        // be ended here.
        printer.PrintLine("");
        answer = true;
    }
    return answer;
}

} // namespace VWDCML_PRIVATE
