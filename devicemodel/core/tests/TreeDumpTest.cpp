#include "FakeMachine.h"

#include "common/DeviceModelOptions.h"
#include "common/InputStreamFromFile.h"
#include "common/OutputStreamToBuffer.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceModelStartup.h"
#include "devicemodel/core/VisitorDebugXML.h"
#include "devicemodel/core/XmlText.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using namespace CoreTest;
using Core::DevicePtr;

// Well-formed XML as a real parser sees it; the error otherwise.
std::string XmlError(const std::string& text)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    std::string error = ok ? std::string() : XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    return error;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Dump(Core::Device& device)
{
    Common::shared_ptr<Common::OutputStreamToBuffer> buffer(new Common::OutputStreamToBuffer);
    Core::VisitorDebugXML dump{Common::shared_ptr<Common::OutputStream>(buffer)};
    EXPECT_TRUE(dump.visit(device).IsSuccess());
    return buffer->GetText();
}

class TreeDumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUpFakeMachine();
        Machine::Current().drives = {{1, {5}}};
        Machine::Current().driveModels[5] = "Say \"hi\" <b> & 'bye'\n\xff";
    }
    void TearDown() override
    {
        TearDownFakeMachine();
        ResetDeviceModelForTests();
    }
    DevicePtr BuildTree()
    {
        DevicePtr root = Core::DeviceFactory().GetRootDevice();
        Core::Device::ReenumeratePredicate everything;
        root->Reenumerate(everything);
        return root;
    }
};

TEST_F(TreeDumpTest, ASmallTreeMatchesTheGoldenDumpAndParses)
{
    DevicePtr root = BuildTree();
    std::string dump = Dump(*root);
    EXPECT_EQ(XmlError(dump), "");
    EXPECT_EQ(dump.find("s3cret"), std::string::npos);
    EXPECT_EQ(dump, ReadFile("data/tree_dump.xml"));
}

TEST_F(TreeDumpTest, NamesThatCannotBeXmlNamesAreMadeValid)
{
    DevicePtr root = BuildTree();
    DevicePtr drive = ChildWithId(root, "AC:1,PD:5");
    drive->RemoveAttribute("ATTR_NAME_TYPE");
    Set(*drive, "", "no name");
    Set(*drive, "1 bad name", "x");
    Set(*drive, "_1_bad_name", "y");
    std::string dump = Dump(*root);
    EXPECT_EQ(XmlError(dump), "") << dump;
}

TEST_F(TreeDumpTest, EveryReenumerationRewritesTheWholeTreeWhenTheOptionIsOn)
{
    std::string path = Common::GetModulePath() + ".xml";
    std::remove(path.c_str());
    InitializeDeviceModel(true, false);
    BuildTree();
    // A reenumeration of a part still writes the whole tree.
    ChildWithId(Core::DeviceFactory().GetRootDevice(), "AC:1,PD:5")->Refresh();
    std::string written = ReadFile(path);
    std::remove(path.c_str());
    EXPECT_EQ(written.rfind("<ATTR_VALUE_TYPE_MOD_ROOT>", 0), 0u);
    EXPECT_NE(written.find("AC:1,PD:5"), std::string::npos);
    EXPECT_EQ(XmlError(written), "");
}

TEST(XmlTextTest, EscapesMarkupAndBytesThatAreNotXmlText)
{
    struct Case {
        std::string text;
        std::string escaped;
    };
    for (const Case& c : std::vector<Case>{
             {"plain", "plain"},
             {"<a href=\"x\">&'</a>", "&lt;a href=&quot;x&quot;&gt;&amp;&apos;&lt;/a&gt;"},
             {"tab\tline\ncr\r", "tab&#x9;line&#xA;cr&#xD;"},
             {std::string("nul\0bell\a", 9), "nul&#xFFFD;bell&#xFFFD;"},
             {"caf\xc3\xa9", "caf\xc3\xa9"},          // UTF-8 stays
             {"caf\xe9", "caf&#xE9;"},                // a lone Latin-1 byte
             {"\xed\xa0\x80", "&#xED;&#xA0;&#x80;"}, // an encoded surrogate is not text
             {"\xc3", "&#xC3;"},                      // cut sequence
         }) {
        EXPECT_EQ(Core::XmlEscape(c.text), c.escaped);
        EXPECT_EQ(XmlError("<a v=\"" + Core::XmlEscape(c.text) + "\"/>"), "");
    }
    EXPECT_EQ(Core::XmlName("ATTR_NAME_TYPE"), "ATTR_NAME_TYPE");
    EXPECT_EQ(Core::XmlName(""), "_");
    EXPECT_EQ(Core::XmlName("1a b:c"), "_1a_b_c");
}

} // namespace
