/*
 * Checks the name tables of structures and fields, and the cursor that answers questions from them
 * and formats field values out of raw bytes. The tables and the type proxies are static state
 * shared by the whole process, so the fixture empties both around each test and fills them again
 * in SetUp. Tests of row handling empty the tables once more and add a few rows by hand. A cursor
 * pairs a structure name with a data pointer: sizes, types and offsets need just the tables, while
 * formatting also reads the bytes.
 */
#include "devicemodel/structures/StructureCursor.h"
#include "devicemodel/structures/StructureDictionary.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/structures/TypeProxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The odd starting values are markers: "untouched" and 99 still standing after a lookup show that
// it wrote nothing.
struct FieldInfo {
    std::string type = "untouched";
    std::uint64_t size = 99;
    std::uint64_t offset = 99;
    bool isStructure = false;
};

// Starts from fresh markers on each call, so a result can't carry over from an earlier lookup.
FieldInfo InfoOf(const StructureCursor& cursor, const char* field)
{
    FieldInfo info;
    cursor.GetFieldInfo(field, info.type, info.size, info.offset, info.isStructure);
    return info;
}

class StructureDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset must come before Build, because Build on tables that are already filled does
        // nothing.
        StructureDictionary::ResetForTests();
        ResetTypeProxiesForTests();
        StructureDictionary::Build(false);
        RegisterStandardTypeProxies();
    }
    void TearDown() override
    {
        // Leaves both tables empty, so other tests in the same process don't depend on what ran
        // before them.
        StructureDictionary::ResetForTests();
        ResetTypeProxiesForTests();
    }
};

TEST_F(StructureDictionaryTest, BuildsOnceWithEveryRow)
{
    // StructureLayoutTest expects the same two totals from the layouts, so adding a structure or
    // field means changing both tests.
    EXPECT_EQ(StructureDictionary::StructureCount(), 112u);
    EXPECT_EQ(StructureDictionary::FieldCount(), 1380u);
    EXPECT_FALSE(IsCommandTimingLogEnabled());

    StructureDictionary::Build(true);  // ignored: already built
    EXPECT_EQ(StructureDictionary::StructureCount(), 112u);
    EXPECT_EQ(StructureDictionary::FieldCount(), 1380u);
    EXPECT_FALSE(IsCommandTimingLogEnabled());

    // After a reset Build takes effect again, and so does its flag, which switches the timing log
    // on.
    StructureDictionary::ResetForTests();
    StructureDictionary::Build(true);
    EXPECT_TRUE(IsCommandTimingLogEnabled());

    // Types are stored without the prefix the builder hands them over with.
    const StructureCursor cursor("MIRROR_DRIVE_PAIR_INFO", nullptr);
    // The proxies registered in SetUp outlive the dictionary's reset; without them this type would
    // come back as "[unknown]".
    EXPECT_EQ(InfoOf(cursor, "pwPairedDrive").type, "WORD []");
    EXPECT_EQ(InfoOf(cursor, "reserved").type, "RESERVED []");
    // The size comes from the tables, so a cursor without data can give it.
    EXPECT_EQ(cursor.GetSize(), 1024u);
}

