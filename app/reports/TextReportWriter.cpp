/*
 * Renders the property tree as plain text with names on the left, values from a fixed column and
 * long values wrapped. WriteTextReport writes the general part, the device summary and then a
 * section per device. Each node passes through WriteText or WriteSSDText into the shared
 * WriteTextNode, which chooses the layout by node name and sends child nodes back through the same
 * entry point, so the SSD report's filter holds at every depth. TextReportScanner reads this
 * output by column and title, so a change of layout here has to be matched there.
 */
#include "app/reports/TextReportWriter.h"

#include "common/Log.h"
#include "common/OutputStream.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace VWDRPL_PRIVATE {

namespace {

constexpr const char* kLineEnd = "\r\n";

bool HasChildren(Property& node)
{
    return node.ChildrenBegin() != node.ChildrenEnd();
}

std::string Blanks(std::size_t count)
{
    return std::string(count, ' ');
}

// Longer text is returned whole, never cut, so callers that need aligned columns measure the
// widest entry first.
std::string PaddedTo(const std::string& text, std::size_t width)
{
    return text.size() < width ? text + Blanks(width - text.size()) : text;
}

// Indentation and "id", padded to the value column, or followed by one blank
// when they reach it. Returns the column the value starts at.
std::size_t WriteNameLine(Common::OutputStream& stream, std::string_view id, unsigned depth)
{
    std::string line = Blanks(3 * static_cast<std::size_t>(depth));
    line += id;
    line = line.size() >= kTextValueColumn ? line + " " : PaddedTo(line, kTextValueColumn);
    stream << line;
    return line.size();
}

std::size_t WriteNameLine(Common::OutputStream& stream, Property& node, unsigned depth)
{
    return WriteNameLine(stream, RowOf(node).id, depth);
}

void WritePropertyLine(Common::OutputStream& stream, const PropertyRow& row, unsigned depth)
{
    // Most of the page: each line is put together in one buffer the thread
    // keeps and written at once; only a value that wraps takes the long way.
    thread_local std::string line;
    line.assign(3 * static_cast<std::size_t>(depth), ' ');
    line += row.id;
    if (line.size() >= kTextValueColumn)
        line += ' ';
    else
        line.append(kTextValueColumn - line.size(), ' ');
    const std::size_t column = line.size();
    // The second part, when there is one, follows the first in parentheses.
    const DisplayParts shown = DisplayValueParts(row);
    line += shown.first;
    if (!shown.second.empty())
        line.append(" (").append(shown.second).append(")");
    const std::size_t length = line.size() - column;
    // The same test as in WriteTextItem: a value that ends exactly at the line width still fits.
    // With the value column at 40 and a width of 160, up to 120 characters stay on the line.
    if (column + length <= kTextLineWidth || column >= kTextLineWidth) {
        line += kLineEnd;
        stream.Write(line.data(), line.size());
        return;
    }
    // WriteTextItem counts its pieces from the start of the value, so the value is split from the
    // name and the name part is written first.
    const std::string value = line.substr(column);
    stream.Write(line.data(), column);
    PropertyComposite::WriteTextItem(stream, value, kLineEnd, column);
    stream << kLineEnd;
}

// Two passes over the errors: the first finds the widths, the second writes the rows. An empty
// list would give headings only; WriteTextNode does not call this for one.
void WriteErrorTable(Common::OutputStream& stream, Property& errors)
{
    const char* const headings[] = {"Device", "Severity", "Error"};
    const char* const attributes[] = {"marketingName", "severity", "message"};
    std::size_t widths[3];
    for (int column = 0; column < 3; ++column) {
        // The heading is the least width: the severity "Warning" has 7 characters, but its column
        // stays 8 wide for "Severity".
        widths[column] = std::string(headings[column]).size();
        for (PropertyIterator error = errors.ChildrenBegin(); error != errors.ChildrenEnd(); ++error)
            widths[column] = std::max(widths[column], (*error)->GetAttribute(attributes[column]).size());
    }
    for (int column = 0; column < 3; ++column)
        stream << PaddedTo(headings[column], widths[column] + 1);
    stream << kLineEnd;
    for (std::size_t width : widths)
        stream << std::string(width, '-') << " ";
    stream << kLineEnd;
    for (PropertyIterator error = errors.ChildrenBegin(); error != errors.ChildrenEnd(); ++error) {
        // The message is the last column, so it is written without padding.
        stream << PaddedTo((*error)->GetAttribute("marketingName"), widths[0]) << " "
               << PaddedTo((*error)->GetAttribute("severity"), widths[1]) << " " << (*error)->GetAttribute("message")
               << kLineEnd;
    }
    stream << kLineEnd;
}

// A column of a structure table, found by the id of its cells; the width grows to the longest
// value shown in it.
struct TableColumn {
    std::string name;
    std::size_t width;
};

// The node's children are the rows and their children the cells. Rows need not have the same
// cells: the columns are all cell ids in the order they are first met, so the whole table is
// walked for names and widths before anything of it is written.
void WriteStructureTable(Common::OutputStream& stream, const PropertyPtr& node, unsigned depth)
{
    const std::size_t column = WriteNameLine(stream, *node, depth);
    const std::string shown = DisplayValue(node);
    // "empty" stands for no value of its own, and the table heading then starts on the name line.
    // Otherwise the value comes first and the heading goes on the next line, moved in to the same
    // column.
    if (shown != "empty") {
        PropertyComposite::WriteTextItem(stream, shown, kLineEnd, column);
        stream << kLineEnd << Blanks(column);
    }
    if (HasChildren(*node)) {
        std::vector<TableColumn> columns;
        for (PropertyIterator row = node->ChildrenBegin(); row != node->ChildrenEnd(); ++row) {
            for (PropertyIterator cell = (*row)->ChildrenBegin(); cell != (*row)->ChildrenEnd(); ++cell) {
                const std::string id = (*cell)->GetAttribute("id");
                const std::size_t length = DisplayValue(*cell).size();
                // An id "Index" with the values "7" and "12" gives a width of 5, from the id; a
                // value of 9 characters would widen it to 9.
                auto known = std::find_if(columns.begin(), columns.end(),
                                          [&](const TableColumn& entry) { return entry.name == id; });
                if (known == columns.end())
                    columns.push_back({id, std::max(id.size(), length)});
                else
                    known->width = std::max(known->width, length);
            }
        }
        for (const TableColumn& entry : columns)
            stream << PaddedTo(entry.name, entry.width + 1);
        stream << kLineEnd << Blanks(column);
        for (const TableColumn& entry : columns)
            stream << std::string(entry.width, '-') << " ";
        stream << kLineEnd;
        for (PropertyIterator row = node->ChildrenBegin(); row != node->ChildrenEnd(); ++row) {
            stream << Blanks(column);
            for (const TableColumn& entry : columns) {
                std::string shownCell;
                bool found = false;
                for (PropertyIterator cell = (*row)->ChildrenBegin(); cell != (*row)->ChildrenEnd(); ++cell) {
                    // Of two cells of one column the later one is shown.
                    if ((*cell)->GetAttribute("id") == entry.name) {
                        shownCell = DisplayValue(*cell);
                        found = true;
                    }
                }
                // A row without this cell gets blanks of the same width, so that the columns to
                // its right stay in line.
                stream << (found ? PaddedTo(shownCell, entry.width + 1) : Blanks(entry.width + 1));
            }
            stream << kLineEnd;
        }
    }
    stream << kLineEnd;
}

// WriteSSDText also calls this for nodes it leaves out on purpose, so the message does not always
// mean an unknown name.
void LogUndefinedName(Property& node)
{
    Common::Log("Plain text generator property name undefined: %s", node.GetName().c_str());
}

using NodeWriter = void (*)(Common::OutputStream&, const PropertyPtr&, unsigned);

// The layout both reports share; the caller has decided that `node` is
// written, and `writer` renders the children.
void WriteTextNode(Common::OutputStream& stream, const PropertyPtr& node, unsigned depth, NodeWriter writer)
{
    const std::string& name = node->GetName();
    if (name == "MetaStructure") {
        std::string title;
        // The title starts empty, so PathLabel builds it from the structure's id and the names
        // above it. The scanner looks for its sections by these titles.
        PathLabel(node, title, " : ");
        stream << kLineEnd << title << kLineEnd << kLineEnd;
        // Carries the stream, depth and writer through VisitChildren. Rows are written directly;
        // nodes go back through `writer`, so the report's own filter is applied to them too.
        struct Children : PropertyChildVisitor {
            Children(Common::OutputStream& stream, unsigned depth, NodeWriter writer)
                : stream(stream), depth(depth), writer(writer)
            {
            }
            void Row(const PropertyRow& row) override { WritePropertyLine(stream, row, depth); }
            void Node(const PropertyPtr& child) override { writer(stream, child, depth); }
            Common::OutputStream& stream;
            unsigned depth;
            NodeWriter writer;
        } children(stream, depth + 1, writer);
        node->VisitChildren(children);
    } else if (name == "Errors") {
        if (!HasChildren(*node))
            return;
        // A label that is not empty makes PathLabel only put device names in front: "Controller A
        // : Device Error Report".
        std::string title = "Device Error Report";
        PathLabel(node, title, " : ");
        stream << kLineEnd << title << kLineEnd << kLineEnd;
        WriteErrorTable(stream, *node);
    } else if (name == "MetaProperty") {
        WritePropertyLine(stream, RowOf(*node), depth);
    } else if (name == "MetaPropertyStructure") {
        WriteStructureTable(stream, node, depth);
    } else if (name == "Device") {
        // A device writes no line of its own and does not indent its children; its name appears in
        // the titles of the blocks below it.
        for (PropertyIterator child = node->ChildrenBegin(); child != node->ChildrenEnd(); ++child)
            writer(stream, *child, depth);
    } else {
        LogUndefinedName(*node);
    }
}

// The structures the SSD wear report keeps.
bool IsSSDReportStructure(Property& node)
{
    const std::string id = node.GetAttribute("id");
    return id == "OrrinSSD Wear Gauge" || id == "Physical Drive Info";
}

} // namespace

