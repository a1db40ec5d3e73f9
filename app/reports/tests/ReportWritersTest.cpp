// The HTML, XML and script-object renderings of small hand-built trees
// against hand-written golden files, what each writes for an empty root,
// and the escapes of device texts.
#include "app/reports/HtmlReportWriter.h"
#include "app/reports/ReportMarkupEscapes.h"
#include "app/reports/ReportProperty.h"
#include "app/reports/tests/XmlDocument.h"
#include "common/OutputStreamToBuffer.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace VWDRPL_PRIVATE::WriterTests {
namespace {

using Attributes = std::initializer_list<std::pair<const char*, const char*>>;

// Children are attached in the order listed, after the attributes. Taking them as an argument lets
// a whole tree be written as one nested expression, shaped like the report it stands for.
PropertyPtr Node(const char* name, Attributes attributes, std::initializer_list<PropertyPtr> children = {})
{
    PropertyPtr node(new PropertyComposite(name));
    for (const auto& [key, value] : attributes)
        node->SetAttribute(key, value);
    for (const PropertyPtr& child : children)
        node->AddChild(child);
    return node;
}

// The report root of that name with the children attached.
Common::shared_ptr<PropertyComposite> Report(const char* name, std::initializer_list<PropertyPtr> children)
{
    // The name has to be non-empty: only then is a new root made. With an empty one the children
    // would be added to whatever root is current.
    Common::shared_ptr<PropertyComposite> root = GetReportRoot(name);
    for (const PropertyPtr& child : children)
        root->AddChild(child);
    return root;
}

// A controller with its own and a drive's error, a structure with a
// variation, a hidden hex dump, a table of two rows, and the drive behind it.
Common::shared_ptr<PropertyComposite> DiagnosticFixture()
{
    // The drive's failure stands twice on purpose, in the controller's errors and in the drive's
    // own section. The second table row has both a value and a metaValue, the first only a value.
    // The golden HTML and XML files hold these texts, so a change here has to be made there too.
    return Report(
        "KDXReport",
        {Node("MetaProperty", {{"id", "KDX Version"}, {"value", "1.0"}}),
         Node("Device", {{"deviceType", "ArrayController"}, {"id", "AC:1"}, {"marketingName", "Ctrl A"}},
              {Node("Errors", {},
                    {Node("Message", {{"id", "AC:1"}, {"marketingName", "Ctrl A"}, {"severity", "Warning"},
                                      {"message", "Cache off"}}),
                     Node("Message", {{"id", "AC:1,PD:0"}, {"marketingName", "Drive 1"}, {"severity", "Critical"},
                                      {"message", "Failed"}})}),
               Node("MetaStructure", {{"id", "Identify"}, {"variation", "Since Reset"}},
                    {Node("MetaProperty", {{"id", "Serial"}, {"value", "S1"}}),
                     Node("MetaProperty", {{"id", "RIS Hex Dump"}, {"value", "00 11"}}),
                     Node("MetaPropertyStructure", {{"id", "Ports"}},
                          {Node("MetaStructure", {}, {Node("MetaProperty", {{"id", "Port"}, {"value", "1I"}})}),
                           Node("MetaStructure", {},
                                {Node("MetaProperty", {{"id", "Port"}, {"metaValue", "two"}, {"value", "2I"}})})})}),
               Node("Device", {{"deviceType", "PhysicalDrive"}, {"id", "AC:1,PD:0"}, {"marketingName", "Drive 1"}},
                    {Node("Errors", {},
                          {Node("Message", {{"id", "AC:1,PD:0"}, {"marketingName", "Drive 1"},
                                            {"severity", "Critical"}, {"message", "Failed"}})})})})});
}

// A controller with a recognised and an unrecognised structure, and an SSD
// behind it with its wear gauge.
Common::shared_ptr<PropertyComposite> SsdFixture()
{
    // The golden script file is compared with this tree. The wear gauge sits in the drive's
    // section, one level below the controller, so the writer has to go down through nested devices
    // to reach it.
    return Report(
        "OrrinSSDWearGaugeReport",
        {Node("MetaProperty", {{"id", "KDX Version"}, {"value", "1.0"}}),
         Node("Device", {{"deviceType", "ArrayController"}, {"id", "AC:1"}, {"marketingName", "Ctrl A"}},
              {Node("MetaStructure", {{"id", "Identify Controller"}},
                    {Node("MetaProperty", {{"id", "Serial"}, {"value", "S1"}})}),
               Node("MetaStructure", {{"id", "Other"}}, {Node("MetaProperty", {{"id", "Left"}, {"value", "out"}})}),
               Node("Device", {{"id", "AC:1,PD:0"}, {"marketingName", "SSD 1"}, {"port", "1I"}},
                    {Node("MetaStructure", {{"id", "OrrinSSD Wear Gauge"}},
                          {Node("MetaProperty", {{"id", "Utilization"}, {"value", "3.0"}}),
                           Node("MetaProperty", {{"id", "Status"}, {"value", "OK"}})})})})});
}

// Collects the whole output in memory, so comparisons are exact to the byte, line ends and
// indentation included.
std::string Rendered(Property& root, int format, bool ssdReport)
{
    Common::OutputStreamToBuffer buffer;
    root.Write(buffer, format, ssdReport, 0);
    return buffer.GetText();
}

std::string Golden(const char* name)
{
    return SimTest::ReadFile(std::string("data/") + name);
}

// The root and the row colour are global and outlast a test. Without the reset on both sides the
// colours in the HTML would depend on which tests ran before, and the golden file would match only
// in some orders.
class ReportWriters : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        ResetReportRootForTests();
        ResetHtmlRowColourForTests();
    }
};