TEST_F(StructureDictionaryTest, RowOperationsCutLongNamesAndIgnoreUnknownStructures)
{
    StructureDictionary::ResetForTests();
    // Seven characters more than a row keeps: 70 go in and 63 are stored.
    const std::string longName(70, 'N');
    StructureDictionary::AddStructure(longName.c_str());
    StructureDictionary::AddStructure("S");
    // One type with the prefix and one without: "OA_WORD []" is stored as "WORD []", while "char
    // []" stays as it is.
    StructureDictionary::AddField("S", "wArray", 0, 4, "OA_WORD []");
    StructureDictionary::AddField("S", "sText", 4, 4, "char []");
    StructureDictionary::AddField("MISSING", "x", 0, 1, "OA_BYTE");
    StructureDictionary::SetStructureSize("S", 8);
    StructureDictionary::SetStructureSize("MISSING", 8);

    EXPECT_EQ(StructureDictionary::GetStructureRow(0).name, std::string(63, 'N'));
    std::uint64_t index = 0;
    // The search doesn't cut the name it is given, so the 70 characters don't match the 63 in row
    // 0.
    EXPECT_FALSE(StructureDictionary::FindStructureIndex(longName.c_str(), index));
    // Three fields were added, but the one for "MISSING" found no structure and took no row.
    EXPECT_EQ(StructureDictionary::FieldCount(), 2u);
    EXPECT_STREQ(StructureDictionary::GetFieldRow(0).typeName, "WORD []");
    EXPECT_STREQ(StructureDictionary::GetFieldRow(1).typeName, "char []");
    EXPECT_EQ(StructureCursor("S", nullptr).GetSize(), 8u);

    // The tables' capacity bounds the rows; extra ones are dropped.
    for (int i = 0; i < 300; ++i) {
        // A repeated name still takes a row of its own. Two rows exist already, so 300 more reach
        // the limit just as long as kMaxStructures is at most 302; a larger table needs a longer
        // loop.
        StructureDictionary::AddStructure("X");
    }
    EXPECT_EQ(StructureDictionary::StructureCount(), StructureDictionary::kMaxStructures);
    for (int i = 0; i < 3000; ++i) {
        // The same holds here: 2 rows plus 3000 must reach kMaxFields.
        StructureDictionary::AddField("S", "f", 0, 1, "OA_BYTE");
    }
    EXPECT_EQ(StructureDictionary::FieldCount(), StructureDictionary::kMaxFields);
}

// Field rows form one table for all structures, numbered in the order they were added. Here row 0
// is A.wValue, row 1 is B.wValue, row 2 is A.bOther and row 3 is the second A.wValue.
TEST_F(StructureDictionaryTest, FieldsAreLookedUpInTheirOwnStructureFirstRowFirst)
{
    StructureDictionary::ResetForTests();
    StructureDictionary::AddStructure("A");
    StructureDictionary::AddStructure("B");
    StructureDictionary::AddField("A", "wValue", 0, 2, "OA_WORD");
    StructureDictionary::AddField("B", "wValue", 4, 2, "OA_WORD");
    StructureDictionary::AddField("A", "bOther", 2, 1, "OA_BYTE");
    StructureDictionary::AddField("A", "wValue", 6, 2, "OA_WORD");  // a second row of the name
    StructureDictionary::AddStructure("A");                          // a second structure of the name

    std::uint64_t a = 0;
    std::uint64_t b = 0;
    ASSERT_TRUE(StructureDictionary::FindStructureIndex("A", a));
    ASSERT_TRUE(StructureDictionary::FindStructureIndex("B", b));
    EXPECT_EQ(a, 0u);
    std::uint64_t row = 0;
    ASSERT_TRUE(StructureDictionary::FindFieldIndex(a, "wValue", row));
    EXPECT_EQ(row, 0u);
    ASSERT_TRUE(StructureDictionary::FindFieldIndex(b, "wValue", row));
    EXPECT_EQ(row, 1u);
    // bOther exists in A alone; a search that ignored the structure would find row 2.
    EXPECT_FALSE(StructureDictionary::FindFieldIndex(b, "bOther", row));
    // kMaxStructures is one past the highest possible index, and must give a plain miss.
    EXPECT_FALSE(StructureDictionary::FindFieldIndex(StructureDictionary::kMaxStructures, "wValue", row));
    // The list of A's rows skips B's row 1 but keeps the duplicate in row 3, although a lookup by
    // name never reaches that one.
    const auto rowsOfA = StructureDictionary::FieldRowsOf(a);
    EXPECT_EQ(std::vector<std::uint64_t>(rowsOfA.begin(), rowsOfA.end()), (std::vector<std::uint64_t>{0, 2, 3}));

    EXPECT_EQ(InfoOf(StructureCursor("B", nullptr), "wValue").offset, 4u);
    // Offset 0 comes from row 0; the later duplicate would give 6.
    EXPECT_EQ(InfoOf(StructureCursor("A", nullptr), "wValue").offset, 0u);

    // A reset forgets the names with the rows.
    StructureDictionary::ResetForTests();
    EXPECT_FALSE(StructureDictionary::FindStructureIndex("A", a));
    EXPECT_FALSE(StructureDictionary::FindFieldIndex(0, "wValue", row));
    EXPECT_TRUE(StructureDictionary::FieldRowsOf(0).empty());
}

