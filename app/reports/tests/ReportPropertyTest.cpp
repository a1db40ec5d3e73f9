/*
 * Exercises the report property tree: how a node is found through its parent, how the shared root
 * is replaced, how children are listed, and how attribute texts read back. The Node helpers and
 * Section build small trees in memory, and Renderings writes the current root in formats 0 to 3 so
 * that two states of a tree can be compared as text. The root and the HTML row colour live outside
 * the nodes and carry over between steps. So the fixture resets the root around each test, and
 * Renderings resets the colour before each page.
 */
#include "app/reports/ReportProperty.h"

#include "app/reports/HtmlReportWriter.h"
#include "common/OutputStreamToBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace VWDRPL_PRIVATE {
namespace {

PropertyPtr Node(const char* name)
{
    return PropertyPtr(new PropertyComposite(name));
}

class ReportPropertyTest : public testing::Test {
protected:
    // Reset on both sides: a root left by an earlier test would answer GetReportRoot("") here, and
    // one made here would answer in a later test.
    void SetUp() override { ResetReportRootForTests(); }
    void TearDown() override { ResetReportRootForTests(); }
};

TEST_F(ReportPropertyTest, GetSelfFindsTheParentsOwnPointer)
{
    PropertyPtr parent = Node("Device");
    PropertyPtr child = Node("MetaProperty");
    parent->AddChild(child);
    // The pointer comes from the parent's list of children, so attaching has to come first;
    // without a parent the same call gives the root, as the next test shows.
    EXPECT_EQ(child->GetSelf().get(), child.get());
    EXPECT_TRUE(child->HasParent());
}

TEST_F(ReportPropertyTest, DetachedNodesAnswerWithTheReportRoot)
{
    PropertyPtr detached = Node("MetaProperty");
    // No root yet: one without a name is made.
    PropertyPtr self = detached->GetSelf();
    ASSERT_TRUE(self);
    EXPECT_NE(self.get(), detached.get());
    EXPECT_EQ(self->GetName(), "");
    // Asking with an empty name hands back the root that GetSelf has just made and does not make
    // another, so both pointers are the same node.
    EXPECT_EQ(self.get(), GetReportRoot("").get());

    // The parent of a child whose parent is detached is that root, not the
    // parent.
    PropertyPtr parent = Node("Device");
    PropertyPtr child = Node("MetaProperty");
    parent->AddChild(child);
    EXPECT_EQ(child->GetParent().get(), GetReportRoot("").get());
    // Having no parent at all gives an empty pointer here; GetParent does not fall back to the
    // root in this case, unlike GetSelf.
    EXPECT_FALSE(Node("X")->GetParent());
}

TEST_F(ReportPropertyTest, ReportRootIsReplacedOnlyByANamedRequest)
{
    auto first = GetReportRoot("KDXReport");
    EXPECT_EQ(first->GetName(), "KDXReport");
    EXPECT_EQ(GetReportRoot("").get(), first.get());
    // The name is the same as before, yet a new root is made: any name given replaces the root,
    // matching or not. `first` still holds the old one, so the two addresses cannot coincide.
    auto second = GetReportRoot("KDXReport");
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(GetReportRoot("").get(), second.get());
}

TEST_F(ReportPropertyTest, AChildAttachedTwiceStandsTwice)
{
    PropertyPtr parent = Node("Device");
    PropertyPtr child = Node("MetaProperty");
    EXPECT_TRUE(parent->AddChild(child));
    // There is no check for duplicates: the second call also reports success, and the walk below
    // meets the same node twice.
    EXPECT_TRUE(parent->AddChild(child));
    int count = 0;
    for (PropertyIterator it = parent->ChildrenBegin(); it != parent->ChildrenEnd(); ++it)
        ++count;
    EXPECT_EQ(count, 2);
}

TEST_F(ReportPropertyTest, ChildrenOutlivingTheirParentForgetIt)
{
    PropertyPtr child = Node("MetaProperty");
    {
        // The parent's only owner ends with this block while the child lives on outside it. The
        // child must drop its link then, or it would point to a destroyed node.
        PropertyPtr parent = Node("Device");
        parent->AddChild(child);
    }
    EXPECT_FALSE(child->HasParent());
}

TEST_F(ReportPropertyTest, DisplayValue)
{
    PropertyPtr node = Node("MetaProperty");
    // "empty" depends on "value" alone: a metaValue without a value still reads "empty". With both
    // set the result is "metaValue (value)", and with an empty metaValue just the value.
    EXPECT_EQ(DisplayValue(node), "empty");
    node->SetAttribute("metaValue", "Warning");
    EXPECT_EQ(DisplayValue(node), "empty");
    node->SetAttribute("value", "ATTR_VALUE_STATUS_WARNING");
    EXPECT_EQ(DisplayValue(node), "Warning (ATTR_VALUE_STATUS_WARNING)");
    node->SetAttribute("metaValue", "");
    EXPECT_EQ(DisplayValue(node), "ATTR_VALUE_STATUS_WARNING");
    // Set to empty and absent read the same.
    node->SetAttribute("value", "");
    EXPECT_EQ(DisplayValue(node), "empty");
    EXPECT_EQ(node->GetAttribute("never set"), "");
}

TEST_F(ReportPropertyTest, ReplaceAllGoesOnAfterTheInsertedText)
{
    // The "&" of the existing "&amp;" is replaced too, giving "&amp;amp;", so escaping a text
    // twice changes it twice.
    EXPECT_EQ(ReplaceAll("a & b &amp; c", "&", "&amp;"), "a &amp; b &amp;amp; c");
    // Each "a" becomes "aa" once, three to six letters. Searching the inserted text again would
    // find a new "a" each time and never end.
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    // An empty search text would match at every position, so the text comes back unchanged.
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

PropertyPtr Node(const char* name, std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    PropertyPtr node = Node(name);
    for (const auto& [key, value] : attributes)
        node->SetAttribute(key, value);
    return node;
}

// A section as the generator builds one: its errors, a structure with
// properties, a table and a nested structure, then a child section. The
// writers read a frozen structure's properties in place: markup, a row
// with children of its own and a variation must come out as built.
PropertyPtr Section(const char* id)
{
    PropertyPtr device = Node("Device", {{"id", id}, {"marketingName", id}, {"deviceType", "ArrayController"}});
    PropertyPtr errors = Node("Errors");
    errors->AddChild(Node("Message", {{"id", id}, {"marketingName", id}, {"message", "Cache failed"},
                                      {"severity", "Critical"}}));
    device->AddChild(errors);
    PropertyPtr structure = Node("MetaStructure", {{"id", "Identify Controller"}, {"variation", "2"}});
    structure->AddChild(Node("MetaProperty", {{"id", "Firmware"}, {"value", "2.62"}, {"metaValue", "v"}}));
    // The temporary string lives until the end of this whole statement, so its pointer is still
    // valid while Node sets the attribute.
    structure->AddChild(Node("MetaProperty", {{"id", "Note"}, {"value", std::string(200, 'x').c_str()}}));
    PropertyPtr table = Node("MetaPropertyStructure", {{"id", "Ports"}});
    for (const char* port : {"1I", "2I", "3I"}) {
        PropertyPtr row = Node("MetaPropertyStructureInstance");
        row->AddChild(Node("MetaProperty", {{"id", "Port"}, {"value", port}}));
        table->AddChild(row);
    }
    structure->AddChild(table);
    // Markup characters in the id, a tab and angle brackets in the value, and a lone "&" as
    // metaValue put the escaping of each writer to work on a frozen property.
    PropertyPtr marked = Node("MetaProperty", {{"id", "Vendor <&\"'>"}, {"value", "a\tb <c>"}, {"metaValue", "&"}});
    marked->AddChild(Node("MetaProperty", {{"id", "Hidden"}, {"value", "1"}}));
    structure->AddChild(marked);
    structure->AddChild(Node("MetaProperty", {{"id", "RIS Hex Dump"}, {"value", "0x00"}}));
    PropertyPtr nested = Node("MetaStructure", {{"id", "Inner"}, {"variation", "cached"}});
    nested->AddChild(Node("MetaProperty", {{"id", "Depth"}, {"value", "2"}}));
    structure->AddChild(nested);
    device->AddChild(structure);
    return device;
}

std::vector<std::string> Renderings(bool ssd)
{
    std::vector<std::string> pages;
    for (int format = 0; format <= 3; ++format) {
        // The row colour carries on from the last HTML page. Without this reset two renderings of
        // one unchanged tree could differ in colour, and the comparisons below would fail.
        ResetHtmlRowColourForTests();
        Common::OutputStreamToBuffer out;
        GetReportRoot("")->Write(out, format, ssd, 0);
        // The pages are added in format order, so the index of a page is its format number.
        pages.push_back(out.GetText());
    }
    return pages;
}

// A finished section keeps its content frozen: every format renders it as
// before, also twice, and a child added later still comes last.
TEST_F(ReportPropertyTest, FrozenSectionsRenderAsTheyWereBuilt)
{
    for (bool ssd : {false, true}) {
        // The named request replaces the root, so the second pass starts from an empty tree and
        // not from the one frozen in the first.
        auto root = GetReportRoot("KDXReport");
        root->AddChild(Node("MetaProperty", {{"id", "KDX Version"}, {"value", "8.4"}}));
        PropertyPtr controller = Section("AC:1");
        root->AddChild(controller);
        controller->AddChild(Section("PD:1"));
        // Taken before anything is frozen; this is the reference for the renderings after it.
        const std::vector<std::string> built = Renderings(ssd);

        for (auto child = controller->ChildrenBegin(); child != controller->ChildrenEnd(); ++child) {
            // The child section is skipped, so its own content stays unfrozen while the errors and
            // the structure beside it are frozen.
            if ((*child)->GetName() != "Device")
                (*child)->FreezeChildren();
        }
        EXPECT_EQ(Renderings(ssd), built);
        // Rendered once more to show that reading frozen content does not use it up or change it.
        EXPECT_EQ(Renderings(ssd), built);

        // Section adds the errors first and the structure second, so one step past the beginning
        // is the structure, which is frozen by now.
        PropertyPtr structure = *++controller->ChildrenBegin();
        structure->AddChild(Node("MetaProperty", {{"id", "Added"}, {"value", "last"}}));
        // The SSD report shows the structure in its script object only.
        const std::string page = Renderings(ssd)[ssd ? 1 : 3];
        EXPECT_NE(page.find("Added"), std::string::npos);
        // "Firmware" is the structure's first property. The check above is needed first: a missing
        // "Added" gives npos, which is greater than any position found.
        EXPECT_GT(page.find("Added"), page.find("Firmware"));
    }
}

} // namespace
} // namespace VWDRPL_PRIVATE