TEST_F(ReportWriters, EachRenderingOfTheFixtureTrees)
{
    // Held here because building the second fixture replaces the global root; the tree is rendered
    // through this pointer and not through GetReportRoot.
    const Common::shared_ptr<PropertyComposite> diagnostic = DiagnosticFixture();
    // The only HTML rendering in this test, so its row colours start from the state that SetUp has
    // just reset.
    EXPECT_EQ(Rendered(*diagnostic, kFormatHtml, false), Golden("fixture-report.html"));
    EXPECT_EQ(Rendered(*diagnostic, kFormatXml, false), Golden("fixture-report.xml"));
    const Common::shared_ptr<PropertyComposite> ssd = SsdFixture();
    EXPECT_EQ(Rendered(*ssd, kFormatScriptObject, true), Golden("fixture-ssd.js"));
}

TEST_F(ReportWriters, EmptyRootsAndTheKindsEachFormatServes)
{
    Common::shared_ptr<PropertyComposite> root = GetReportRoot("KDXReport");
    // An empty root is treated differently by each format: HTML writes nothing at all, XML a
    // closed element with the root's name, and the script object its complete frame. The frame's
    // names are fixed: the root is called KDXReport here, but the variable is still named after
    // the wear report.
    EXPECT_EQ(Rendered(*root, kFormatHtml, false), "");
    EXPECT_EQ(Rendered(*root, kFormatXml, false), "<KDXReport/>\r\n");
    EXPECT_EQ(Rendered(*root, kFormatScriptObject, true),
              "var OrrinSSDWearGaugeReportJSON = { \r\n   \"OrrinSSDWearGaugeReport\" : \r\n   {\r\n   }\r\n}");
    // HTML and XML are the diagnostic report's, the script object the wear
    // report's.
    root->AddChild(Node("MetaProperty", {{"id", "KDX Version"}, {"value", "1.0"}}));
    // The root has a property by now, so the empty results come from the mismatch of format and
    // report kind and not from an empty tree.
    EXPECT_EQ(Rendered(*root, kFormatHtml, true), "");
    EXPECT_EQ(Rendered(*root, kFormatXml, true), "");
    EXPECT_EQ(Rendered(*root, kFormatScriptObject, false), "");
    // Properties alone: no controllers.
    EXPECT_NE(Rendered(*root, kFormatHtml, false).find("No supported controllers were detected"), std::string::npos);
}

TEST_F(ReportWriters, XmlReadsBackEveryTextAStructureTitleToo)
{
    // A quoted title in a structure, markup in values, and a control
    // character that XML cannot hold.
    Common::shared_ptr<PropertyComposite> root =
        Report("KDXReport", {Node("MetaStructure", {{"id", "Clear \"configuration\" data"}, {"variation", "a&b"}},
                                  {Node("MetaProperty", {{"id", "<b>'\"&"}, {"value", "x\x01y\tz"}})})});
    std::string error;
    const auto document = ReportRunTest::ParseXml(Rendered(*root, kFormatXml, false), error);
    // ASSERT and not EXPECT, since the document is dereferenced on the next line; in the same way
    // the sizes are asserted before the first child is taken.
    ASSERT_TRUE(document) << error;
    ASSERT_EQ(document->children.size(), 1u);
    const ReportRunTest::XmlElement& structure = *document->children[0];
    // The writer joins the variation to the id in brackets, so "a&b" reads back as part of the
    // title, and the next check makes sure that it is not written a second time as an attribute.
    EXPECT_EQ(structure.Attribute("id"), "Clear \"configuration\" data (a&b)");
    EXPECT_EQ(structure.attributes.count("variation"), 0u);
    ASSERT_EQ(structure.children.size(), 1u);
    EXPECT_EQ(structure.children[0]->Attribute("id"), "<b>'\"&");
    // XML 1.0 has no way to write the character 0x01, not even as a reference. It comes back as
    // U+FFFD, the bytes EF BF BD in UTF-8, and so still shows that something stood there, while
    // the tab is kept.
    EXPECT_EQ(structure.children[0]->Attribute("value"), "x\xEF\xBF\xBDy\tz");
}

TEST(ReportMarkupEscapes, DeviceTextsCannotBecomeMarkupOrScript)
{
    const std::string hostile = "<img src=x onerror=alert(1)>'\"&";
    // Both kinds of quote are escaped, so the text fits into an attribute whichever quote
    // surrounds it. Brackets and the equals sign mean nothing once "<" is gone and stay as they
    // are.
    EXPECT_EQ(HtmlText(hostile), "&lt;img src=x onerror=alert(1)&gt;&#39;&quot;&amp;");
    EXPECT_EQ(HtmlText("Orrin Array P1 in slot 1"), "Orrin Array P1 in slot 1");
    // Script escapes first, then HTML: the browser's attribute decoding
    // gives back the script string, which cannot end its quotes.
    EXPECT_EQ(ScriptStringInHtml("a');alert(1);('"), "a\\&#39;);alert(1);(\\&#39;");
    EXPECT_EQ(ScriptStringInHtml("AC:1,PD:0"), "AC:1,PD:0");
    // The backslash is doubled, and "<" and the line feed become \x3C and \x0A. The result holds
    // no character that the HTML step would have to change.
    EXPECT_EQ(ScriptStringInHtml("\\<\n"), "\\\\\\x3C\\x0A");
    EXPECT_EQ(JsonStringText("\"\\\r\n\t\x01</script>"), "\\\"\\\\\\r\\n\\t\\u0001<\\/script>");
    // A slash that does not follow "<" cannot close an element and stays as it is.
    EXPECT_EQ(JsonStringText("a/b"), "a/b");
}

} // namespace
} // namespace VWDRPL_PRIVATE::WriterTests