TEST_F(StructureDictionaryTest, ListsFieldsInOffsetOrder)
{
    // Even the structure without payload has one field, so its list isn't empty.
    const Common::list<const char*> payload = StructureCursor("NO_PAYLOAD", nullptr).ListFields();
    ASSERT_EQ(payload.Size(), 1u);
    EXPECT_STREQ(*payload.begin(), "EMPTY");

    const Common::list<const char*> names = StructureCursor("IDENTIFY_CONTROLLER", nullptr).ListFields();
    EXPECT_EQ(names.Size(), 95u);
    EXPECT_STREQ(*names.begin(), "bConfiguredLogicalDrives");
}

TEST_F(StructureDictionaryTest, FieldInfoByKindOfType)
{
    const StructureCursor inquiry("SCSI_STANDARD_INQUIRY_DATA", nullptr);
    FieldInfo info = InfoOf(inquiry, "deviceInfo");
    // SCSI_DEVICE_INFO is neither a structure in the table nor a type with a proxy, so its name
    // isn't passed on. Size and offset come from the row and stay correct.
    EXPECT_EQ(info.type, "[unknown]");
    EXPECT_FALSE(info.isStructure);
    EXPECT_EQ(info.size, 8u);
    EXPECT_EQ(info.offset, 0u);

    info = InfoOf(StructureCursor("SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", nullptr), "PhysicalDriveErrorLogEntries");
    // An array of structures keeps its "[]" and still counts as a structure.
    EXPECT_EQ(info.type, "PHYSICAL_DRIVE_ERROR_LOG_ENTRY []");
    EXPECT_TRUE(info.isStructure);

    info = InfoOf(StructureCursor("QUARL_DDFF_FIXED", nullptr), "DDFFHeader");
    EXPECT_EQ(info.type, "DDFF_HEADER");
    EXPECT_TRUE(info.isStructure);

    info = InfoOf(StructureCursor("LOGICAL_DRIVE_CONFIG", nullptr), "reserved1");
    EXPECT_EQ(info.type, "RESERVED []");

    info = InfoOf(StructureCursor("CONTROLLER_PARAMETERS", nullptr), "sPNDXPassword");
    // The type of a secret is shown openly; it is the value that formatting hides.
    EXPECT_EQ(info.type, "SECRET []");
    EXPECT_EQ(info.offset, 136u);

    // An unknown field leaves every output alone.
    info = InfoOf(StructureCursor("IDENTIFY_CONTROLLER", nullptr), "noSuchField");
    EXPECT_EQ(info.type, "untouched");
    EXPECT_EQ(info.size, 99u);

    // Before any proxy is registered only structures have a known type.
    ResetTypeProxiesForTests();
    // Names of plain types such as DWORD come from the proxies, names of structures from the
    // dictionary, so after this reset just the second kind is left.
    EXPECT_EQ(InfoOf(StructureCursor("IDENTIFY_CONTROLLER", nullptr), "dwBoardID").type, "[unknown]");
    EXPECT_EQ(InfoOf(StructureCursor("QUARL_DDFF_FIXED", nullptr), "DDFFHeader").type, "DDFF_HEADER");
}

