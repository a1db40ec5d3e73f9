// The conversion of diagnostic trees into report nodes: what is shown,
// hidden, merged and reordered, the meaning rows of flags and drive maps,
// the drive error log's ring, compacted byte dumps and port rows; and the
// sections of real devices of the default machine, rendered as text.
#include "app/reports/DiagnosticReportConversion.h"
#include "app/reports/RISEventLogJson.h"
#include "app/reports/ReportGenerator.h"
#include "app/reports/ReportGlobals.h"
#include "app/startup/tests/SimulatedStartupFixture.h"
#include "common/OutputStreamToBuffer.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/diagnostics/ReadConfigurationData.h"
#include "devicemodel/operations/diagnostics/ReadDeviceDiagnosticInfo.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace VWDRPL_PRIVATE::ConversionTests {
namespace {

// Building diagnostic composites by hand.
SharedComposite Composite(const char* kind, std::initializer_list<std::pair<const char*, Core::AttributeValue>> map,
                          std::initializer_list<SharedComposite> children = {})
{
    // The map keys on the attribute name, so a name listed twice would keep the later value.
    // Children are appended in the order given, which is the order the conversion walks them in.
    Core::AttributeMap attributes;
    for (const auto& [name, value] : map)
        attributes[name] = value;
    SharedComposite composite(new Core::AttributeComposite(kind, attributes));
    for (const SharedComposite& child : children)
        composite->AddChild(child);
    return composite;
}

// A structure carries nothing but its name. The conversion decides by that name and the device
// type whether it is shown.
SharedComposite Structure(const char* name, std::initializer_list<SharedComposite> children = {})
{
    return Composite("ATTR_NAME_STRUCTURE", {{"ATTR_NAME_NAME", Core::AttributeValue(std::string(name))}}, children);
}

// The type is BYTE whatever the prefix of the name, and the value is text as a diagnostic read
// would deliver it. Children are needed only for members with rows of their own, such as flags.
SharedComposite Member(const char* name, const std::string& value, std::initializer_list<SharedComposite> children = {})
{
    return Composite("ATTR_NAME_MEMBER",
                     {{"ATTR_NAME_NAME", Core::AttributeValue(std::string(name))},
                      {"ATTR_NAME_TYPE", Core::AttributeValue(std::string("BYTE"))},
                      {"ATTR_NAME_VALUE", Core::AttributeValue(value)}},
                     children);
}

// One element of an array of structures. Offset and size are stored as numbers, not text, because
// the port rows are expected to get their index from them.
SharedComposite Element(unsigned offset, unsigned size, std::initializer_list<SharedComposite> members)
{
    return Composite("ATTR_NAME_MEMBER_STRUCTURE_INSTANCE",
                     {{"ATTR_NAME_OFFSET", Core::AttributeValue(static_cast<unsigned long long>(offset))},
                      {"ATTR_NAME_SIZE", Core::AttributeValue(static_cast<unsigned long long>(size))}},
                     members);
}

// The array around the elements. The list may be empty, as in the ring test, which appends its
// elements afterwards in a loop.
SharedComposite MemberStructure(const char* name, std::initializer_list<SharedComposite> elements)
{
    return Composite("ATTR_NAME_MEMBER_STRUCTURE", {{"ATTR_NAME_NAME", Core::AttributeValue(std::string(name))}},
                     elements);
}

// Stands for a read that failed: the name of the status field and a fixed code, which the
// conversion must pass through unchanged.
SharedComposite Error(const char* name)
{
    return Composite("ATTR_NAME_ERROR", {{"ATTR_NAME_NAME", Core::AttributeValue(std::string(name))},
                                         {"ATTR_NAME_VALUE", Core::AttributeValue(std::string("0x0004"))}});
}

// One line per node: indentation, its name and the attributes that say
// what it shows.
void Outline(const SharedNode& node, unsigned depth, std::string& text)
{
    text += std::string(2 * depth, ' ') + node->GetName();
    // Attributes that are unset or empty leave no trace in the line, so the expected texts below
    // also assert that, say, a plain field has no size or status.
    for (const char* key : {"id", "value", "metaValue", "statusLevel", "size"})
        if (!node->GetAttribute(key).empty())
            text += std::string(" ") + key + "=" + node->GetAttribute(key);
    text += "\n";
    for (auto child = node->ChildrenBegin(); child != node->ChildrenEnd(); ++child)
        Outline(*child, depth + 1, text);
}

// Starts at the children, so the device node itself is not part of the text and an empty string
// means that nothing was converted.
std::string Outline(const SharedNode& node)
{
    std::string text;
    for (auto child = node->ChildrenBegin(); child != node->ChildrenEnd(); ++child)
        Outline(*child, 0, text);
    return text;
}

// Renders the children of the node one after another from depth 0 and turns CRLF into LF, so that
// the result can be compared with the golden files, which are read byte for byte.
std::string RenderText(const SharedNode& node)
{
    Common::OutputStreamToBuffer buffer;
    for (auto child = node->ChildrenBegin(); child != node->ChildrenEnd(); ++child)
        PropertyComposite::WriteText(buffer, *child, 0);
    std::string text = buffer.GetText();
    std::string lines;
    // A carriage return is dropped only directly before a line feed; a lone one stays and would
    // show up as a difference. The bound on i + 1 keeps the last character from being looked past.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            lines += text[i];
    return lines;
}

std::string Golden(const char* name)
{
    // The path is relative to the working directory, so the tests must run where the data
    // directory lies. Binary mode keeps the platform from translating line ends. If the file can't
    // be opened, the expectation fails and the result is an empty string.
    std::ifstream file(std::string("data/") + name, std::ios::binary);
    EXPECT_TRUE(file.is_open()) << name;
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// The bare parent that converted nodes are hung under. Its deviceType has to be set before the
// conversion, because the same structure can be hidden for one type and shown for another.
SharedNode DeviceNode(const char* deviceType)
{
    SharedNode node(new PropertyComposite("Device"));
    node->SetAttribute("deviceType", deviceType);
    return node;
}

// Runs one composite through a fresh generator and outlines what was added below the device. No
// reported device is set on the generator, so these tests rest on the deviceType attribute alone.
std::string Converted(SharedComposite composite, const char* deviceType = "PhysicalDrive")
{
    CReportGenerator generator;
    const SharedNode device = DeviceNode(deviceType);
    BuildDevicePropertyTree(generator, composite, device);
    return Outline(device);
}

TEST(DiagnosticConversion, HiddenAndShownStructures)
{
    EXPECT_EQ(Converted(Structure("CREATED_BY_DATA", {Member("bId", "0x01")})), "");
    // The same empty structure under two device types: hidden for a physical drive, shown for an
    // array controller, where its name also becomes a title in words.
    EXPECT_EQ(Converted(Structure("SURFACE_STATUS")), "");
    EXPECT_EQ(Converted(Structure("SURFACE_STATUS"), "ArrayController"), "MetaStructure id=Surface Status\n");
    // A failed read is shown wherever it happened, its status critical.
    EXPECT_EQ(Converted(Structure("CREATED_BY_DATA", {Error("wCommandStatus")})),
              "MetaStructure id=Created By Data\n"
              "  MetaProperty id=Command Status value=0x0004 statusLevel=Critical\n");
}

TEST(DiagnosticConversion, QualifierFollowsItsSenseCode)
{
    // Reduces an outline to its ids in order, joined by commas. An id is cut at the first space or
    // line end, so "id=Sense value=0x03" gives "Sense"; that is enough here because the ids in
    // this test are single words.
    const auto names = [](const std::string& outline) {
        std::string ids;
        for (std::size_t at = outline.find("id="); at != std::string::npos; at = outline.find("id=", at + 1))
            ids += outline.substr(at + 3, outline.find_first_of(" \n", at) - at - 3) + ",";
        return ids;
    };
    // Key, qualifier, code go in and key, code, qualifier come out: the qualifier trades places
    // with the sense code right behind it.
    EXPECT_EQ(names(Converted(Structure(
                  "S", {Member("bSenseKey", "0x03"), Member("bQualifier", "0x00"), Member("bSenseCode", "0x11")}))),
              "S,Sense,ASC,ASCQ,");
    // Not followed by the sense code, or last: it keeps its place.
    EXPECT_EQ(names(Converted(Structure("S", {Member("bQualifier", "0x00"), Member("bSenseKey", "0x03")}))),
              "S,ASCQ,Sense,");
}

TEST(DiagnosticConversion, MergedBoxDataAndPortRows)
{
    // Four arrays that are treated differently: the inquiry data is merged into its parent, the
    // alarm data must not produce a table, and the two port arrays become tables with an index row
    // per element.
    const SharedComposite box = Structure(
        "SENSE_BUS_PARAMETERS", {MemberStructure("boxInquiryData", {Element(0, 8, {Member("sVendor", "0x41")}),
                                                                    Element(8, 8, {Member("sSecond", "0x42")})}),
                                 MemberStructure("alarmData", {Element(0, 4, {})}),
                                 MemberStructure("internalPortInfo", {Element(0, 32, {Member("bPort", "0x01")}),
                                                                      Element(32, 32, {}), Element(64, 32, {})}),
                                 MemberStructure("externalPortInfo", {Element(96, 0, {})})});
    const std::string outline = Converted(box);
    // Two spaces of indentation put Vendor directly under the structure, without a level for the
    // array or its element. Only the first inquiry element is merged, so the member of the second
    // one must not appear.
    EXPECT_NE(outline.find("  MetaProperty id=Vendor value=0x41\n"), std::string::npos) << outline;
    EXPECT_EQ(outline.find("Second"), std::string::npos);
    EXPECT_EQ(outline.find("Box Inquiry"), std::string::npos);
    // Takes everything from the first table to the end of the outline. The comparison therefore
    // also fails if the alarm data yields a table, before or after the port tables.
    const std::string ports = outline.substr(outline.find("  MetaPropertyStructure"));
    // The expected index is the offset divided by the element size: 0, 32 and 64 with size 32 give
    // 0, 1 and 2, even for elements without members. With size 0 there is nothing to divide by and
    // the offset 96 is shown itself. The size of an index row is the length of its text, so 96 has
    // size 2.
    EXPECT_EQ(ports, "  MetaPropertyStructure id=Internal Port Info size=0\n"
                     "    MetaStructure size=32\n"
                     "      MetaProperty id=Index value=0 size=1\n"
                     "      MetaProperty id=Port value=0x01\n"
                     "    MetaStructure size=32\n"
                     "      MetaProperty id=Index value=1 size=1\n"
                     "    MetaStructure size=32\n"
                     "      MetaProperty id=Index value=2 size=1\n"
                     "  MetaPropertyStructure id=External Port Info size=0\n"
                     "    MetaStructure size=0\n"
                     "      MetaProperty id=Index value=96 size=2\n");
}

TEST(DiagnosticConversion, FlagRowsCarryAStatus)
{
    // Builds one meaning row of a flags member. The meta value is a name and value pair: the name
    // becomes the label "Device Flag", and the value loses its common prefix and is shown as "X".
    const auto flag = [](unsigned bit, const char* status) {
        Core::AttributeMap map;
        map["ATTR_NAME_VALUE"] = static_cast<unsigned char>(bit);
        map["ATTR_NAME_META_VALUE"] = Core::NamedAttribute(
            "ATTR_NAME_DEVICE_FLAG", Core::AttributeValue(std::string("ATTR_VALUE_DEVICE_FLAG_X")));
        // Without a status the attribute is left out altogether rather than set to an empty text;
        // the row must then read Informational.
        if (status != nullptr)
            map["ATTR_NAME_STATUS"] = std::string(status);
        return SharedComposite(new Core::AttributeComposite("ATTR_NAME_BIT_POSITION", map));
    };
    // Bits 0 and 2 make up 0x05. The sizes are text lengths again: 4 for "0x05", 13 for
    // "Informational" and 8 for "Critical".
    EXPECT_EQ(Converted(Member("bFlags", "0x05", {flag(0, nullptr), flag(2, "ATTR_VALUE_STATUS_CRITICAL")})),
              "MetaPropertyStructure id=Flags value=0x05 size=4\n"
              "  MetaStructure\n"
              "    MetaProperty id=Position value=0 size=1\n"
              "    MetaProperty id=Device Flag value=X size=1\n"
              "    MetaProperty id=Status value=Informational size=13\n"
              "  MetaStructure\n"
              "    MetaProperty id=Position value=2 size=1\n"
              "    MetaProperty id=Device Flag value=X size=1\n"
              "    MetaProperty id=Status value=Critical size=8\n");
    // A named drive map without entries is a plain field.
    EXPECT_EQ(Converted(Member("pwPairedDrive", "0x00")), "MetaProperty id=Paired Drive value=0x00\n");
}

TEST(DiagnosticConversion, ErrorLogRingFromTheOldestEntry)
{
    // (errors logged, entry count, elements) -> blocks shown, in order.
    struct Case {
        const char* logged;
        const char* count;
        unsigned elements;
        std::string shown;
    };
    // The ring length is the entry count, limited to the elements present. With 0x19 = 25 errors
    // in 20 slots the oldest is in slot 25 % 20 = 5, so the output runs from 5 to 19 and then from
    // 0 to 4. With 20 errors in 4 elements the start is 20 % 4 = 0. Five errors in 20 slots have
    // not wrapped, and only the used slots are shown.
    const Case cases[] = {
        {"0x00000005", "0x0014", 20, "0 1 2 3 4 "},
        {"0x00000000", "0x0014", 20, ""},
        {"0x00000019", "0x0014", 20, "5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 0 1 2 3 4 "},
        {"0x00000014", "0x0014", 4, "0 1 2 3 "},
        // A count above the elements there are is bounded by them.
        {"0x00000007", "0x0064", 5, "2 3 4 0 1 "},
        // No ring start: the first ones unrotated; a too short counter reads 0.
        {"0x00000003", "0x0000", 5, "0 1 2 "},
        {"0x00000003", "0", 5, "0 1 2 "},
        {"0", "0x0003", 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.logged) + " " + c.count);
        // The array is built empty and filled here because the number of elements varies by case.
        // Each block value is the slot's own number, so the blocks read back from the outline are
        // the order of the slots.
        SharedComposite entries = MemberStructure("PhysicalDriveErrorLogEntries", {});
        for (unsigned k = 0; k < c.elements; ++k)
            entries->AddChild(Element(k * 20, 20, {Member("dwBlock", std::to_string(k))}));
        // Both counters are ordinary members beside the entries, and the conversion has to read
        // them from there to find the start and length of the ring.
        const SharedComposite log =
            Structure("SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG",
                      {Member("wEntryCount", c.count), Member("dwErrorsLogged", c.logged), entries});
        const std::string outline = Converted(log);
        std::string shown;
        // The search text has 12 characters, so the value starts at at + 12 and runs to the line
        // end. The blank added after each number matches the form of the expected strings.
        for (std::size_t at = outline.find("Block value="); at != std::string::npos;
             at = outline.find("Block value=", at + 1))
            shown += outline.substr(at + 12, outline.find('\n', at) - at - 12) + " ";
        EXPECT_EQ(shown, c.shown);
        // The counters are shown as fields too.
        EXPECT_NE(outline.find("id=Errors Logged"), std::string::npos);
    }
}

TEST(DiagnosticConversion, RawByteDumpsAreCompacted)
{
    // Only an unbroken run of three or more full byte values with single blanks between them is
    // compacted. Two bytes, a half byte, a comma or a trailing blank leave the text exactly as it
    // was, and an empty value stays empty.
    const std::pair<std::string, std::string> cases[] = {
        {"0x12 0x34 0x56", "12 34 56"},         {"0x12 0x34", "0x12 0x34"},
        {"0x12 0x34 0x5", "0x12 0x34 0x5"},     {"0x12 0x34,0x56", "0x12 0x34,0x56"},
        {"0x12 0x34 0x56 ", "0x12 0x34 0x56 "}, {"", ""},
    };
    for (const auto& [dump, shown] : cases) {
        // Built directly rather than through Member, because a dump needs an offset and goes
        // without a type.
        const SharedComposite member =
            Composite("ATTR_NAME_MEMBER", {{"ATTR_NAME_NAME", Core::AttributeValue(std::string("bBuffer"))},
                                           {"ATTR_NAME_OFFSET", Core::AttributeValue(std::string("12"))},
                                           {"ATTR_NAME_VALUE", Core::AttributeValue(dump)}});
        CReportGenerator generator;
        const SharedNode device = DeviceNode("ArrayController");
        BuildDevicePropertyTree(generator, member, device);
        // Even the empty dump must yield a node; without a child there would be nothing to
        // dereference here.
        const SharedNode node = *device->ChildrenBegin();
        EXPECT_EQ(node->GetAttribute("value"), shown) << dump;
        EXPECT_EQ(node->GetAttribute("id"), "RIS Hex Dump");
        // The offset is carried over under its diagnostic attribute name, unlike the name and
        // value, which get report keys.
        EXPECT_EQ(node->GetAttribute("ATTR_NAME_OFFSET"), "12");
    }
}

// The sections of the default machine's devices, from their diagnostic
// reads through the report library's own tree.
class DeviceSections : public StartupTest::SimulatedStartup {
protected:
    void SetUp() override
    {
        // The report globals outlive a single test, so they are reset before anything is started.
        // The machine has to be running before the library is initialized, since that is when
        // devices are discovered. A fatal failure here keeps the test body from running, but
        // TearDown still follows.
        ResetReportGlobalsForTests();
        SimulatedStartup::SetUp();
        StartMachine(SimTest::DescriptionFile{Sim::DefaultMachinePath()});
        ASSERT_TRUE(VWDRPL::Initialize(false, nullptr));
    }
    void TearDown() override
    {
        // Reset while the simulated startup still stands, and only then is the base taken down.
        ResetReportGlobalsForTests();
        SimulatedStartup::TearDown();
    }

