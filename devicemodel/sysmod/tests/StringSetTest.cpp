#include "devicemodel/sysmod/StringSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Interface::SysMod::StringSet;

std::vector<std::string> ElementsOf(const StringSet& set) {
    std::vector<std::string> out;
    for (const std::string& element : set.Elements())
        out.push_back(element);
    return out;
}

struct SplitCase {
    const char* text;
    bool allowDuplicates;
    std::vector<std::string> expected;
};

TEST(StringSetTest, SplitsTheTextForm) {
    const SplitCase cases[] = {
        {"a*-*b", true, {"a", "b"}},
        {"a*-*b*-*", true, {"a", "b", ""}},
        {"a*-**-*b", true, {"a", "", "b"}},
        {"x*-*x", false, {"x"}},
        {"x*-*x", true, {"x", "x"}},
        {"*-*", true, {"", ""}},
        {"*-*", false, {""}},
        {"whole text", true, {"whole text"}},
        {"", true, {}},
        {"a*-", true, {"a*-"}},
    };
    for (const SplitCase& c : cases) {
        StringSet set(c.text, c.allowDuplicates);
        EXPECT_EQ(ElementsOf(set), c.expected) << "text \"" << c.text << "\"";
    }
}

TEST(StringSetTest, WithoutDuplicatesKeepsTheFirstOccurrenceInPlace) {
    StringSet set(false);
    set.Add("b");
    set.Add("a");
    set.Add("b");
    set.AddFromText("c*-*a");
    EXPECT_EQ(ElementsOf(set), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_TRUE(set.Contains("a"));
    EXPECT_FALSE(set.Contains("A"));
    EXPECT_FALSE(set.Contains("a "));
}

TEST(StringSetTest, ContainsComparesEmbeddedZeroBytes) {
    StringSet set(true);
    set.Add(std::string("ab\0c", 4));
    EXPECT_TRUE(set.Contains(std::string("ab\0c", 4)));
    EXPECT_FALSE(set.Contains("ab"));
}

} // namespace
