// The array accelerator of one logical drive: whether the controller's cache
// serves it. The controller keeps the set of served drives; a drive joins it
// (action 1) or leaves it (action 4) by its identifier.
#include "app/cli/engine/StorageUTILS.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/DisplayTexts.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

namespace VWDCML_PRIVATE {

namespace {

// The operation belongs to the controller, not to the logical drive, so it is looked up and
// performed there.
const char kManageAccelerator[] = "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR";

// Why the controller cannot manage the accelerator, printed in the order
// the causes are checked. Nothing else can explain it, so the last resort is
// the unsupported-operation error rather than silence. Answers whether it
// refused (an ignored "enable" is said without an error).
bool ReportUnmanageable(const CLIPrinter& printer, const Core::DevicePtr& array, const Core::DevicePtr& controller,
                        const std::string& value)
{
    // Only "enable" is ignored this way. Any other value on such an array goes on to the causes
    // below and is refused.
    if (array->HasAttributeWithValue("ATTR_NAME_ACCELERATION_MODE",
                                     "ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH") &&
        value == "enable") {
        printer.PrintLine("Caching cannot be enabled on this logical drive because the QSN SSD Orrin Path feature is "
                          "currently enabled on the array. - Ignoring caching=enable");
        return false;
    }
    // A disabled cache is a cause of its own: it leads to the unsupported-operation error whether
    // or not a board is reported.
    const bool cacheDisabled =
        controller->HasAttributeWithValue("ATTR_NAME_CACHE_DISABLED", "ATTR_VALUE_CACHE_DISABLED_TRUE");
    const bool boardPresent =
        controller->HasAttributeWithValue("ATTR_NAME_CACHE_BOARD_PRESENT", "ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE");
    const bool orrinArrayHba =
        controller->HasAttributeWithValue("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA") &&
        controller->HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY");
    if ((boardPresent && !cacheDisabled) || orrinArrayHba || cacheDisabled) {
        printer.PrintUnsupportedOperation(controller, kManageAccelerator);
        return true;
    }
    // Needs an explicit "not present". A controller that does not report the attribute at all
    // falls through to the last resort.
    if (controller->HasAttributeWithValue("ATTR_NAME_CACHE_BOARD_PRESENT", "ATTR_VALUE_CACHE_BOARD_PRESENT_FALSE")) {
        printer.PrintError(LookupCLIString("ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED"));
        return true;
    }
    printer.PrintUnsupportedOperation(controller, kManageAccelerator);
    return true;
}

} // namespace

// True means nothing was refused: the change succeeded, a query was answered, or an "enable" was
// ignored with a message.
bool StorageUTILS::ModifyArrayAccelerator(Common::shared_ptr<Core::Device> drive, const std::string& value)
{
    const Core::DevicePtr array = GetOwningArray(drive);
    const Core::DevicePtr controller = FindNamedControllerAncestor(drive);
    // All three are needed: the controller's operation, the drive's readable information and its
    // number, which the error text below prints.
    if (!controller->HasOperation(kManageAccelerator) || !drive->HasOperation("OPERATION_READ_LOGICAL_DRIVE_INFO") ||
        !drive->HasAttribute("ATTR_NAME_DRIVE_NUMBER")) {
        // The answer is turned round, since the helper says whether it refused and this method
        // says whether it went well.
        return !ReportUnmanageable(printer, array, controller, value);
    }

    const Core::DeviceOperationPtr operation = controller->GetOperation(kManageAccelerator);
    const std::string id = drive->GetValueFor("ATTR_NAME_UNIQUE_ID");
    // Decides twice below: whether a change may be sent, and whether enable and disable are listed
    // as options.
    const bool selectable = CMFacade::OperationAllowsValue(controller, operation, "ATTR_NAME_UNIQUE_ID", id);

    // "default" takes the same path as "enable".
    if (value == "enable" || value == "disable" || value == "default") {
        // A missing association and the value NONE both let the change through; any other value
        // ties the drive to a cache and refuses it, before the controller's own list is looked at.
        if (drive->HasAttribute("ATTR_NAME_CACHING_ASSOCIATION") &&
            !drive->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_NONE")) {
            printer.PrintErrorFor(drive, "Cannot enable/disable caching on a logical drive that is \"orrin cached\"");
            return false;
        }
        if (!selectable) {
            printer.PrintError("Invalid drive specified: " +
                               CMFacade::OneBasedNumberText(drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER")));
            return false;
        }
        // Only this drive's identifier is sent, as an add or a remove, so the other drives need
        // not be listed again.
        operation->AddArgument(value == "disable" ? Core::DeviceOperation::ActionRemove
                                                  : Core::DeviceOperation::ActionAdd,
                               "ATTR_NAME_UNIQUE_ID", Core::AttributeValue(id));
        // The result is used twice: the facade checks it, and the caller learns whether it
        // succeeded.
        const Core::OperationReturn result = controller->PerformOperation(operation);
        facade.CheckOperationReturn(result);
        return result.IsSuccess();
    }

    // The query and a bad word share the list of options; the bad word gets an extra line in front
    // and ends as an error.
    std::string answer = value == "?" ? "" : "Invalid parameters.\n";
    if (selectable)
        answer += "\nAvailable options are:\n   enable (default value)\n   disable\n";
    else
        answer += "\nThere are no options currently available.\n";
    // A query succeeds even if no options are available.
    if (value == "?") {
        printer.PrintLine(answer);
        return true;
    }
    printer.PrintError(answer);
    return false;
}

} // namespace VWDCML_PRIVATE