// A CONTROLLER_PARAMETERS block built from bytes, formatted field by field.
TEST_F(StructureDictionaryTest, FormatsEachKindOfFieldFromBytes)
{
    std::vector<std::uint8_t> block(512, 0);
    ASSERT_TRUE(Structures::WriteFieldText("CONTROLLER_PARAMETERS", "sSoftwareName", block, "HOST"));
    ASSERT_TRUE(Structures::WriteFieldText("CONTROLLER_PARAMETERS", "sPNDXPassword", block, "pw12"));
    const StructureCursor cursor("CONTROLLER_PARAMETERS", block.data());
    std::string software = cursor.FormatFieldValue("sSoftwareName");
    EXPECT_EQ(software.size(), 64u);  // texts keep every byte, NULs included
    // The length of 5 is given because the string would otherwise end before the NUL.
    EXPECT_EQ(software.substr(0, 5), std::string("HOST\0", 5));
    EXPECT_EQ(cursor.FormatFieldValue("sPNDXPassword"), "****");
    // An unknown field formats as empty text, the same result as a field that can't be read.
    EXPECT_EQ(cursor.FormatFieldValue("noSuchField"), "");

    std::vector<std::uint8_t> identify(512, 0);
    ASSERT_TRUE(Structures::WriteField("IDENTIFY_CONTROLLER", "dwBoardID", identify, 1));
    ASSERT_TRUE(Structures::WriteField("IDENTIFY_CONTROLLER", "bConfiguredLogicalDrives", identify, 0xA0));
    // The map starts at byte 54, so these two bytes are its first two elements in the text below.
    identify[54] = 0x01;
    identify[55] = 0xA0;
    const StructureCursor id("IDENTIFY_CONTROLLER", identify.data());
    EXPECT_EQ(id.FormatFieldValue("dwBoardID"), "0x00000001");
    EXPECT_EQ(id.FormatFieldValue("bConfiguredLogicalDrives"), "0xA0");
    EXPECT_EQ(id.FormatFieldValue("pbBigDrivePresentMap"),
              "0x01 0xA0 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00");

    std::vector<std::uint8_t> inquiry(256, 0);
    for (int i = 0; i < 8; ++i) {
        inquiry[i] = static_cast<std::uint8_t>(0x10 + i);
    }
    const StructureCursor standard("SCSI_STANDARD_INQUIRY_DATA", inquiry.data());
    // With no proxy for its type, the field falls back to its bytes in hexadecimal.
    EXPECT_EQ(standard.FormatFieldValue("deviceInfo"), "0x10 0x11 0x12 0x13 0x14 0x15 0x16 0x17");

    // Filled with 0x55 so that the empty text must come from the reserved type and not from zero
    // bytes.
    std::vector<std::uint8_t> config(1024, 0x55);
    EXPECT_EQ(StructureCursor("LOGICAL_DRIVE_CONFIG", config.data()).FormatFieldValue("reserved1"), "");

    // 0x41 is the letter A, so a password that slipped through would be readable, while dwMyRole
    // shows that the block itself is being read.
    std::vector<std::uint8_t> encryption(512, 0x41);
    const StructureCursor password("ENCRYPTION_PASSWORD", encryption.data());
    EXPECT_EQ(password.FormatFieldValue("bMyPassword"), "****");
    EXPECT_EQ(password.FormatFieldValue("bNewPassword"), "****");
    EXPECT_EQ(password.FormatFieldValue("dwMyRole"), "0x41414141");

    // Without proxies everything is hexadecimal bytes - but still no secret.
    ResetTypeProxiesForTests();
    // The cursor was made before the reset, so proxies are looked up at each call. The four bytes
    // now appear in memory order, lowest first, instead of as one number.
    EXPECT_EQ(id.FormatFieldValue("dwBoardID"), "0x01 0x00 0x00 0x00");
    EXPECT_EQ(password.FormatFieldValue("bMyPassword"), "****");
}

TEST_F(StructureDictionaryTest, FormattingIsBoundedByTheBuffer)
{
    std::vector<std::uint8_t> shortAnswer(30, 0x11);
    // The third argument is the number of valid bytes, here 30, far less than the structure's 512.
    const StructureCursor cursor("IDENTIFY_CONTROLLER", shortAnswer.data(), shortAnswer.size());
    EXPECT_EQ(cursor.FormatFieldValue("dwBoardID"), "0x11111111");  // bytes 26..29
    EXPECT_EQ(cursor.FormatFieldValue("bSwappedCableFlags"), "");     // byte 30: beyond the answer
    // Without data a known field gives empty text, and the null pointer isn't read.
    EXPECT_EQ(StructureCursor("IDENTIFY_CONTROLLER", nullptr).FormatFieldValue("dwBoardID"), "");
}

}  // namespace
