/*
 * Writes the report tree as one script assignment whose value is an object literal. WriteJs goes
 * through the root's children once, first the leading properties, then the devices behind them;
 * WriteJsonMembers writes one device and calls itself for the devices nested in it. List
 * separators are written before the second and later items, so no list ends in a comma. The
 * indentation depth is handed down as a parameter, and nothing is kept between calls.
 */
#include "app/reports/ScriptObjectReportWriter.h"

#include "app/reports/ReportMarkupEscapes.h"
#include "common/OutputStream.h"

namespace VWDRPL_PRIVATE {

namespace {

constexpr const char* kScriptLineEnd = "\r\n";

// Three blanks a level: depth 2 gives 6.
std::string Indent(unsigned depth)
{
    return std::string(3 * static_cast<std::size_t>(depth), ' ');
}

void WriteJsonKey(Common::OutputStream& stream, const std::string& key)
{
    stream << "\"" << JsonStringText(key) << "\" : ";
}

// The attributes as members, one a line, without a line end after the last.
void WriteJsonMemberLines(Common::OutputStream& stream, const Property& node, unsigned depth)
{
    bool first = true;
    for (const auto& attribute : node.Attributes()) {
        if (!first)
            stream << "," << kScriptLineEnd;
        first = false;
        stream << Indent(depth) << "\"" << JsonStringText(attribute.first) << "\" : \""
               << JsonStringText(attribute.second) << "\"";
    }
}

void WriteJsonAttributes(Common::OutputStream& stream, const Property& node, unsigned depth)
{
    stream << Indent(depth) << "{" << kScriptLineEnd;
    WriteJsonMemberLines(stream, node, depth + 1);
    stream << kScriptLineEnd << Indent(depth) << "}";
}

// The structures the script object carries. Null for any other id makes WriteJsonMembers leave
// that structure out.
const char* StructureMemberName(const std::string& id)
{
    if (id == "OrrinSSD Wear Gauge")
        return "OrrinSSDWearGauge";
    if (id == "Physical Drive Status")
        return "PhysicalDriveStatus";
    if (id == "Physical Drive Info")
        return "PhysicalDriveInfo";
    if (id == "Identify Controller")
        return "IdentifyController";
    return nullptr;
}

// The leading comma relies on the caller having written a member before this one. Children other
// than MetaProperty are passed over, so a structure without any gives an empty array.
void WriteJsonArray(Common::OutputStream& stream, Property& structure, unsigned depth, const char* key)
{
    stream << ",";
    WriteJsonKey(stream, key);
    stream << "[";
    bool first = true;
    for (PropertyIterator child = structure.ChildrenBegin(); child != structure.ChildrenEnd(); ++child) {
        if ((*child)->GetName() != "MetaProperty")
            continue;
        if (!first)
            stream << ", ";
        first = false;
        WriteJsonAttributes(stream, **child, depth + 1);
    }
    stream << "]";
}

// One device as an object: its attributes, its known structures as arrays, its nested devices
// under "DeviceList". The list opens at the first nested Device and closes only after the last
// child, so structures have to precede nested devices to be members of this device.
void WriteJsonMembers(Common::OutputStream& stream, Property& device, unsigned depth)
{
    stream << Indent(depth) << "{" << kScriptLineEnd;
    WriteJsonMemberLines(stream, device, depth + 1);
    unsigned inner = depth + 1;
    bool listOpened = false;
    for (PropertyIterator child = device.ChildrenBegin(); child != device.ChildrenEnd(); ++child) {
        const std::string& name = (*child)->GetName();
        if (name == "Device") {
            if (!listOpened) {
                stream << "," << kScriptLineEnd << Indent(depth + 1);
                WriteJsonKey(stream, "DeviceList");
                stream << kScriptLineEnd << Indent(depth + 1) << "[" << kScriptLineEnd;
                // For a device at depth 3 the key stands at depth 4 and the nested devices at
                // depth 5.
                inner = depth + 2;
                listOpened = true;
            } else {
                stream << "," << kScriptLineEnd;
            }
            WriteJsonMembers(stream, **child, inner);
        } else if (name == "MetaStructure") {
            if (const char* key = StructureMemberName((*child)->GetAttribute("id")))
                WriteJsonArray(stream, **child, inner, key);
        }
    }
    if (listOpened)
        stream << kScriptLineEnd << Indent(depth + 1) << "]";
    stream << kScriptLineEnd << Indent(depth) << "}";
}

} // namespace

void WriteJs(Common::OutputStream& stream, Property& root)
{
    stream << "var OrrinSSDWearGaugeReportJSON = { " << kScriptLineEnd << Indent(1);
    WriteJsonKey(stream, "OrrinSSDWearGaugeReport");
    stream << kScriptLineEnd << Indent(1) << "{" << kScriptLineEnd;
    // A root without children gives an empty report object with neither list.
    if (root.ChildrenBegin() != root.ChildrenEnd()) {
        stream << Indent(2);
        WriteJsonKey(stream, "MetaPropertyList");
        stream << kScriptLineEnd << Indent(2) << "[" << kScriptLineEnd;
        PropertyIterator child = root.ChildrenBegin();
        // This loop and the device loop below share one iterator, so the root must hold its
        // properties first and its devices right after them. The walk ends at the first child that
        // breaks this order.
        for (bool first = true; child != root.ChildrenEnd() && (*child)->GetName() == "MetaProperty"; ++child) {
            if (!first)
                stream << ", " << kScriptLineEnd;
            first = false;
            WriteJsonAttributes(stream, **child, 3);
        }
        stream << kScriptLineEnd << Indent(2) << "]," << kScriptLineEnd << Indent(2);
        WriteJsonKey(stream, "DeviceList");
        stream << kScriptLineEnd << Indent(2) << "[" << kScriptLineEnd;
        for (bool first = true; child != root.ChildrenEnd() && (*child)->GetName() == "Device"; ++child) {
            if (!first)
                stream << ", " << kScriptLineEnd;
            first = false;
            WriteJsonMembers(stream, **child, 3);
        }
        stream << kScriptLineEnd << Indent(2) << "]" << kScriptLineEnd;
    }
    stream << Indent(1) << "}" << kScriptLineEnd << "}";
}

} // namespace VWDRPL_PRIVATE
