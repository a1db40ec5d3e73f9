#include "devicemodel/structures/HexText.h"
#include "devicemodel/structures/TypeProxy.h"
#include "devicemodel/structures/ValueText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Format(const std::string& type, std::vector<unsigned char> bytes)
{
    const Common::shared_ptr<TypeProxy> proxy = FindTypeProxy(type);
    if (!proxy) {
        return "<no proxy>";
    }
    std::string text = "stale";
    proxy->FormatValue(bytes.data(), bytes.size(), text);
    return text;
}

class TypeProxyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetTypeProxiesForTests();
        RegisterStandardTypeProxies();
    }
    void TearDown() override { ResetTypeProxiesForTests(); }
};

TEST_F(TypeProxyTest, FormatsEveryRegisteredType)
{
    struct Case {
        const char* type;
        std::vector<unsigned char> bytes;
        std::string text;
    };
    const Case cases[] = {
        {"BYTE", {0xFF}, "0xFF"},
        {"WORD", {0x34, 0x12}, "0x1234"},
        {"DWORD", {1, 0, 0, 0}, "0x00000001"},
        {"QWORD", {1, 2, 3, 4, 5, 6, 7, 8}, "0x0807060504030201"},
        {"BYTE []", {0x01, 0xA0}, "0x01 0xA0"},
        {"WORD []", {1, 2, 3, 4, 5}, "0x0201 0x0403"},  // the odd byte is ignored
        {"DWORD []", {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, "0x00000001 0xFFFFFFFF"},
        {"QWORD []", {0, 0, 0, 0, 0, 0, 0, 0x80}, "0x8000000000000000"},
        {"char []", {0x41, 0x42, 0x00, 0x43}, std::string("AB\0C", 4)},
        {"char", {0x5A}, "Z"},
        {"RESERVED", {0x12}, ""},
        {"RESERVED []", {0x12, 0x34}, ""},
        {"SECRET []", {'p', 'w'}, "****"},
        {"SECRET []", {}, "****"},
        {"BYTE", {}, ""},
        {"QWORD []", {}, ""},
        {"char []", {}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format(c.type, c.bytes), c.text) << c.type;
    }
    EXPECT_EQ(Format("SCSI_DEVICE_INFO", {1}), "<no proxy>");
    EXPECT_EQ(Format("BYTE[]", {1}), "<no proxy>");  // selection is by exact name
}

TEST_F(TypeProxyTest, SignedProxyShowsTwosComplementDigits)
{
    const unsigned char minusOne[] = {0xFF, 0xFF, 0xFF, 0xFF};
    std::string text;
    NumberTypeProxy<int, 1>("").FormatValue(minusOne, 4, text);
    EXPECT_EQ(text, "0xFFFFFFFF");
}

TEST_F(TypeProxyTest, RegistrationKeepsTheFirstProxyOfAName)
{
    const Common::shared_ptr<TypeProxy> first = FindTypeProxy("BYTE");
    ASSERT_TRUE(first);
    RegisterTypeProxy(Common::shared_ptr<TypeProxy>(new StringTypeProxy("BYTE")));
    EXPECT_EQ(FindTypeProxy("BYTE").get(), first.get());
    EXPECT_EQ(Format("BYTE", {0x41}), "0x41");

    RegisterStandardTypeProxies();  // a second run adds nothing
    EXPECT_EQ(FindTypeProxy("BYTE").get(), first.get());
}

TEST_F(TypeProxyTest, RegistryHoldsTheStoredTypeNamesInOrder)
{
    const std::vector<std::string> expected = {"BYTE",    "WORD",    "DWORD", "QWORD",   "BYTE []",  "WORD []",
                                               "DWORD []", "QWORD []", "char",  "char []", "RESERVED", "RESERVED []",
                                               "SECRET []"};
    EXPECT_EQ(RegisteredTypeProxyNames(), expected);
    RegisterStandardTypeProxies();
    EXPECT_EQ(RegisteredTypeProxyNames(), expected);
}

TEST_F(TypeProxyTest, ParsesIntoTheFieldWithinItsSize)
{
    struct Case {
        const char* type;
        std::string text;
        std::vector<unsigned char> bytes;  // the field after parsing (its size is this size)
    };
    const Case cases[] = {
        {"WORD []", "0x1234 0xABC", {0x34, 0x12, 0xBC, 0x0A}},
        {"DWORD", "-1", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"BYTE []", "7 +9 junk", {7, 9, 0}},
        {"QWORD", "0x0807060504030201", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"char []", "AB", {'A', 'B', 0, 0}},
        {"char []", "ABCDEF", {'A', 'B', 'C'}},  // cut to the field, never past it
        {"RESERVED []", "anything", {0, 0}},
        {"SECRET []", "pw", {'p', 'w', 0}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> field(c.bytes.size() + 1, 0xEE);  // one guard byte
        FindTypeProxy(c.type)->ParseValue(field.data(), c.bytes.size(), c.text);
        EXPECT_EQ(std::vector<unsigned char>(field.begin(), field.end() - 1), c.bytes) << c.type << " " << c.text;
        EXPECT_EQ(field.back(), 0xEE) << c.type;
    }
}

TEST(HexText, BytesToTextAndBack)
{
    const unsigned char bytes[] = {0x0A, 0xFF};
    EXPECT_EQ(BytesToHexText(bytes, 2, ":"), "0A:FF");
    EXPECT_EQ(BytesToHexText(bytes, 2, ""), "0AFF");
    EXPECT_EQ(BytesToHexText(bytes, 0, ":"), "");
    EXPECT_EQ(BytesToHexText(nullptr, 2, ":"), "");

    unsigned char buffer[8] = {0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    CopyHexPairsToBuffer("1A2B3", buffer, 8);
    EXPECT_EQ(buffer[0], 0x1A);
    EXPECT_EQ(buffer[1], 0x2B);
    EXPECT_EQ(buffer[2], 0xEE);
    unsigned char one[2] = {0, 0xEE};
    CopyHexPairsToBuffer("1A2B3", one, 1);
    EXPECT_EQ(one[0], 0x1A);
    EXPECT_EQ(one[1], 0xEE);
    CopyHexPairsToBuffer("1A", nullptr, 4);  // nothing to write into
}

TEST(ValueText, HexValueTexts)
{
    const std::uint16_t words[] = {258, 43981};
    EXPECT_EQ(FormatWordValues(words, 4), "0x0102 0xABCD");
    EXPECT_EQ(FormatWordValues(words, 3), "0x0102");
    const unsigned char bytes[] = {0, 171};
    EXPECT_EQ(FormatByteValues(bytes, 2), "0x00 0xAB");
    EXPECT_EQ(FormatByteValues(bytes, 0), "");

    EXPECT_EQ(FormatByteValue(1), "0x01");
    EXPECT_EQ(FormatWordValue(1), "0x0001");
    EXPECT_EQ(FormatInt32Value(1), "0x00000001");
    EXPECT_EQ(FormatInt32Value(-1), "0xFFFFFFFF");
    const std::int32_t ints[] = {1, -2};
    EXPECT_EQ(FormatInt32Values(ints, 8), "0x00000001 0xFFFFFFFE");
    const std::uint32_t dwords[] = {0xDEADBEEF};
    EXPECT_EQ(FormatDWordValues(dwords, 4), "0xDEADBEEF");
    const std::uint64_t qwords[] = {1, 2};
    EXPECT_EQ(FormatQWordValues(qwords, 12), "0x0000000000000001");
    EXPECT_EQ(FormatQWordValues(qwords, 16), "0x0000000000000001 0x0000000000000002");

    EXPECT_EQ(ToStdString(nullptr), "");
    EXPECT_EQ(ToStdString("ab\0c"), "ab");

    const unsigned char le[] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::string text = "old";
    EXPECT_EQ(&UInt64ToHex16(text, le), &text);
    EXPECT_EQ(text, "0807060504030201");
}

}  // namespace
