#include "devicemodel/core/AttributeValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Core::AttributeMap;
using Core::AttributeValue;
using Core::NamedAttribute;

std::vector<std::string> Names(const AttributeMap& map)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : map)
        names.push_back(name);
    return names;
}

TEST(AttributeMapTest, EntriesStayInByteOrderWhateverTheInsertionOrder)
{
    AttributeMap map;
    for (const char* name : {"ATTR_NAME_TYPE", "B", "ATTR_NAME_TYPES", "A", "ATTR_NAME_SIZE", "a", "ATTR_NAME_TYP"})
        map[name] = name;
    // A prefix before the longer name, capitals before small letters.
    EXPECT_EQ(Names(map), (std::vector<std::string>{"A", "ATTR_NAME_SIZE", "ATTR_NAME_TYP", "ATTR_NAME_TYPE",
                                                    "ATTR_NAME_TYPES", "B", "a"}));
    for (const auto& entry : map)
        EXPECT_EQ(entry.second.ToString(), entry.first);
}

TEST(AttributeMapTest, LookupFindsOnlyTheWholeName)
{
    AttributeMap map;
    map.Insert(NamedAttribute("ATTR_NAME_TYPE", "drive"));
    map.Insert(NamedAttribute("ATTR_NAME_TYPES", "many"));
    EXPECT_EQ(map.FindConst("ATTR_NAME_TYPE")->second.ToString(), "drive");
    EXPECT_EQ(map.FindConst(std::string("ATTR_NAME_TYPES"))->second.ToString(), "many");
    EXPECT_EQ(map.FindConst("ATTR_NAME_TYP"), map.End());
    EXPECT_EQ(map.FindConst(""), map.End());
    EXPECT_FALSE(map.Contains("ATTR_NAME_TYPE_"));
    EXPECT_EQ(AttributeMap().FindConst("A"), AttributeMap().End());

    // A second insertion of a name keeps one entry and takes the new value.
    const auto again = map.Insert(NamedAttribute("ATTR_NAME_TYPE", static_cast<unsigned short>(7)));
    EXPECT_FALSE(again.second);
    EXPECT_EQ(map.Size(), 2u);
    EXPECT_EQ(*map.FindConst("ATTR_NAME_TYPE")->second.Held<unsigned short>(), 7);
    // operator[] makes an absent name as the empty text.
    EXPECT_TRUE(map["NEW"].HasText(""));
    EXPECT_EQ(map.Size(), 3u);
}

TEST(AttributeMapTest, EraseKeepsTheOthersInOrder)
{
    AttributeMap map;
    for (const char* name : {"D", "B", "A", "C"})
        map[name] = name;
    EXPECT_EQ(map.Erase("B"), 1u);
    EXPECT_EQ(map.Erase("B"), 0u);
    EXPECT_EQ(map.Erase("BB"), 0u);
    EXPECT_EQ(Names(map), (std::vector<std::string>{"A", "C", "D"}));
    EXPECT_EQ(map.FindConst("C")->second.ToString(), "C");
    map.Clear();
    EXPECT_TRUE(map.IsEmpty());
    map["E"] = std::string("after clearing");
    EXPECT_EQ(Names(map), (std::vector<std::string>{"E"}));
}

TEST(AttributeMapTest, CopiesAreIndependentAndMovesLeaveAnEmptyMap)
{
    AttributeMap original;
    for (int i = 0; i < 40; ++i) // past several growths of the block
        original["NAME_" + std::to_string(100 + i)] = static_cast<unsigned long long>(i);
    AttributeMap copy(original);
    copy["NAME_100"] = std::string("changed");
    copy.Erase("NAME_139");
    EXPECT_EQ(original.Size(), 40u);
    EXPECT_EQ(original.FindConst("NAME_100")->second.ToString(), "0");
    EXPECT_EQ(copy.Size(), 39u);
    EXPECT_EQ(copy.FindConst("NAME_100")->second.ToString(), "changed");

    AttributeMap moved(std::move(copy));
    EXPECT_EQ(moved.Size(), 39u);
    EXPECT_TRUE(copy.IsEmpty()); // NOLINT(bugprone-use-after-move): a moved map is empty
    copy = moved;
    EXPECT_EQ(Names(copy), Names(moved));

    // A value copied from an entry of the same map survives the growth the
    // new entry causes.
    AttributeMap self;
    self["A"] = std::string("a value longer than the inline text of a string");
    for (int i = 0; i < 8; ++i)
        self.Insert(NamedAttribute("B" + std::to_string(i), self.FindConst("A")->second));
    EXPECT_EQ(self.FindConst("B7")->second.ToString(), "a value longer than the inline text of a string");
}

