// The diagnostic structures the report shows in a form of their own: drive
// error logs from their oldest entry, raw byte dumps compacted, an
// enclosure box's inquiry and alarm data merged into their structure, and
// port arrays as indexed table rows.
#include "app/reports/DiagnosticReportConversion.h"

#include "app/reports/ReportValueFormatting.h"
#include "common/TextConversion.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace VWDRPL_PRIVATE {

namespace {

std::string Text(const SharedComposite& composite, const char* name)
{
    return GetCompositeAttributePair(composite, name).second.ToString();
}

bool IsMeaningChildComposite(const SharedComposite& composite)
{
    return composite->first == "ATTR_NAME_INDEX" || composite->first == "ATTR_NAME_BIT_POSITION";
}

std::vector<SharedComposite> Children(const SharedComposite& composite)
{
    return std::vector<SharedComposite>(composite->ChildrenBegin(), composite->ChildrenEnd());
}

// A counter as the dumpers write it, "0x" and hexadecimal digits, at most
// `digits` of them read. A text too short to hold the "0x" reads 0.
std::uint32_t CounterValue(const std::string& text, std::size_t digits)
{
    std::uint32_t value = 0;
    if (text.size() >= 2)
        Common::ParseHex32(text.substr(2, digits), value);
    return value;
}

// The order in which the ring's elements are shown: from the oldest entry
// once the log has wrapped, else the first `errorsLogged` as they stand.
// The entry count is bounded by the elements there are; a log that claims
// errors without an entry count has no ring start and is shown unrotated.
std::vector<std::size_t> ErrorLogOrder(std::uint32_t errorsLogged, std::uint32_t entryCount, std::size_t elements)
{
    std::vector<std::size_t> order;
    const std::size_t ring = std::min<std::size_t>(entryCount, elements);
    if (ring > 0 && errorsLogged > ring) {
        const std::size_t start = errorsLogged % ring;
        for (std::size_t k = start; k < ring; ++k)
            order.push_back(k);
        for (std::size_t k = 0; k < start; ++k)
            order.push_back(k);
        return order;
    }
    for (std::size_t k = 0; k < std::min<std::size_t>(errorsLogged, elements); ++k)
        order.push_back(k);
    return order;
}

bool IsHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// "0x12 0x34 0x56" gives "12 34 56". Only a text that is exactly such a
// list is rewritten; any other stays as it is.
std::string CompactByteList(const std::string& text)
{
    if (text.size() <= 9 || (text.size() + 1) % 5 != 0)
        return text;
    std::string compact;
    for (std::size_t at = 0; at < text.size(); at += 5) {
        const bool element = text[at] == '0' && text[at + 1] == 'x' && IsHexDigit(text[at + 2]) &&
                             IsHexDigit(text[at + 3]) && (at + 4 == text.size() || text[at + 4] == ' ');
        if (!element)
            return text;
        if (!compact.empty())
            compact += ' ';
        compact.append(text, at + 2, 2);
    }
    return compact;
}

// The decimal number at the start of the text, as strtol reads it; 0 when
// there is none.
long long LeadingNumber(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

SharedNode IndexCell(const std::string& index)
{
    SharedNode cell(new PropertyComposite("MetaProperty"));
    cell->SetAttribute("id", "Index");
    cell->SetAttribute("size", std::to_string(index.size()));
    cell->SetAttribute("type", "char []");
    cell->SetAttribute("value", index);
    return cell;
}

} // namespace

void BuildErrorLogProperty(CReportGenerator& generator, SharedComposite composite, SharedNode parent)
{
    SharedNode node = MakeReportProperty(generator, composite, false);
    std::uint32_t errorsLogged = 0;
    std::uint32_t entryCount = 0;
    // The counters precede the entries in both logs, so one walk reads them
    // in time.
    for (const SharedComposite& child : Children(composite)) {
        const std::string name = Text(child, "ATTR_NAME_NAME");
        if (child->first == "ATTR_NAME_MEMBER" && name == "dwErrorsLogged")
            errorsLogged = CounterValue(Text(child, "ATTR_NAME_VALUE"), 8);
        else if (name == "wEntryCount")
            entryCount = CounterValue(Text(child, "ATTR_NAME_VALUE"), 4);

        if (name == "PhysicalDriveErrorLogEntries") {
            SharedNode entries = MakeReportProperty(generator, child, false);
            const std::vector<SharedComposite> elements = Children(child);
            for (std::size_t k : ErrorLogOrder(errorsLogged, entryCount, elements.size()))
                BuildDevicePropertyTree(generator, elements[k], entries);
            node->AddChild(entries);
        } else if (!IsMeaningChildComposite(child)) {
            BuildDevicePropertyTree(generator, child, node);
        }
    }
    parent->AddChild(node);
}

void BuildRawHexDumpProperty(SharedComposite composite, SharedNode parent)
{
    const std::string& kind = composite->first;
    SharedNode node(new PropertyComposite(ReportPropertyKey(kind)));
    if (const auto* map = composite->second.Held<Core::AttributeMap>()) {
        for (const auto& [name, value] : *map) {
            std::string text = ReportAttributeText(name, value.ToString(), kind);
            if (name == "ATTR_NAME_VALUE")
                text = CompactByteList(text);
            node->SetAttribute(ReportPropertyKey(name), text);
        }
    }
    parent->AddChild(node);
}

void FlattenMemberStructure(CReportGenerator& generator, SharedComposite composite, SharedNode parent)
{
    if (composite->ChildrenBegin() == composite->ChildrenEnd())
        return;
    // A box has one such element; any further one is not shown.
    for (const SharedComposite& member : Children(*composite->ChildrenBegin()))
        BuildDevicePropertyTree(generator, member, parent);
}

void BuildPortInfoProperty(CReportGenerator& generator, SharedComposite composite, SharedNode parent)
{
    SharedNode node = MakeTextStructureProperty(composite);
    for (const SharedComposite& element : Children(composite)) {
        const long long offset = LeadingNumber(Text(element, "ATTR_NAME_OFFSET"));
        const long long size = LeadingNumber(Text(element, "ATTR_NAME_SIZE"));
        const long long index = size >= 1 ? offset / size : offset;
        SharedNode row = MakeReportProperty(generator, element, false);
        row->AddChild(IndexCell(std::to_string(index)));
        for (const SharedComposite& child : Children(element))
            if (!IsMeaningChildComposite(child))
                BuildDevicePropertyTree(generator, child, row);
        node->AddChild(row);
    }
    parent->AddChild(node);
}

} // namespace VWDRPL_PRIVATE