    // The criteria are added to one finder and the search covers the subtree below the report
    // root, so it works only after initialization. The first match is returned; callers test the
    // pointer for the case of no match.
    static Core::DevicePtr Find(std::vector<std::pair<const char*, const char*>> criteria)
    {
        Core::DeviceFinder finder(ReportGlobals().reportRoot);
        for (const auto& [name, value] : criteria)
            finder.AddCriterion(Core::NamedAttribute(name, value));
        return finder.FindFirst(Core::DeviceFinder::Subtree);
    }

    // The device's node with the structures of the read whose name is among
    // `structures` (all of them when empty).
    static SharedNode Section(const Core::DevicePtr& device, Core::DeviceOperationPtr operation,
                              std::vector<std::string> structures = {})
    {
        const Core::OperationReturn result = device->PerformOperation(operation);
        const Core::AttributeValue data = result.GetAttribute("ATTR_NAME_DIAGNOSTIC_DATA");
        // The pointer refers into data, which therefore has to stay alive until the loop below is
        // done. It is null if the attribute holds something other than a composite.
        const auto* root = data.Held<Core::SharedAttributeComposite>();
        // A non-fatal check, since the fatal ones can't be used in a function that returns a
        // value. The empty node returned next lets the caller go on and fail in its comparisons
        // instead of dereferencing null.
        EXPECT_TRUE(root != nullptr);
        if (root == nullptr)
            return SharedNode(new PropertyComposite("Device"));
        CReportGenerator generator;
        // Set before the node is made, so that the node can take its attributes, such as the
        // deviceType checked in the tests, from the device.
        generator.SetReportedDevice(device);
        const SharedNode node = MakeReportProperty(generator, *root, true);
        for (auto child = (*root)->ChildrenBegin(); child != (*root)->ChildrenEnd(); ++child) {
            const std::string name = GetCompositeAttributePair(*child, "ATTR_NAME_NAME").second.ToString();
            // The filter compares the raw structure names of the read, not the titles shown.
            // Structures come out in the order of the read, whatever the order of the list.
            if (structures.empty() || std::find(structures.begin(), structures.end(), name) != structures.end())
                BuildDevicePropertyTree(generator, *child, node);
        }
        return node;
    }
};

TEST_F(DeviceSections, DriveErrorLogAndFlags)
{
    // Device numbers are matched as text, hence "10" in quotes.
    const Core::DevicePtr drive =
        Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_DEVICE_NUMBER", "10"}});
    ASSERT_TRUE(drive);
    const SharedNode section = Section(drive, Core::DeviceOperationPtr(new Operations::ReadDeviceDiagnosticInfo),
                                       {"SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG"});
    EXPECT_EQ(section->GetAttribute("deviceType"), "PhysicalDrive");
    EXPECT_EQ(RenderText(section), Golden("slot1_drive10_error_log.txt"));

    // Drive 11 logged 70 errors in its ring of 64: from slot 6 on.
    const SharedNode wrapped = Section(
        Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_DEVICE_NUMBER", "11"}}),
        Core::DeviceOperationPtr(new Operations::ReadDeviceDiagnosticInfo), {"SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG"});
    const std::string text = RenderText(wrapped);
    // The Block column of each entry row: error k holds the listed entry
    // k % 2, a round of 8 blocks further on per pass.
    std::vector<std::string> blocks;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        // Splits the line at white space. An entry row is recognized by its 11 words and a first
        // word of 0x01, which leaves out titles, headings and the counter fields; the block is the
        // ninth word.
        std::vector<std::string> row{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
        if (row.size() == 11 && row[0] == "0x01")
            blocks.push_back(row[8]);
    }
    // All 64 slots are in use once the ring has wrapped. Index i holds error 6 + i, so the step
    // from slot 63 back to slot 0 lies between indexes 57 and 58.
    ASSERT_EQ(blocks.size(), 64u);
    // Even errors start at block 0x1000 and odd ones at 0x2000. Error 6 is in pass 3: 0x1000 + 3 *
    // 8 = 0x1018. Error 63 is in pass 31: 0x2000 + 31 * 8 = 0x20f8.
    EXPECT_EQ(blocks[0], "0x00001018"); // error 6
    EXPECT_EQ(blocks[57], "0x000020f8"); // error 63
    EXPECT_EQ(blocks[58], "0x00001100"); // error 64, in slot 0
    EXPECT_EQ(blocks[63], "0x00002110"); // error 69, in slot 5

    const SharedNode status =
        Section(drive, Core::DeviceOperationPtr(new Operations::ReadDeviceDiagnosticInfo), {"PHYSICAL_DRIVE_STATUS"});
    const std::string flags = RenderText(status);
    const std::size_t at = flags.find("More Device Flags");
    ASSERT_NE(at, std::string::npos) << flags;
    // Compares from the heading up to the blank line that ends the table. Were there no blank
    // line, the rest of the text would be taken.
    EXPECT_EQ(flags.substr(at, flags.find("\n\n", at) - at), Golden("slot1_drive10_more_flags.txt"));
}

TEST_F(DeviceSections, ConfigurationDataOfSlot1)
{
    // Slot 1's: the first controller.
    const Core::DevicePtr controller = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}});
    ASSERT_TRUE(controller);
    // No structure names are given, so the whole read is converted, including the structures that
    // are hidden by rule.
    const SharedNode section = Section(controller, Core::DeviceOperationPtr(new Operations::ReadConfigurationData));
    const std::string text = RenderText(section);
    EXPECT_EQ(text.find("Created By"), std::string::npos);
    // The second entry: drives 0 to 6, which carry the same area.
    const std::size_t table = text.find("Device Number", text.find("Device Number") + 1);
    ASSERT_NE(table, std::string::npos);
    EXPECT_EQ(text.substr(table, text.find("\n\n", table) - table), Golden("slot1_configuration_drives.txt"));
    // Searched from the table on, so that the dump belongs to the same entry as the drives just
    // compared.
    const std::size_t dump = text.find("RIS Hex Dump", table);
    ASSERT_NE(dump, std::string::npos);
    // Bare digit pairs: bytes 8-15 hold the area's signature.
    const std::string line = text.substr(dump, text.find('\n', dump) - dump);
    // The value starts at column 37 and a byte takes three characters, two digits and a blank.
    // Byte 8 is thus at 37 + 24 = 61 and byte 15 ends at 85, which the line has to reach before it
    // is cut.
    ASSERT_GT(line.size(), 85u);
    EXPECT_EQ(line.substr(37, 12), "00 00 00 00 ");
    EXPECT_EQ(line.substr(37 + 24, 24), "51 53 4f 41 5f 52 49 53 ");
}

