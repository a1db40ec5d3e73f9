// The golden form of attribute trees that the diagnostic tests compare with.
#include "devicemodel/core/tests/AttributeTreePrinter.h"

#include <gtest/gtest.h>

namespace TreePrinterTest {

// The new composite goes straight into the shared pointer, so no caller has to delete it. Callers
// keep the returned pointer when they still have children to add.
Core::SharedAttributeComposite Entry(const char* name, const Core::AttributeMap& map)
{
    return Core::SharedAttributeComposite(new Core::AttributeComposite(name, map));
}

// A structure with one walked member left alone, one that a dumper decoded
// and a nested structure whose only member is a walked one.
Core::SharedAttributeComposite SampleTree()
{
    Core::AttributeMap rootMap;
    rootMap["ATTR_NAME_TYPE"] = "ATTR_VALUE_TYPE_HBA";
    Core::AttributeMap id;
    // The quote, backslash and newline are what the printer must escape: the expected text is
    // HBA:\x221\x22\x5C\x0A. The digit 1 directly after the first \x22 is part of the value, as an
    // escape has exactly two hex digits.
    id["ATTR_NAME_UNIQUE_ID"] = std::string("HBA:\"1\"\\\n");
    rootMap["ATTR_NAME_ASSOCIATION"] = id;
    const auto root = Entry("ATTR_NAME_DIAGNOSTIC_DATA", rootMap);

    Core::AttributeMap structureMap;
    structureMap["ATTR_NAME_NAME"] = "GET_POWER_MODE";
    // The suffix fixes the type the value is held as, and the printer shows it as u64:12. A plain
    // int would print with i32 instead.
    structureMap["ATTR_NAME_SIZE"] = 12ull;
    const auto structure = Entry("ATTR_NAME_STRUCTURE", structureMap);
    root->AddChild(structure);

    const auto member = [](const char* name, unsigned long long offset) {
        Core::AttributeMap map;
        map["ATTR_NAME_NAME"] = name;
        map["ATTR_NAME_TYPE"] = std::string("DWORD");
        map["ATTR_NAME_OFFSET"] = offset;
        map["ATTR_NAME_SIZE"] = 4ull;
        map["ATTR_NAME_VALUE"] = std::string("0x00000002");
        return Entry("ATTR_NAME_MEMBER", map);
    };
    structure->AddChild(member("dwPowerModeOperational", 0));
    // Kept in a variable because a child is added to it further down. That child alone sets it
    // apart from dwPowerModeOperational, whose attributes have the same form.
    const auto decoded = member("dwPowerModeConfigured", 4);
    structure->AddChild(decoded);
    Core::AttributeMap bit;
    bit["ATTR_NAME_VALUE"] = static_cast<unsigned char>(1);
    bit["ATTR_NAME_META_VALUE"] =
        Core::NamedAttribute("Pending Power Mode", Core::AttributeValue("ATTR_VALUE_POWER_MODE_LOW_AUTOMATED"));
    decoded->AddChild(Entry("ATTR_NAME_BIT_POSITION", bit));

    // These three levels end in a member without children, so the decoded form drops the whole
    // branch, while the full form prints each level.
    Core::AttributeMap nestedMap;
    nestedMap["ATTR_NAME_NAME"] = "inner";
    const auto nested = Entry("ATTR_NAME_MEMBER_STRUCTURE", nestedMap);
    structure->AddChild(nested);
    Core::AttributeMap instanceMap;
    instanceMap["ATTR_NAME_OFFSET"] = 0ull;
    const auto instance = Entry("ATTR_NAME_MEMBER_STRUCTURE_INSTANCE", instanceMap);
    nested->AddChild(instance);
    instance->AddChild(member("dwInner", 8));
    return root;
}

// Entry and attribute names lose their ATTR_NAME_ prefix, but values keep theirs in full.
// Attributes come out in name order (ASSOCIATION before TYPE, though TYPE was set first), children
// in the order they were added, two spaces deeper per level.
TEST(AttributeTreePrinter, WritesEveryEntryWithTypedValues)
{
    EXPECT_EQ(CoreTest::PrintTree(SampleTree()),
              "DIAGNOSTIC_DATA ASSOCIATION={UNIQUE_ID=\"HBA:\\x221\\x22\\x5C\\x0A\"} TYPE=\"ATTR_VALUE_TYPE_HBA\"\n"
              "  STRUCTURE NAME=\"GET_POWER_MODE\" SIZE=u64:12\n"
              "    MEMBER NAME=\"dwPowerModeOperational\" OFFSET=u64:0 SIZE=u64:4 TYPE=\"DWORD\" VALUE=\"0x00000002\"\n"
              "    MEMBER NAME=\"dwPowerModeConfigured\" OFFSET=u64:4 SIZE=u64:4 TYPE=\"DWORD\" VALUE=\"0x00000002\"\n"
              "      BIT_POSITION META_VALUE=(\"Pending Power Mode\", \"ATTR_VALUE_POWER_MODE_LOW_AUTOMATED\") "
              "VALUE=u8:1\n"
              "    MEMBER_STRUCTURE NAME=\"inner\"\n"
              "      MEMBER_STRUCTURE_INSTANCE OFFSET=u64:0\n"
              "        MEMBER NAME=\"dwInner\" OFFSET=u64:8 SIZE=u64:4 TYPE=\"DWORD\" VALUE=\"0x00000002\"\n");
}

// The member dwPowerModeConfigured stays, with its own attributes, because it has a BIT_POSITION
// below it. The childless members go, and with them the nested structure that held nothing else.
TEST(AttributeTreePrinter, DecodedFormKeepsOnlyWhatTheWalkDidNotMake)
{
    EXPECT_EQ(CoreTest::PrintTree(SampleTree(), CoreTest::TreeForm::Decoded),
              "DIAGNOSTIC_DATA ASSOCIATION={UNIQUE_ID=\"HBA:\\x221\\x22\\x5C\\x0A\"} TYPE=\"ATTR_VALUE_TYPE_HBA\"\n"
              "  STRUCTURE NAME=\"GET_POWER_MODE\" SIZE=u64:12\n"
              "    MEMBER NAME=\"dwPowerModeConfigured\" OFFSET=u64:4 SIZE=u64:4 TYPE=\"DWORD\" VALUE=\"0x00000002\"\n"
              "      BIT_POSITION META_VALUE=(\"Pending Power Mode\", \"ATTR_VALUE_POWER_MODE_LOW_AUTOMATED\") "
              "VALUE=u8:1\n");
}

TEST(AttributeTreePrinter, NumbersShowTheTypeTheyAreHeldAs)
{
    // The casts and suffixes choose the held type, so a change to one of them changes the expected
    // prefix. Text has no prefix, and empty text still prints its two quotes.
    const struct {
        Core::AttributeValue value;
        const char* text;
    } cases[] = {
        {Core::AttributeValue(static_cast<unsigned char>(1)), "u8:1"},
        {Core::AttributeValue(static_cast<unsigned short>(300)), "u16:300"},
        {Core::AttributeValue(7u), "u32:7"},
        {Core::AttributeValue(2560ull), "u64:2560"},
        {Core::AttributeValue(-1), "i32:-1"},
        {Core::AttributeValue(""), "\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CoreTest::PrintValue(c.value), c.text);
}

} // namespace TreePrinterTest
