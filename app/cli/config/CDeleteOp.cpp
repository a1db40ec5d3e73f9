/*
 * Deletes whatever configuration a device holds, going by the operations the device offers rather
 * than by its type. Perform tries clear, delete array and delete logical drive in that order. A
 * clear runs on the spot, while the two deletions go back to the caller through `operation` with a
 * true return. A device that offers none of the three is matched by type to an error text, with
 * the Explain methods choosing the wording for drives and arrays.
 */
#include "app/cli/config/CDeleteOp.h"

#include "app/cli/facade/CMFacade.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/show/DisplayTexts.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

namespace VWDCML_PRIVATE {

namespace {

const char kClearConfiguration[] = "OPERATION_WRITE_CLEAR_CONFIGURATION";
// The Explain methods ask for the unavailable reason under these same names, so the reason belongs
// to the operation that Perform found missing.
const char kDeleteArray[] = "OPERATION_WRITE_DELETE_ARRAY";
const char kDeleteLogicalDrive[] = "OPERATION_WRITE_DELETE_LOGICAL_DRIVE";

const char kWriteThroughExample[] =
    "For example, the following command converts logical drive 1 on the controller in slot 0 to use the "
    "\"write-through\" write policy:\n\tctrl slot=0 ld 1 modify writepolicy=writethrough\n";

// This text and the ones below that start with a full stop are appended straight to "Unable to
// delete " and the device name, so the stop closes that first sentence.
const char kCachedWriteBack[] = ". This logical drive is currently being cached using the \"write-back\" write policy. "
                                "To be able to delete it, convert it to \"write-through\" write policy. ";
const char kCacheNotLast[] = ". Its associated OrrinCache is not the last one created in the OrrinCache Array.";
const char kCacheLunWriteBack[] =
    ". This logical drive is a cache LUN and has its write policy currently set to \"write-back\". To be able to "
    "delete it, convert the associated primary LUN cache write policy to \"write-through\". ";
const char kUnsupportedCaching[] =
    ". It is using QSN OrrinCahce, but the controller reports it does not support this feature.";
const char kNotLastDrive[] = ". Please verify that the logical drive is the last logical drive on the array and no "
                             "other operations are being performed on it.";
const char kArrayWriteBack[] =
    ". This array cannot be deleted since it contains a logical drive that has write-back cache write policy for "
    "QSN OrrinCache. To be able to delete it, convert the logical drive to \"write-through\" write policy. ";
const char kClearRefused[] = "Could not clear configuration. Please check your configuration for possible hardware or "
                             "configuration problems. Use the \"show\" command on devices to show additional details "
                             "about the configuration.";

// Used for logical drives and arrays alike; a device without the attribute does not count as
// write-back.
bool IsWriteBack(const Core::DevicePtr& device)
{
    return device->HasAttributeWithValue("ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK");
}

} // namespace

bool CDeleteOp::Perform(Common::shared_ptr<Core::Device> device, Common::shared_ptr<Core::DeviceOperation>& operation)
{
    // The clear is tested first, so a device that offered it along with a deletion would be
    // cleared.
    if (device->HasOperation(kClearConfiguration)) {
        operation = device->GetOperation(kClearConfiguration);
        if (forced)
            operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_CLEAR_CONFIGURATION_FORCED",
                                   Core::AttributeValue("true"));
        // A refused clear (mounted volumes, say) must not pass for done.
        const Core::OperationReturn result = device->PerformOperation(operation);
        CMFacade(printer_).CheckOperationReturn(result);
        // The reason line is added only for a failed clear whose result carries a reason.
        if (!result.IsSuccess() && result.HasAttribute("ATTR_NAME_OPERATION_FAILURE_REASON"))
            printer_.PrintLine("Reason: " + LookupCLIString(result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON")));
        // False although the operation has been run: true would hand it to the caller to run
        // again.
        return false;
    }
    if (device->HasOperation(kDeleteArray)) {
        operation = device->GetOperation(kDeleteArray);
        return true;
    }
    if (device->HasOperation(kDeleteLogicalDrive)) {
        operation = device->GetOperation(kDeleteLogicalDrive);
        return true;
    }

    // Reached only when none of the three operations is offered, so everything below explains a
    // refusal and the result is false.
    const std::string name = GetCLIDeviceName(device, 0);
    if (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        printer_.PrintError(kClearRefused);
    else if (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
        ExplainLogicalDriveRefusal(device, name);
    else
        ExplainArrayRefusal(device, name);
    return false;
}

void CDeleteOp::ExplainLogicalDriveRefusal(const Common::shared_ptr<Core::Device>& drive, const std::string& name) const
{
    // The association and the write policy together pick the text. A primary LUN with write-back
    // must be converted itself, a primary LUN without it is told its cache is not the last one,
    // and a drive that is not primary but has write-back is sent to its primary LUN.
    const bool primary =
        drive->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN");
    const bool writeBack = IsWriteBack(drive);
    // The reported reason selects the text only when the drive is neither primary nor write-back,
    // but it is printed under the error in every case. A write-back drive with the unsupported
    // caching reason thus gets the write-back text, then that reason.
    const std::string reason = GetOperationUnavailableReason(drive, kDeleteLogicalDrive);
    std::string text;
    if (primary && writeBack)
        text = std::string(kCachedWriteBack) + kWriteThroughExample;
    else if (primary)
        text = kCacheNotLast;
    else if (writeBack)
        text = std::string(kCacheLunWriteBack) + kWriteThroughExample;
    else if (reason == "ATTR_VALUE_UNAVAILABLE_REASON_HAS_UNSUPPORTED_SSD_CACHING")
        text = kUnsupportedCaching;
    else
        text = kNotLastDrive;
    printer_.PrintError("Unable to delete " + name + text);
    printer_.PrintLine("Reason: " + LookupCLIString(reason));
}

void CDeleteOp::ExplainArrayRefusal(const Common::shared_ptr<Core::Device>& array, const std::string& name) const
{
    // A write policy on the array itself is tested before the reason, and gets the cache LUN
    // wording.
    if (IsWriteBack(array)) {
        printer_.PrintError("Unable to delete " + name + kCacheLunWriteBack + kWriteThroughExample);
        return;
    }
    // Without a status entry the array still refuses: saying nothing would
    // let the command pass for done.
    const std::string reason = GetOperationUnavailableReason(array, kDeleteArray);
    // Here the write-back policy belongs to a logical drive inside the array, so the text asks for
    // that drive to be converted. Any other reason gives the bare refusal without a reason line.
    if (reason == "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK")
        printer_.PrintError("Unable to delete " + name + kArrayWriteBack + kWriteThroughExample);
    else
        printer_.PrintError("Unable to delete " + name);
}

} // namespace VWDCML_PRIVATE