// Passes itself on as the writer, so descendants are rendered unfiltered as well.
void PropertyComposite::WriteText(Common::OutputStream& stream, const PropertyPtr& node, unsigned depth)
{
    WriteTextNode(stream, node, depth, &PropertyComposite::WriteText);
}

// Leaves out error lists and all structures but the two kept ones, together with everything below
// them, and gives the rest to the shared layout. It has to pass itself on, not WriteText, or
// nested devices would be written in full.
void PropertyComposite::WriteSSDText(Common::OutputStream& stream, const PropertyPtr& node, unsigned depth)
{
    const std::string& name = node->GetName();
    if ((name == "MetaStructure" && !IsSSDReportStructure(*node)) || name == "Errors") {
        LogUndefinedName(*node);
        return;
    }
    WriteTextNode(stream, node, depth, &PropertyComposite::WriteSSDText);
}

// Expects the stream to stand at `column` already, and writes no line end after the last piece;
// that is left to the caller.
void PropertyComposite::WriteTextItem(Common::OutputStream& stream, const std::string& value,
                                      const std::string& lineEnd, std::size_t column)
{
    // From column 160 on there is no room to wrap into.
    if (column + value.size() <= kTextLineWidth || column >= kTextLineWidth) {
        stream << value;
        return;
    }
    const std::size_t width = kTextLineWidth - column;
    std::size_t position = 0;
    bool first = true;
    // Each round leaves a remainder for the line after the loop. Every branch moves the position
    // on by at least one character, because the width is at least 1 here, so the loop ends.
    while (value.size() - position > width) {
        const std::string chunk = value.substr(position, width);
        std::size_t blank = chunk.rfind(' ');
        std::size_t next;
        if (blank == std::string::npos || blank < 2) {
            // No blank to break at: cut hard, so that no line passes column
            // 160 and a dump without blanks still reads back whole.
            blank = width;
            next = position + width;
        } else {
            // The blank at the break is dropped, as the line end replaces it. Two-digit groups
            // with blanks between them, wrapped at a width of 120, break at offset 119: 40 whole
            // groups a line, which DecodeHexLine reads back as 40.
            next = position + blank + 1;
        }
        if (!first)
            stream << Blanks(column);
        stream << chunk.substr(0, blank) << lineEnd;
        first = false;
        position = next;
    }
    if (!first)
        stream << Blanks(column);
    stream << value.substr(position);
}

