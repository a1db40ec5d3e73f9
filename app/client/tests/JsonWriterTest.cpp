// The JSON writer's one-line form and its escapes.
#include "app/client/JsonWriter.h"

#include <gtest/gtest.h>

namespace {

using namespace VWDCOMMON;

TEST(JsonWriter, ObjectsAndArraysAreOneLineWithTheirSpacing)
{
    JSONObject object;
    EXPECT_EQ(object.ToString(), "{}");
    object.Add(JSONMember("Name", JSONConstant("x", true, false)));
    object.Add(JSONMember("Count", JSONConstant(std::uint32_t{3})));
    EXPECT_EQ(object.ToString(), "{\"Name\" : \"x\",\"Count\" : 3}");

    JSONArray array;
    EXPECT_EQ(array.ToString(), "[]");
    JSONConstant value("a", true, false);
    array.Add(value);
    // The array keeps the text it was given, not the value.
    value.SetText("changed", true, false);
    array.Add(JSONConstant("b", true, false));
    EXPECT_EQ(array.ToString(), "[\"a\",\"b\"]");
    EXPECT_EQ(JSONValue().ToString(), "null");
}

TEST(JsonWriter, QuotedTextsEscapeWhatJsonCannotCarryRaw)
{
    struct Case {
        std::string text;
        bool escapeEveryByte;
        std::string json;
    } cases[] = {
        {"a\"b\\c", false, "\"a\\\"b\\\\c\""},
        {"l1\r\nl2", false, "\"l1\\r\\nl2\""},
        {"tab\there\x01", false, "\"tab\\u0009here\\u0001\""},
        {"\xC3\xA9", false, "\"\xC3\xA9\""},
        {"A\t\xC3", true, "\"\\u0041\\u0009\\u00c3\""},
        {"", true, "\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JSONConstant(c.text, true, c.escapeEveryByte).ToString(), c.json);
    }
    EXPECT_EQ(JSONConstant("true", false, false).ToString(), "true");
    EXPECT_EQ(JSONConstant("A").ToString(), "\"\\u0041\"");
}

TEST(JsonWriter, NumbersKeepTheirLow32Bits)
{
    EXPECT_EQ(JSONConstant(std::uint64_t{4294967297ull}).ToString(), "1");
    EXPECT_EQ(JSONConstant(std::uint64_t{4294967296ull}).ToString(), "0");
    EXPECT_EQ(JSONConstant(std::uint32_t{0}).ToString(), "0");
    EXPECT_EQ(JSONConstant(std::uint32_t{4294967295u}).ToString(), "4294967295");
}

TEST(JsonWriter, KeysAreEscapedLikeTexts)
{
    JSONObject object;
    object.Add(JSONMember("a\"b\n", JSONConstant("1", false, false)));
    EXPECT_EQ(object.ToString(), "{\"a\\\"b\\n\" : 1}");
}

} // namespace
