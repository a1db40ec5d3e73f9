// The JSON writer's one-line form and its escapes.
#include "app/client/JsonWriter.h"

#include <gtest/gtest.h>

#include <cstdio>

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

// Every byte value, against escapes written out here one byte at a time.
TEST(JsonWriter, EveryByteValueEscapesAsJsonRequires)
{
    std::string bytes;
    std::string everyByte = "\"";
    std::string quoted = "\"";
    for (int value = 0; value < 256; ++value) {
        const char c = static_cast<char>(value);
        bytes += c;
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", value);
        everyByte += escape;
        if (c == '"' || c == '\\')
            quoted += std::string("\\") + c;
        else if (c == '\r')
            quoted += "\\r";
        else if (c == '\n')
            quoted += "\\n";
        else if (value < 0x20)
            quoted += escape;
        else
            quoted += c;
    }
    everyByte += "\"";
    quoted += "\"";
    EXPECT_EQ(JSONConstant(bytes, true, true).ToString(), everyByte);
    EXPECT_EQ(JSONConstant(bytes, true, false).ToString(), quoted);
    EXPECT_EQ(QuoteJsonText(bytes), quoted);
}

// A long text written straight into an object reads as the member made from
// a constant, wherever it stands among the others.
TEST(JsonWriter, TextsWrittenIntoAnObjectMatchTheirMembers)
{
    const std::string text = std::string(5000, 'x') + "\"\n\x01\xC3";
    for (bool everyByte : {false, true}) {
        JSONObject made;
        made.Add(JSONMember("Code", JSONConstant(std::uint32_t{7})));
        made.Add(JSONMember("Out\"", JSONConstant(text, true, everyByte)));
        made.Add(JSONMember("Tail", JSONConstant("", true, everyByte)));

        JSONObject direct;
        direct.Add(JSONMember("Code", JSONConstant(std::uint32_t{7})));
        direct.AddQuoted("Out\"", text, everyByte);
        direct.AddQuoted("Tail", "", everyByte);
        EXPECT_EQ(direct.ToString(), made.ToString());
        EXPECT_EQ(direct.TakeText(), made.ToString());
        // Taken, the object starts again empty.
        EXPECT_EQ(direct.ToString(), "{}");
        direct.AddQuoted("First", "a", everyByte);
        EXPECT_EQ(direct.ToString(), everyByte ? "{\"First\" : \"\\u0061\"}" : "{\"First\" : \"a\"}");
    }
}

// A console answer is sized once: the short members after its output fit
// in the room left, so the text is never moved into a block twice its size.
TEST(JsonWriter, ShortMembersAfterALongTextDoNotGrowTheAnswerAgain)
{
    const std::string output(1 << 20, 'x');
    JSONObject answer;
    answer.Add(JSONMember("ReturnCode", JSONConstant(std::uint32_t{0})));
    answer.AddQuoted("OutputBuffer", output, true);
    answer.AddQuoted("ParamOut", "", true);
    answer.Add(JSONMember("RequestStatus", JSONConstant(std::uint32_t{0})));
    const std::string text = answer.TakeText();
    EXPECT_GT(text.size(), 6 * output.size());
    EXPECT_LT(text.capacity(), text.size() + 1024);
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
    // Objects and arrays nest with their brackets.
    JSONArray array;
    array.Add(object);
    array.Add(JSONArray());
    JSONObject outer;
    outer.Add(JSONMember("list", array));
    EXPECT_EQ(outer.ToString(), "{\"list\" : [{\"a\\\"b\\n\" : 1},[]]}");
}

} // namespace
