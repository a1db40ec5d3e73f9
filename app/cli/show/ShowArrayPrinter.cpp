// The array printer of "show": space, status, type with the split-mirror
// partner, spare type, acceleration and a warning about the array's state,
// or the one-line form; and the blank lines of the config layout.
#include "app/cli/facade/CMFacade.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/CLIPrinter.h"
#include "app/cli/show/CShowOp.h"
#include "app/cli/show/DisplayTexts.h"
#include "app/cli/show/ShowLabels.h"
#include "app/cli/targets/TargetWords.h"
#include "devicemodel/core/DeviceFinder.h"

namespace VWDCML_PRIVATE {

namespace ArrayLines {

using DevicePtr = CShowOp::DevicePtr;

bool IsCacheArray(const DevicePtr& array)
{
    return array->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE");
}

// The array of the logical drive whose signature the first logical drive of
// this array names as its other half; empty without a child, without a
// named signature or when no drive of the tree carries it.
DevicePtr FindSplitMirrorPartner(const DevicePtr& array)
{
    if (array->ChildrenBegin() == array->ChildrenEnd())
        return {};
    const DevicePtr child = *array->ChildrenBegin();
    if (!child || !child->HasAttribute("ATTR_NAME_SIGNATURE_OTHER"))
        return {};
    const DevicePtr root = GetTreeRoot();
    if (!root)
        return {};
    Core::DeviceFinder finder(root);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_SIGNATURE", child->GetValueFor("ATTR_NAME_SIGNATURE_OTHER")));
    const DevicePtr partner = finder.FindFirst(Core::DeviceFinder::Subtree);
    return partner ? ParentOf(partner) : DevicePtr();
}

// Ends the "Array Type: " line (when it was printed), with the partner's
// sentence for the two halves of a split mirror.
void EndArrayTypeLine(CShowOp& show, const DevicePtr& array)
{
    const std::string type = array->GetValueFor("ATTR_NAME_ARRAY_TYPE");
    const bool primary = type == "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY";
    if (!primary && type != "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP") {
        if (!GetAttributeDisplayText(array, "ATTR_NAME_ARRAY_TYPE").empty())
            show.printer.PrintLine();
        return;
    }
    const DevicePtr partner = FindSplitMirrorPartner(array);
    if (!partner) {
        show.printer.PrintLine();
        return;
    }
    show.printer.PrintLine("in a split mirror backup set with Array " + partner->GetValueFor("ATTR_NAME_ARRAY_LABEL") +
                           (primary ? " as its backup." : " as its primary."));
}

// The warning of an array whose status is not OK; empty when none fits.
std::string WarningText(const std::string& status)
{
    if (status == "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL")
        return "A spare drive assigned to this array is too small. Any spare assigned\n"
               "      to the array must be at least as large as the smallest data drive in the\n"
               "      array.  Some operations on the array will not be available until the\n"
               "      spare drive is replaced.\n\n";
    if (status == "ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS")
        return "The logical drives on this array are not contiguous.\n\n";
    if (status == "ATTR_VALUE_STATUS_HAS_ERASING_DRIVE")
        return "There is a drive currently being erased on this array. In order to\n"
               "       revert the status of the array back to OK, the erasing drive must be\n"
               "      reenabled.\n\n";
    if (status == "ATTR_VALUE_STATUS_FAILED" || status == "ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE")
        return "One of the drives on this array have failed or has been removed.\n\n";
    return {};
}

void PrintDetailBlock(CShowOp& show, const DevicePtr& array)
{
    const bool cache = IsCacheArray(array);
    show.PrintAttributeLine(array, "ATTR_NAME_ARRAY_LABEL",
                            cache ? LookupCLIString("ATTR_VALUE_ARRAY_TYPE_CACHE") + ": " : "Array: ", "\n", 1, 0);
    show.PrintAttributeLine(array, "ATTR_NAME_INTERFACE", "Interface Type: ", "\n", 2, 0);
    show.PrintAttributeLine(array, "ATTR_NAME_FREE_BLOCKS",
                            "Unused Space: ", " (" + CMFacade::GetArrayUnusedSpacePercent(array) + "%)\n", 2, 0);
    show.printer.PrintLine("      Used Space: " + CMFacade::GetArrayUsedSpaceText(array) + " (" +
                           CMFacade::GetArrayUsedSpacePercent(array) + "%)");
    show.PrintAttributeLine(array, "ATTR_NAME_STATUS", "Status: ", "\n", 2, 0);
    show.PrintAttributeLine(array, "ATTR_NAME_MULTI_DOMAIN_STATUS", "MultiDomain Status: ", "\n", 2, 0);
    show.PrintAttributeLine(array, "ATTR_NAME_ARRAY_TYPE", "Array Type: ", " ", 2, 0);
    EndArrayTypeLine(show, array);
    if (array->HasAssociation("ASSOCIATION_SPARE_DRIVE"))
        show.PrintAttributeLine(array, "ATTR_NAME_SPARE_REBUILD_MODE", AttributeLabel("ATTR_NAME_SPARE_REBUILD_MODE"),
                                "\n", 2, 0);
    if (!cache)
        show.PrintAttributeLine(array, "ATTR_NAME_ACCELERATION_MODE", AttributeLabel("ATTR_NAME_ACCELERATION_MODE"),
                                "\n", 2, 0);
    const std::string status = array->GetValueFor("ATTR_NAME_STATUS");
    const std::string warning = status == "ATTR_VALUE_STATUS_OK" ? std::string() : WarningText(status);
    show.printer.PrintLine();
    if (!warning.empty())
        show.printer.PrintLine("      Warning: " + warning);
}

void PrintOneLine(CShowOp& show, const DevicePtr& array)
{
    const std::string label =
        IsCacheArray(array) ? "   " + LookupCLIString("ATTR_VALUE_ARRAY_TYPE_CACHE") + " " : "   array ";
    show.PrintAttributeLine(array, "ATTR_NAME_ARRAY_LABEL", label, ShowSeparatorNone, 0, 0);
    show.PrintAttributeLine(array, "ATTR_NAME_INTERFACE", " (", ", ", 0, 0);
    show.PrintAttributeLine(array, "ATTR_NAME_FREE_BLOCKS", "Unused Space: ", ")", 0, 0);
    // Ended here, so that an array without a free count cannot leave the
    // next line to continue this one.
    show.printer.PrintLine();
}

} // namespace ArrayLines

void CShowOp::PrintArray(DevicePtr device)
{
    if (config && !arrayGapSuppressed) {
        printer.Print("\n");
        arrayGapSuppressed = true;
    }
    const std::string previousSection = lastSection;
    printer.Print(ControllerHeader(device));
    // A new controller heading stands apart from the array's lines.
    if (lastSection != previousSection)
        printer.Print("\n");

    if (detail)
        ArrayLines::PrintDetailBlock(*this, device);
    else
        ArrayLines::PrintOneLine(*this, device);

    // The closing empty line stands in every layout; in the config layout
    // the drive groups that follow then print their own blank line too.
    printer.PrintLine();
    if (config) {
        logicalDriveGapPrinted = false;
        physicalDriveGapPrinted = false;
    }
}

} // namespace VWDCML_PRIVATE