TEST(AttributeMapTest, NamesPastTheSharedTableStillWork)
{
    // A name too long to be shared is kept by its entry, through copies and
    // the moves of insertion in front of it.
    const std::string longName(300, 'Z');
    AttributeMap map;
    map[longName] = std::string("long");
    map["A"] = std::string("short");
    AttributeMap copy(map);
    map.Erase("A");
    EXPECT_EQ(map.FindConst(longName)->second.ToString(), "long");
    EXPECT_EQ(copy.FindConst(longName)->first, longName);
    EXPECT_EQ(Names(copy), (std::vector<std::string>{"A", longName}));
    // The same short name is one shared text in every map.
    EXPECT_EQ(&copy.FindConst("A")->first, Core::InternedAttributeName("A"));
}

TEST(AttributeMapTest, VocabularyTextsAndOperationNamesAreHeldOnce)
{
    // Every device holds several of these: each is one shared text.
    for (const char* text : {"ATTR_VALUE_STATUS_OK", "OPERATION_READ_PHYSICAL_DRIVE_INFO"}) {
        const std::string* shared = Core::InternedAttributeText(text);
        ASSERT_NE(shared, nullptr) << text;
        EXPECT_EQ(*shared, text);
        EXPECT_EQ(Core::InternedAttributeText(std::string(text)), shared);
    }
    // A drive's own texts are its own.
    EXPECT_EQ(Core::InternedAttributeText("ODR359ABE67 serial"), nullptr);
    EXPECT_EQ(Core::InternedAttributeText("AC:4265197605,PD:0"), nullptr);
}

TEST(AttributeMapTest, ShrinkingKeepsEveryEntry)
{
    AttributeMap map;
    const std::string longName(300, 'Z');
    for (int i = 0; i < 9; ++i)
        map["N" + std::to_string(i)] = std::to_string(i);
    map[longName] = std::string("long");
    map.ShrinkToFit();
    EXPECT_EQ(map.Size(), 10u);
    EXPECT_EQ(map.FindConst("N7")->second.ToString(), "7");
    EXPECT_EQ(map.FindConst(longName)->second.ToString(), "long");
    // It grows again from there, and an empty map gives its block back.
    map["A"] = std::string("a");
    EXPECT_EQ(Names(map).front(), "A");
    AttributeMap empty;
    empty["X"] = std::string("x");
    empty.Erase("X");
    empty.ShrinkToFit();
    EXPECT_TRUE(empty.IsEmpty());
    empty["Y"] = std::string("y");
    EXPECT_EQ(empty.FindConst("Y")->second.ToString(), "y");
}

// Insertion and erasure shift the entries behind them, and growth moves
// them all: every kind of value, and a name of the entry's own, must come
// through unchanged (a short text lives inside the value itself).
TEST(AttributeMapTest, EveryKindOfValueSurvivesShiftsAndGrowth)
{
    AttributeMap inner;
    inner["INNER"] = std::string("held in place");
    const std::string ownName = "Z" + std::string(300, 'q');
    AttributeMap map;
    map["Z1"] = std::string("short");
    map["Z2"] = std::string("a text well past the inline length of a string");
    map["Z3"] = std::string("ATTR_VALUE_STATUS_OK");
    map["Z4"] = 42u;
    map["Z5"] = inner;
    Core::AttributeValueList list;
    list.PushBack(AttributeValue("x"));
    list.PushBack(AttributeValue("y"));
    map["Z6"] = AttributeValue(list);
    map[ownName] = std::string("own");
    const auto expectIntact = [&] {
        EXPECT_EQ(map.FindConst("Z1")->second.ToString(), "short");
        EXPECT_EQ(map.FindConst("Z2")->second.ToString(), "a text well past the inline length of a string");
        EXPECT_TRUE(map.FindConst("Z3")->second.HasText("ATTR_VALUE_STATUS_OK"));
        EXPECT_EQ(*map.FindConst("Z4")->second.Held<unsigned int>(), 42u);
        EXPECT_EQ(map.FindConst("Z5")->second.Held<AttributeMap>()->FindConst("INNER")->second.ToString(),
                  "held in place");
        EXPECT_EQ(map.FindConst("Z6")->second.ToList().Size(), 2u);
        EXPECT_EQ(map.FindConst(ownName)->second.ToString(), "own");
    };
    // Each new name sorts first, so every insertion shifts all of them, and
    // the map grows several times on the way.
    for (char c = 'Y'; c >= 'A'; --c)
        map[std::string(1, c)] = std::string(1, c);
    expectIntact();
    for (char c = 'A'; c <= 'Y'; ++c)
        EXPECT_EQ(map.Erase(std::string(1, c)), 1u);
    expectIntact();
    map.ShrinkToFit();
    expectIntact();
    EXPECT_EQ(map.Size(), 7u);
}

TEST(AttributeMapTest, AMovedValueHoldsNothing)
{
    AttributeValue text(std::string("a text well past the inline length of a string"));
    AttributeValue taken(std::move(text));
    EXPECT_EQ(taken.ToString(), "a text well past the inline length of a string");
    EXPECT_FALSE(text.HoldsValue()); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(text.Type(), typeid(void));
    text = 5u;
    EXPECT_EQ(*text.Held<unsigned int>(), 5u);
    EXPECT_EQ(text.Held<std::string>(), nullptr);
}

} // namespace
