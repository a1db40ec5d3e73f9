/*
 * Writes a tree of report properties to a stream as HTML tables, with script links that scroll
 * between devices and sections. WriteHtmlReport writes the summary first, with general rows, the
 * controller list and the consolidated errors, and then hands each controller to WriteHtmlDevice.
 * That function picks a writer by node name, and the device and section writers call it again for
 * their children, so the output follows the tree downwards. Breadcrumbs go the other way, along
 * the parent links. Property and structure rows share one process-wide toggle for their
 * alternating colour, so their look depends on the rows written before.
 */
#include "app/reports/HtmlReportWriter.h"

#include "app/reports/ReportMarkupEscapes.h"
#include "common/OutputStream.h"
#include "common/TextConversion.h"

#include <atomic>

namespace VWDRPL_PRIVATE {

namespace {

// A right arrow between two non-breaking spaces. It is markup already and must not be escaped
// again.
constexpr const char* kSeparator = "&#160;&#8594;&#160;";
constexpr const char* kSpacerRow = "<tr><td colspan=\"2\" height=\"15px;\"></td></tr>";
// Left open after the style, so that each user adds its own title or onclick and the closing
// bracket.
constexpr const char* kLink = "<a style=\"cursor:hand;cursor:pointer;\"";
// Ends inside the quoted script argument. The user appends the device id through ScriptArgument
// and then closes the quote, the call and the tag.
constexpr const char* kDeviceLinkStart =
    "<a style=\"cursor:hand;cursor:pointer;\" title=\"Click to scroll to this device\" "
    "onclick=\"ScrollToKDXReportDevice('";
// Ends inside the src attribute; ErrorCells adds the picture's path and closes the image and the
// span.
constexpr const char* kSeverityPictureStart =
    "<span><img align=\"absmiddle\" style=\"border:none;height:12px;width:12px;\" src=\"";
constexpr const char* kHexDumpNote =
    "Not displayed.  Note: The configuration metadata has been captured but it is too large to display in this "
    "application. A complete report, including the metadata, is available by clicking on the \"Save Report\" "
    "button below.";

std::atomic<bool>& RowToggle()
{
    static std::atomic<bool> toggle{false};
    return toggle;
}

// Returns the start of the next row and flips the colour for the one after. The choice rests on
// the value before the flip: from false, the first row is plain, the second coloured, the third
// plain again. Call it exactly once per row, or the alternation slips.
const char* RowStart()
{
    const bool coloured = RowToggle().exchange(!RowToggle().load());
    return coloured ? "<tr class=\"altRowColor\">" : "<tr>";
}

bool Has(const Property& node, const char* name)
{
    return node.Attributes().Contains(name);
}

// For element content and double-quoted attributes. Values inside an onclick call go through
// ScriptArgument instead, as they have to pass through both the HTML and the script quoting.
std::string Text(const Property& node, const char* name)
{
    return HtmlText(node.GetAttribute(name));
}

std::string ScriptArgument(const Property& node, const char* name)
{
    return ScriptStringInHtml(node.GetAttribute(name));
}

// The comparison is exact, so any other value, including an empty one or a different letter case,
// gets the information picture.
std::string SeverityPicture(const Property& error)
{
    const std::string severity = error.GetAttribute("severity");
    if (severity == "Critical")
        return "images/critical12.png";
    if (severity == "Warning")
        return "images/degraded12.png";
    return "images/infostat12.png";
}

// The result is escaped already, and callers write it as it is. An id of "A" with variation "B"
// gives "A (B)"; without a variation there are no brackets.
std::string StructureTitle(const Property& structure)
{
    std::string title = Text(structure, "id");
    const std::string variation = structure.GetAttribute("variation");
    if (!variation.empty())
        title += " (" + HtmlText(variation) + ")";
    return title;
}

// On a frozen node ChildrenBegin makes the children, and they last only until another frozen node
// is thawed. The visit must therefore not thaw a different frozen node, which would clear the list
// this loop is walking.
template <class Visit>
void ForEachChild(Property& node, Visit visit)
{
    for (PropertyIterator child = node.ChildrenBegin(); child != node.ChildrenEnd(); ++child)
        visit(*child);
}

// Starts inside a link and a cell that the caller has opened: it closes both, opens the second
// cell and leaves that one for the caller to close.
std::string ErrorCells(const Property& error)
{
    return Text(error, "marketingName") + "</a>" + "</td>" + "<td>" + kSeverityPictureStart + SeverityPicture(error) +
           "\"/></span>&#160;" + Text(error, "message");
}

// The consolidated rows of one controller's errors.
void CollectControllerErrors(Property& controller, std::string& rows)
{
    ForEachChild(controller, [&](const PropertyPtr& errors) {
        if (errors->GetName() != "Errors")
            return;
        // The rows gather over all controllers, so the heading goes in only with the first Errors
        // node found.
        if (rows.empty())
            rows += "<tr class=\"captionRow\"><th colspan=\"2\">Consolidated Error Report</th></tr>";
        ForEachChild(*errors, [&](const PropertyPtr& error) {
            rows += "<tr><td nowrap>";
            // An error of a part below the controller is shown as "controller : part", with a link
            // for each. When both names are equal, one link is enough.
            if (error->GetAttribute("marketingName") != controller.GetAttribute("marketingName")) {
                rows += std::string(kDeviceLinkStart) + ScriptArgument(controller, "id") + "');\"" + ">" +
                        Text(controller, "marketingName") + "</a> : ";
            }
            rows += std::string(kDeviceLinkStart) + ScriptArgument(*error, "id") + "');\">" + ErrorCells(*error) +
                    "</td></tr>";
        });
    });
}

void WriteControllerRow(Common::OutputStream& stream, Property& controller, int iconNumber)
{
    // The number keeps the span ids apart on the page: controllerIcon0, controllerIcon1 and so on.
    // The script call and the span must use the same id.
    const std::string spanId = "controllerIcon" + Common::IntToString(iconNumber);
    const char* picture =
        controller.GetAttribute("deviceType") == "ArrayController" ? "images/ctrl20.png" : "images/tvxdevice20.png";
    stream << "<tr>" << "<td colspan=\"2\">&#160;" << "<script language=\"javascript\">AddFilterToIcon(\"" << spanId
           << "\", \"" << picture << "\", 20, 20);</script><span id=\"" << spanId << "\"></span>&#160;&#160;"
           << kLink << " onclick=\"ScrollToKDXReportDevice('" << ScriptArgument(controller, "id") << "');\">"
           << Text(controller, "marketingName") << "</a>" << "</td>" << "</tr>";
}

// Writes the device's link and then, by recursion, the devices below it, each level in a further
// indented table.
void WriteAttachedDevice(Common::OutputStream& stream, Property& device)
{
    stream << kLink << " onclick=\"ScrollToKDXReportDevice('" << ScriptArgument(device, "id") << "');\">"
           << Text(device, "marketingName") << "</a>";
    bool opened = false;
    ForEachChild(device, [&](const PropertyPtr& child) {
        if (child->GetName() != "Device")
            return;
        // The table is opened at the first Device child, so a device with none below it leaves no
        // empty table.
        if (!opened)
            stream << "<table style=\"margin-left:60px;border-collapse:collapse;\">";
        opened = true;
        stream << "<tr>" << "<td style=\"border:none;padding:0px;\">";
        WriteAttachedDevice(stream, *child);
        stream << "</td>" << "</tr>";
    });
    if (opened)
        stream << "</table>";
}

void WriteSectionList(Common::OutputStream& stream, Property& device)
{
    stream << "<tr>" << "<td nowrap=\"1\" width=\"20%\" align=\"right\">Report Section(s):</td>"
           << "<td colspan=\"2\">";
    bool first = true;
    ForEachChild(device, [&](const PropertyPtr& structure) {
        if (structure->GetName() != "MetaStructure")
            return;
        if (!first)
            stream << "<br/>";
        first = false;
        stream << kLink << " onclick=\"ScrollToKDXReportDeviceSection('" << ScriptArgument(device, "id") << "','"
               << ScriptArgument(*structure, "id") << "');\">" << StructureTitle(*structure) << "</a>";
    });
    // Still true when the device has no MetaStructure child; the cell then says None.
    if (first)
        stream << "<a style=\"cursor:hand;cursor:pointer;\">None<br/></a>";
    stream << "</td>" << "</tr>";
}

void WriteAttachedDeviceRows(Common::OutputStream& stream, Property& device)
{
    // The rowspan has to be known before the first row is written, hence a separate counting pass.
    // Both passes must test for the same node name: with three devices, the label cell spans three
    // rows and the other two rows leave it out.
    int count = 0;
    ForEachChild(device, [&](const PropertyPtr& child) { count += child->GetName() == "Device" ? 1 : 0; });
    bool first = true;
    ForEachChild(device, [&](const PropertyPtr& child) {
        if (child->GetName() != "Device")
            return;
        stream << "<tr>";
        if (first) {
            stream << "<td nowrap=\"1\" align=\"right\" valign=\"top\"" << " rowspan=\"" << count << "\">"
                   << "Attached Device(s):" << "</td>";
        }
        first = false;
        stream << "<td colspan=\"2\">";
        WriteAttachedDevice(stream, *child);
        stream << "</td>" << "</tr>";
    });
}

// The table's id is the device's id, the same value that the links pass to the scroll function.
void WriteDeviceTable(Common::OutputStream& stream, const PropertyPtr& device)
{
    std::string breadcrumb;
    HtmlBreadcrumb(device.get(), breadcrumb, kSeparator);
    stream << "<table id=\"" << Text(*device, "id")
           << "\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\" class=\"dataTable\">\n"
           << "<caption>" << breadcrumb << Text(*device, "marketingName") << "</caption>";
    WriteSectionList(stream, *device);
    WriteAttachedDeviceRows(stream, *device);
    ForEachChild(*device, [&](const PropertyPtr& child) { WriteHtmlDevice(stream, child); });
    stream << "</table>";
}

void WritePropertyRow(Common::OutputStream& stream, const PropertyRow& property)
{
    // Rows are most of the page: each is put together in one buffer the
    // thread keeps and written at once, without a text made per part.
    thread_local std::string row;
    row.assign(RowStart());
    row += "<td width=\"20%\">";
    AppendHtmlText(row, property.id);
    row += "</td><td width=\"80%\" colspan=\"2\">";
    // Tested on the raw id, before escaping. The value itself is left out and the fixed note takes
    // its place.
    if (property.id == "RIS Hex Dump") {
        row += kHexDumpNote;
    } else {
        // The second part goes in brackets after the first, and the brackets are dropped when it
        // is empty.
        const DisplayParts shown = DisplayValueParts(property);
        AppendHtmlText(row, shown.first);
        if (!shown.second.empty()) {
            row += " (";
            AppendHtmlText(row, shown.second);
            row += ')';
        }
    }
    row += "</td></tr>";
    stream.Write(row.data(), row.size());
}

void WriteCaptionRow(Common::OutputStream& stream, const PropertyPtr& structure)
{
    std::string breadcrumb;
    HtmlBreadcrumb(structure.get(), breadcrumb, kSeparator);
    stream << "<tr class=\"captionRow\" id=\"" << Text(*structure, "id") << "\">" << "<th colspan=\"3\">"
           << breadcrumb << StructureTitle(*structure) << "</th></tr>" << "\r\n";
    // For a frozen section, VisitChildren passes property rows straight from the stored bytes to
    // Row, without making nodes. Other children, and those of a section that is not frozen, come
    // to Node, where WriteHtmlDevice leads property nodes to the same row writer.
    struct Children : PropertyChildVisitor {
        explicit Children(Common::OutputStream& stream) : stream(stream) {}
        void Row(const PropertyRow& row) override { WritePropertyRow(stream, row); }
        void Node(const PropertyPtr& child) override { WriteHtmlDevice(stream, child); }
        Common::OutputStream& stream;
    } children(stream);
    structure->VisitChildren(children);
}

void WriteStructureRow(Common::OutputStream& stream, const PropertyPtr& structure)
{
    stream << RowStart() << "<td>" << Text(*structure, "id") << "</td>" << "<td colspan=\"2\">";
    const std::string shown = DisplayValue(structure);
    // The word "empty" counts as no value and is not shown above the nested table.
    if (!shown.empty() && shown != "empty")
        stream << HtmlText(shown);
    stream << "<table cellspacing=\"0\" cellpadding=\"3\" class=\"nestedTable\">" << "<tr class=\"captionRow\">";
    // The first child supplies the column headings through its cells' ids, and is written again
    // below as a data row. Cells are matched to headings by position alone, so the rows need the
    // same cells in the same order. The check keeps a structure without children from
    // dereferencing the end iterator.
    if (structure->ChildrenBegin() != structure->ChildrenEnd()) {
        ForEachChild(**structure->ChildrenBegin(),
                     [&](const PropertyPtr& cell) { stream << "<th>" << Text(*cell, "id") << "</th>"; });
    }
    stream << "</tr>";
    ForEachChild(*structure, [&](const PropertyPtr& row) {
        stream << "<tr>";
        ForEachChild(*row, [&](const PropertyPtr& cell) { stream << "<td>" << HtmlText(DisplayValue(cell)) << "</td>"; });
        stream << "</tr>";
    });
    stream << "</table></td></tr>";
}

void WriteErrorRows(Common::OutputStream& stream, const PropertyPtr& errors)
{
    bool first = true;
    ForEachChild(*errors, [&](const PropertyPtr& message) {
        if (message->GetName() != "Message")
            return;
        // The caption waits for the first Message, so an Errors node without one writes nothing.
        if (first) {
            std::string breadcrumb;
            HtmlBreadcrumb(errors.get(), breadcrumb, kSeparator);
            stream << "<tr class=\"captionRow\">" << "<th colspan=\"3\">" << breadcrumb << "Device Error Report</th>"
                   << "</tr>" << "<tr>" << "<th>Device</th>" << "<th align=\"left\">Status</th>" << "</tr>";
        }
        first = false;
        stream << "<tr>" << "<td nowrap>" << kDeviceLinkStart << ScriptArgument(*message, "id") << "');\">"
               << ErrorCells(*message) << "</td>" << "</tr>";
    });
}

} // namespace

// Builds the path from right to left, putting each ancestor in front of the label. For Top, C and
// D, starting at D, the label becomes the separator, then "→ [ C ] →", then "[ Top ] → [ C ] →";
// the caller adds D's own title. The label must come in empty and the separator must not be empty,
// since an empty label marks the starting node. A root gives just the Top link, and a null node
// leaves the label as it was.
void HtmlBreadcrumb(Property* node, std::string& label, const std::string& separator)
{
    for (; node != nullptr; node = node->ParentNode()) {
        if (node->ParentNode() == nullptr) {
            label = std::string(kLink) + " title=\"Scroll to the top of the report\"" +
                    " onclick=\"ScrollToKDXReportTop();\">[ Top ]</a>" + label;
            return;
        }
        if (label.empty()) {
            label = separator;
        } else {
            label = separator + kLink + " title=\"Click to scroll to this device\"" +
                    " onclick=\"ScrollToKDXReportDevice('" + ScriptArgument(*node, "id") + "');\">" + "[ " +
                    Text(*node, "marketingName") + " ]</a>" + label;
        }
    }
}

// A node with any other name is passed over together with its whole subtree.
void WriteHtmlDevice(Common::OutputStream& stream, const PropertyPtr& node)
{
    const std::string& name = node->GetName();
    if (name == "Device")
        WriteDeviceTable(stream, node);
    else if (name == "Errors")
        WriteErrorRows(stream, node);
    else if (name == "MetaStructure")
        WriteCaptionRow(stream, node);
    else if (name == "MetaProperty")
        WritePropertyRow(stream, RowOf(*node));
    else if (name == "MetaPropertyStructure")
        WriteStructureRow(stream, node);
}

void WriteHtmlReport(Common::OutputStream& stream, Property& root)
{
    if (root.ChildrenBegin() == root.ChildrenEnd())
        return;
    stream << "<table id=\"KDXReportTop\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\" "
              "class=\"dataTable\">"
           << "<caption>Diagnostic Report Information</caption>";
    // Controllers are set aside because the general rows must come before their heading, and
    // because they are walked twice: for the summary and for the detailed tables.
    PropertyList controllers;
    ForEachChild(root, [&](const PropertyPtr& child) {
        // The presence of the attribute marks a controller, whatever the node's name.
        if (Has(*child, "marketingName")) {
            controllers.PushBack(child);
            return;
        }
        stream << "<tr>" << "<td width=\"20%\">" << Text(*child, "id") << "</td>" << "<td width=\"80%\">"
               << Text(*child, "value") << "</td>" << "</tr>";
    });
    stream << kSpacerRow;
    stream << "<tr class=\"captionRow\"><th colspan=\"2\">Top-Level Controller(s)</th></tr>";
    if (controllers.Size() == 0) {
        stream << "<tr>" << "<td colspan=\"2\">No supported controllers were detected" << "</td></tr>";
    } else {
        // Filled while the controller rows are written, but sent to the stream after the last of
        // them, so the errors form one block.
        std::string consolidated;
        int iconNumber = 0;
        for (const PropertyPtr& controller : controllers) {
            WriteControllerRow(stream, *controller, iconNumber++);
            CollectControllerErrors(*controller, consolidated);
        }
        stream << kSpacerRow;
        if (!consolidated.empty())
            stream << consolidated << kSpacerRow;
    }
    stream << "</table>";
    for (const PropertyPtr& controller : controllers)
        WriteHtmlDevice(stream, controller);
}

// The toggle outlives a report: after three coloured or plain rows from a fresh start it is true,
// and the next report would begin with a coloured row. Resetting it gives repeatable output.
void ResetHtmlRowColourForTests()
{
    RowToggle() = false;
}

} // namespace VWDRPL_PRIVATE
