// The package XML reader: its child order, its text rules and its encodings.
#include "plugins/compinst/Source/BrdXMLReader.h"

#include "plugins/compinst/Source/tests/WideTestText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using CompInstTest::Narrow;
using CompInstTest::Wide;

namespace {

// The names along a node's child list.
std::vector<std::string> ChildNames(const CBrdXMLNode* node)
{
    std::vector<std::string> names;
    for (const CBrdXMLNode* child = node->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        names.push_back(Narrow(child->GetName()));
    }
    return names;
}

class XmlReaderTest : public ::testing::Test {
protected:
    // Parses the bytes from a file, as the plug-in reads its package files.
    int ParseText(const std::string& bytes)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / (std::string(info->name()) + ".xml");
        std::ofstream(file, std::ios::binary) << bytes;
        return reader_.Parse(win::Utf8ToUtf16(file.string()).c_str());
    }

    // The document element.
    CBrdXMLNode* Top() { return reader_.GetRoot()->GetFirstChild(); }

    CBrdXMLReader reader_;
};

TEST_F(XmlReaderTest, LaterChildrenFollowTheFirstInReverseOrder)
{
    ASSERT_EQ(ParseText("<r>\n  <A/>\n  <B/>\n  <C/>\n</r>"), 0);
    EXPECT_EQ(ChildNames(Top()), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(Narrow(Top()->GetFirstChild()->GetNextSibling()->GetName()), "C");
    EXPECT_EQ(Top()->GetFirstChild()->GetNextSibling()->GetParent(), Top());
    EXPECT_EQ(ChildNames(reader_.GetRoot()), (std::vector<std::string>{"r"}));
    EXPECT_EQ(Narrow(reader_.GetRoot()->GetName()), "#DOCROOT");
}

TEST_F(XmlReaderTest, FindChildTakesTheLaterOfTwoAfterTheFirstChild)
{
    ASSERT_EQ(ParseText("<r><other/><item n='1' lang='EN'/><item n='2' lang='en'/><item n='3'/></r>"), 0);
    CBrdXMLNode* top = reader_.FindChild(nullptr, u"r");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(Narrow(reader_.FindChild(top, u"item")->GetAttribute(u"n")), "3");
    // The attribute value compares ignoring case; a child without it never matches.
    EXPECT_EQ(Narrow(reader_.FindChild(top, u"item", u"lang", u"en")->GetAttribute(u"n")), "2");
    EXPECT_EQ(reader_.FindChild(top, u"item", u"lang", u"fr"), nullptr);
    EXPECT_EQ(reader_.FindChild(top, u"ITEM"), nullptr); // names compare exactly
    EXPECT_EQ(reader_.FindChild(top, u"item")->AttributeCount(), 1);
    EXPECT_EQ(reader_.FindChild(top, u"other")->GetAttribute(u"n"), nullptr);
    EXPECT_EQ(top->FindChildNamed(u"item"), reader_.FindChild(top, u"item"));
}

TEST_F(XmlReaderTest, TextRules)
{
    struct Case {
        const char* document;
        const char* text; // the first child's value, or "(none)" without a text node
    };
    const Case cases[] = {
        // A piece starting with a line feed ends the text.
        {"<r>first\n</r>", "first"},
        {"<r>first\nsecond</r>", "firstsecond"},
        // Pieces without leading white space join.
        {"<r>a&amp;b</r>", "a&b"},
        // A text that starts with a blank is not kept.
        {"<r> padded</r>", "(none)"},
        {"<r><![CDATA[ <raw> & all ]]></r>", " <raw> & all "},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(reader_.ParseBuffer(c.document, std::char_traits<char>::length(c.document)), 0) << c.document;
        const CBrdXMLNode* first = Top()->GetFirstChild();
        EXPECT_EQ(first == nullptr ? "(none)" : Narrow(first->GetValue()), c.text) << c.document;
    }
    ASSERT_EQ(reader_.ParseBuffer("<r><![CDATA[x]]></r>", 20), 0);
    EXPECT_EQ(Narrow(Top()->GetFirstChild()->GetName()), "#CDATA");
}

TEST_F(XmlReaderTest, TextAfterAChildElementIsNotKept)
{
    ASSERT_EQ(ParseText("<r>before<child/>after</r>"), 0);
    EXPECT_EQ(ChildNames(Top()), (std::vector<std::string>{"#TEXT", "child"}));
    EXPECT_EQ(Narrow(Top()->GetFirstChild()->GetValue()), "before");
    // Nor does it join the text of the child before it.
    ASSERT_EQ(ParseText("<r>before<child>inner</child>after</r>"), 0);
    EXPECT_EQ(ChildNames(Top()), (std::vector<std::string>{"#TEXT", "child"}));
    EXPECT_EQ(Narrow(Top()->GetFirstChild()->GetValue()), "before");
    EXPECT_EQ(Narrow(Top()->FindChildNamed(u"child")->GetFirstChild()->GetValue()), "inner");
}

TEST_F(XmlReaderTest, ShiftJisInAnyLetterCaseGivesKanjiAndHalfWidthKatakana)
{
    // 0x93 0xFA is the kanji U+65E5, 0xB1 the half-width katakana U+FF71.
    for (const char* name : {"Shift_JIS", "shift_jis", "SHIFT_JIS"}) {
        const std::string document =
            std::string("<?xml version=\"1.0\" encoding=\"") + name + "\"?><r>\x93\xFA\xB1</r>";
        ASSERT_EQ(ParseText(document), 0) << name;
        EXPECT_EQ(std::u16string(Top()->GetFirstChild()->GetValue()), u"\u65E5\uFF71") << name;
    }
}

TEST_F(XmlReaderTest, FailuresGiveTheirCodesAndLeaveNothingToFind)
{
    EXPECT_EQ(ParseText("<?xml version=\"1.0\" encoding=\"x-unknown\"?><r/>"), 5);
    EXPECT_EQ(ParseText(""), 5);
    EXPECT_FALSE(reader_.IsParsed());
    EXPECT_EQ(reader_.FindChild(nullptr, u"r"), nullptr);
    EXPECT_EQ(reader_.Parse(u"/nonexistent/cp0001.xml"), 3);
    // A folder, and a FIFO that nobody writes: refused at once, not waited on.
    const std::filesystem::path fifo = std::filesystem::temp_directory_path() / "install-fifo.xml";
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(reader_.Parse(Wide(fifo.string()).c_str()), 3);
    EXPECT_EQ(reader_.Parse(Wide(std::filesystem::temp_directory_path().string()).c_str()), 3);
    std::filesystem::remove(fifo);
    EXPECT_EQ(ParseText("<r><unclosed></r>"), 5);
    ASSERT_EQ(ParseText("<r/>"), 0);
    EXPECT_TRUE(reader_.IsParsed());
}

TEST_F(XmlReaderTest, NestingDeeperThanTheBoundIsRefused)
{
    const auto nested = [](std::size_t depth) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i) {
            text += "<e>";
        }
        for (std::size_t i = 0; i < depth; ++i) {
            text += "</e>";
        }
        return text;
    };
    EXPECT_EQ(ParseText(nested(CBrdXMLReader::kMaxDepth)), 0);
    EXPECT_EQ(ParseText(nested(CBrdXMLReader::kMaxDepth + 1)), CBrdXMLReader::kTooDeep);
    EXPECT_FALSE(reader_.IsParsed());
    // 200,000 levels: 1.4 MB that once ended the host on its stack.
    EXPECT_EQ(ParseText(nested(200000)), CBrdXMLReader::kTooDeep);
}

TEST(XmlNodeTest, DeepAndLongTreesAreFreedWithoutRecursion)
{
    // A chain of first children, each also with a sibling: freeing it by
    // recursion would need a stack frame per level.
    auto root = std::make_unique<CBrdXMLNode>(u"#DOCROOT", nullptr, CBrdXMLNode::kElement);
    CBrdXMLNode* current = root.get();
    for (int level = 0; level < 300000; ++level) {
        auto* child = new CBrdXMLNode(u"e", nullptr, CBrdXMLNode::kElement);
        ASSERT_TRUE(current->AddChild(child));
        ASSERT_TRUE(child->AddSibling(new CBrdXMLNode(u"s", nullptr, CBrdXMLNode::kElement), false));
        current = child;
    }
    EXPECT_NE(current->GetNextSibling(), nullptr);
    root.reset(); // returns, rather than overflowing the stack
}

} // namespace
