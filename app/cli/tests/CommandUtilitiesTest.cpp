// The engine's small helpers: syntax finders, the text sort, bounded
// formatting, parameter lookup, the character test and the attribute value
// that carries a request block.
#include "app/cli/engine/CommandUtilities.h"

#include "common/TextConversion.h"
#include "devicemodel/core/AttributeValue.h"
#include "devicemodel/sysmod/CommandRequest.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace VWDCML_PRIVATE {
namespace {

using Tokens = std::vector<std::string>;

TEST(CommandUtilities, FindCommandSyntaxError)
{
    const struct {
        Tokens tokens;
        const char* expected;
    } cases[] = {
        {{"show", "detail"}, ""},
        {{"show", "show"}, "show"},
        {{"help", "show"}, ""},
        // Not a second command, but a repeated name.
        {{"help", "help"}, "help"},
        {{"create", "show", "delete"}, "delete"},
        {{"create", "type=ld", "raid=5", "raid=1"}, "raid"},
        {{"create", "raid=5", "size=1", "raid=1", "size=2"}, "size"},
        // A second command word wins over a repeated name.
        {{"modify", "drives=1", "drives=2", "show"}, "show"},
        {{"show", "show=1"}, "show"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindCommandSyntaxError(c.tokens), c.expected) << ::testing::PrintToString(c.tokens);
    EXPECT_EQ(FindRepeatedParameter({"modify", "drives=1", "drives=2", "show"}), "drives");
    EXPECT_EQ(FindExtraCommandWord({"modify", "drives=1", "drives=2"}), "");
    EXPECT_EQ(FindExtraCommandWord({"help", "help"}), "");
}

TEST(CommandUtilities, SortTexts)
{
    std::vector<std::string> texts = {"abc", "a", "B", "ab", "\xE9t\xE9", "a"};
    SortTexts(texts.begin(), texts.end(), SortOrder{0});
    EXPECT_EQ(texts, (std::vector<std::string>{"B", "a", "a", "ab", "abc", "\xE9t\xE9"}));
    SortTexts(texts.begin(), texts.end(), SortOrder{1});
    EXPECT_EQ(texts, (std::vector<std::string>{"\xE9t\xE9", "abc", "ab", "a", "a", "B"}));
    // Only the range moves.
    std::vector<std::string> part = {"z", "b", "a", "y"};
    SortTexts(part.begin() + 1, part.begin() + 3, SortOrder{0});
    EXPECT_EQ(part, (std::vector<std::string>{"z", "a", "b", "y"}));
    std::vector<std::string> empty;
    SortTexts(empty.begin(), empty.end(), SortOrder{0});
    EXPECT_TRUE(empty.empty());
}

TEST(CommandUtilities, BoundedFormatting)
{
    char small[30];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(FormatInto30(small, "   Range: %d-%d", 1, 1024), 16);
    EXPECT_STREQ(small, "   Range: 1-1024");
    // Longer output is cut at the buffer, terminator included.
    const int wanted = FormatInto30(small, "%s", std::string(40, 'a').c_str());
    EXPECT_EQ(wanted, 40);
    EXPECT_EQ(std::strlen(small), 29u);

    char line[80];
    FormatInto80(line, "   view=%s", "logical");
    EXPECT_STREQ(line, "   view=logical");
    FormatInto80(line, "%s", std::string(100, 'b').c_str());
    EXPECT_EQ(std::strlen(line), 79u);
}

TEST(CommandUtilities, FindParameterValue)
{
    ParameterList parameters;
    parameters.PushBack(Common::pair<std::string, std::string>("raid", "5"));
    parameters.PushBack(Common::pair<std::string, std::string>("drives", "1I:1:1"));
    parameters.PushBack(Common::pair<std::string, std::string>("drives", "1I:1:2"));
    EXPECT_EQ(FindParameterValue(parameters.Begin(), parameters.End(), "drives", "none"), "1I:1:1");
    EXPECT_EQ(FindParameterValue(parameters.Begin(), parameters.End(), "Drives", "none"), "none");
    EXPECT_EQ(FindParameterValue(++parameters.Begin(), parameters.End(), "raid", "none"), "none");
    EXPECT_EQ(parameters.Size(), 3u);
}

TEST(CommandUtilities, AllCharsMatchTakesBytesAsUnsigned)
{
    EXPECT_TRUE(AllCharsMatch(isdigit, ""));
    EXPECT_TRUE(AllCharsMatch(isdigit, "0123456789"));
    EXPECT_FALSE(AllCharsMatch(isdigit, "1a"));
    EXPECT_FALSE(AllCharsMatch(isdigit, "1\xB2"));
    EXPECT_FALSE(AllCharsMatch(isdigit, "\xFF"));
}

TEST(CommandUtilities, SharedTextHelpers)
{
    EXPECT_EQ(Common::UInt8ToString(7), "7");
    EXPECT_EQ(Common::UInt8ToString(255), "255");
    const struct {
        const char* text;
        unsigned expected;
    } hex[] = {{"0x0A", 10}, {"x7", 7}, {"E", 14}, {"0x", 0}, {"5G", 0}, {"G5", 5}, {"0x1F3", 243}};
    for (const auto& c : hex)
        EXPECT_EQ(ParseHexByte(c.text), c.expected) << c.text;
}

TEST(CommandUtilities, AttributeValueCarriesARequestBlock)
{
    auto request = std::make_unique<Interface::SysMod::Command::BMICRequest>();
    auto other = std::make_unique<Interface::SysMod::Command::BMICRequest>();
    const Core::AttributeValue value(request.get());
    EXPECT_EQ(value.HeldPointer<Interface::SysMod::Command::BMICRequest>(), request.get());
    // A copy holds the same block, not a copy of it.
    const Core::AttributeValue copy = value;
    EXPECT_EQ(copy.HeldPointer<Interface::SysMod::Command::BMICRequest>(), request.get());
    EXPECT_TRUE(copy.Equals(value));
    EXPECT_FALSE(Core::AttributeValue(other.get()).Equals(value));
    EXPECT_FALSE(Core::AttributeValue(value.ToString()).Equals(value)) << "the address text is not the pointer";

    EXPECT_FALSE(AttributeValueDiffers(Core::AttributeValue("5"), "5"));
    EXPECT_TRUE(AttributeValueDiffers(Core::AttributeValue("5"), "50"));
    EXPECT_FALSE(AttributeValueDiffers(Core::AttributeValue(), ""));
}

} // namespace
} // namespace VWDCML_PRIVATE