// The controller's event ring travels in the configuration data: read back
// from the text rendering, the five events of slot 1's ring come out oldest
// first, across the ring's end.
TEST_F(DeviceSections, EventLogOfSlot1FromTheTextRendering)
{
    const Core::DevicePtr controller = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}});
    ASSERT_TRUE(controller);
    const SharedNode section = Section(controller, Core::DeviceOperationPtr(new Operations::ReadConfigurationData));
    // The section's blocks as a report titles them: the device, then the
    // structure.
    std::string blocks = RenderText(section);
    // The rendered section titles its blocks without a device. The prefix ties them to the
    // controller introduced by the "Slot 1 : Identify Controller" title below, and the leading
    // line feed limits the change to titles at the start of a line.
    Common::ReplaceAll(blocks, "\nOrrinArray Configuration Metadata", "\nSlot 1 : OrrinArray Configuration Metadata");
    // The smallest header this test needs: a version item and the time, ahead of the device
    // summary. These lines end in CRLF while the rendered blocks end in LF, so the scanner has to
    // cope with both in one text.
    const std::string text = "   KDX Version                          8.4.13\r\n"
                             "   Time Generated                       today\r\n\r\n"
                             "Device Summary:\r\n   Slot 1\r\n\r\n"
                             "Slot 1 : Identify Controller\r\n\r\n" + blocks;
    Common::OutputStreamToBuffer out;
    WriteEventLogsOfReportText(text, out);
    const nlohmann::json json = nlohmann::json::parse(out.GetText());
    const nlohmann::json& controllers = json["RISData"]["ControllerList"];
    ASSERT_EQ(controllers.size(), 1u);
    EXPECT_EQ(controllers[0]["Name"], "Slot 1");
    // Stays null if no area has five events; its size is then 0 and the assertion prints the JSON.
    nlohmann::json events;
    // Checked first because reading an absent key of a constant JSON object is undefined.
    ASSERT_TRUE(controllers[0].contains("EventLogs"));
    for (const nlohmann::json& area : controllers[0]["EventLogs"]) {
        // The count is written as a string. The controller can have several areas, and the one
        // with the filled ring is picked by its count rather than by its position.
        if (area["NumEvents"] == "5")
            events = area["Events"];
    }
    ASSERT_EQ(events.size(), 5u) << out.GetText();
    // One row per event: time, class, subclass, summary and detail. The times rise from row to
    // row, which is what proves the order across the ring's end.
    const char* const expected[5][5] = {
        {"2025-11-02 08:15:30", "Physical Drive", "Drive State", "Drive failed.",
         "Physical drive number: 0x05. Failure Reason: 0x13. Configured drive flag: 1. Spare drive flag: 0. Big "
         "drive: 0x00000005. Enclosure bay: 05. Box: 01"},
        {"2025-11-02 08:15:31", "Logical Drive", "Status", "State change.",
         "State change, logical drive 0x0001. Previous logical drive state (0x00): Logical drive OK. New logical "
         "drive state (0x03): Logical drive is degraded. Spare status (0x01): One or more spare drive(s) assigned."},
        {"2025-11-02 08:30:00", "Hot Plug", "Physical Drive Change", "Removed.",
         "Physical drive number: 0x05. Configured drive flag: 1. Spare drive flag: 0. Big drive: 0x00000005. "
         "Enclosure Box: 05. Bay: 01"},
        {"2025-11-03 01:00:00", "Hardware", "Fan", "Fan degraded.", "Port: 01. ID: 02. Box: 00. Module: 00."},
        {"2025-11-03 23:59:59", "Serial Output", "Data Available", "", "Data 1: 00001234."},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The ids number the events from 1 in the order shown; they say nothing about the slot in
        // the ring.
        EXPECT_EQ(events[i]["ID"], "Event " + std::to_string(i + 1));
        EXPECT_EQ(events[i]["Timestamp"], expected[i][0]);
        EXPECT_EQ(events[i]["Class"], expected[i][1]);
        EXPECT_EQ(events[i]["Subclass"], expected[i][2]);
        EXPECT_EQ(events[i]["Summary"], expected[i][3]);
        EXPECT_EQ(events[i]["Detail"], expected[i][4]);
    }
}

} // namespace
} // namespace VWDRPL_PRIVATE::ConversionTests