// Works from the node up to the root, putting each marketing name in front, so the outermost
// device comes first: "Controller A : Drive 1 : Physical Drive Info". Nodes without a marketing
// name add nothing.
void PathLabel(const PropertyPtr& node, std::string& label, const std::string& separator)
{
    // The parent pointers are walked directly: GetParent of a node whose
    // parent is the root answers with the current report root, which need
    // not be the tree being rendered.
    for (Property* current = node.get(); current != nullptr; current = current->ParentNode()) {
        // An empty label is filled from the id and variation of the node itself. If both are
        // empty, the next node up is tried in the same way.
        if (label.empty()) {
            label = current->GetAttribute("id");
            const std::string variation = current->GetAttribute("variation");
            if (!variation.empty())
                label += " (" + variation + ")";
        } else {
            const std::string marketingName = current->GetAttribute("marketingName");
            if (!marketingName.empty())
                label = marketingName + separator + label;
        }
    }
}

// The root's children are walked three times, because the summary of all devices has to stand
// before the first device section. A marketing name is what marks a child as a device section.
void WriteTextReport(Common::OutputStream& stream, PropertyComposite& root, bool ssdReport)
{
    const auto writer = ssdReport ? &PropertyComposite::WriteSSDText : &PropertyComposite::WriteText;
    for (PropertyIterator child = root.ChildrenBegin(); child != root.ChildrenEnd(); ++child) {
        if ((*child)->GetAttribute("marketingName").empty())
            writer(stream, *child, 0);
    }
    // An empty root produces no output at all, not even the line about missing controllers.
    if (!HasChildren(root))
        return;

    stream << kLineEnd << "Device Summary:" << kLineEnd;
    std::size_t devices = 0;
    std::string summary;
    for (PropertyIterator section = root.ChildrenBegin(); section != root.ChildrenEnd(); ++section) {
        const std::string deviceName = (*section)->GetAttribute("marketingName");
        if (deviceName.empty())
            continue;
        stream << "   " << deviceName << kLineEnd;
        ++devices;
        // The SSD report lists the device names but has no consolidated errors.
        if (ssdReport)
            continue;
        // Only error lists directly below the section are collected; those of nested devices are
        // not searched for.
        for (PropertyIterator errors = (*section)->ChildrenBegin(); errors != (*section)->ChildrenEnd(); ++errors) {
            if ((*errors)->GetName() != "Errors")
                continue;
            // The first error list met starts the summary, even an empty one.
            if (summary.empty())
                summary = std::string("Consolidated Error Report:") + kLineEnd;
            for (PropertyIterator error = (*errors)->ChildrenBegin(); error != (*errors)->ChildrenEnd(); ++error) {
                summary += "   Controller: " + deviceName + kLineEnd;
                const std::string reporter = (*error)->GetAttribute("marketingName");
                // The reporter is named only when it is not the controller itself, whose name is
                // on the line above.
                if (reporter != deviceName)
                    summary += "       Device: " + reporter + kLineEnd;
                summary += "      Message: " + (*error)->GetAttribute("message") + kLineEnd;
            }
        }
    }
    // Reached when the root holds general entries but no named section.
    if (devices == 0)
        stream << kLineEnd << "No supported controllers were detected." << kLineEnd;
    else if (!summary.empty())
        stream << kLineEnd << summary;
    stream << kLineEnd;

    for (PropertyIterator section = root.ChildrenBegin(); section != root.ChildrenEnd(); ++section) {
        const std::string deviceName = (*section)->GetAttribute("marketingName");
        if (deviceName.empty())
            continue;
        const std::string title = "Report for " + deviceName;
        // The rule is made as long as the title, device name included.
        stream << title << kLineEnd << std::string(title.size(), '-') << kLineEnd;
        writer(stream, *section, 0);
        stream << kLineEnd;
    }
}

} // namespace VWDRPL_PRIVATE
