// The display-string files: base, maker overlay, language file and a
// code-page updates file, read into the active table.
#include "app/client/DisplayStrings.h"
#include "app/client/ClientSettings.h"
#include "common/OutputStreamToBuffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using VWDCLIENT_PRIVATE::DisplayStringTable;

class DisplayStrings : public testing::Test {
protected:
    void SetUp() override
    {
        // Earlier tests may have loaded the build's own string files.
        VWDCLIENT_PRIVATE::ResetDisplayStringsForTests();
        folder_ = std::filesystem::temp_directory_path() /
                  ("vw-strings-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "HTML" / "strings" / "base");
        std::filesystem::create_directories(folder_ / "HTML" / "strings" / "QS");
        VWDCLIENT_PRIVATE::Settings().webRoot = (folder_ / "HTML" / "VWD1").string();
        Write("base/StringMap_en.json", "\xEF\xBB\xBF{\r\n"
                                        "\"STR_A\":\"base a\",\r\n"
                                        "\"STR_B\":\"base b\",\r\n"
                                        "\"STR_LAST_STRING_SENTINEL\":\"\",\r\n"
                                        "\"STR_C\":\"c \\\\nx and \\n end\",\r\n"
                                        "\"STR_V\":[3,\"versioned [x]\"]\r\n"
                                        "}\r\n");
        Write("QS/StringMap_en.json", "{\n\"STR_B\":\"maker b\",\n\"STR_M\":\"maker m\"\n}\n");
        Write("QS/StringMap_ja_versioned.json", "{\n\"STR_A\":[2,\"ja a\"],\n\"STR_NEW\":\"not in base\"\n}\n");
        Write("QS/StringMap_en_versioned.json", "{\n\"STR_A\":\"en change\"\n}\n");
        // Code page 932: "新" is 90 56; the second byte of "ソ" (83 5C) is a
        // backslash.
        std::ofstream(folder_ / "updates.csv", std::ios::binary) << "\"STR_NEW\",\"\x90\x56\"\r\n"
                                                                    "\"STR_B\",\"\x83\x5Cn\"\n"
                                                                    "\"STR_X\",\n"
                                                                    "no comma\n";
        VWDCLIENT_PRIVATE::Settings().updatesFile = (folder_ / "updates.csv").string();
    }
    void TearDown() override
    {
        VWDCLIENT_PRIVATE::ResetDisplayStringsForTests();
        VWDCLIENT_PRIVATE::ResetSettingsForTests();
        std::filesystem::remove_all(folder_);
    }
    void Write(const std::string& name, const std::string& content)
    {
        std::ofstream(folder_ / "HTML" / "strings" / name, std::ios::binary) << content;
    }
    static std::string Text(const DisplayStringTable& table, const std::string& key)
    {
        auto found = table.find(key);
        return found == table.end() ? "<none>" : found->second.text;
    }

    std::filesystem::path folder_;
};

TEST_F(DisplayStrings, TheLanguageChangesKnownKeysAndTheUpdatesAddKeys)
{
    std::string last;
    const DisplayStringTable& table = VWDCLIENT_PRIVATE::GetActiveStringTable("ja", last);
    EXPECT_EQ(last, "ja");
    EXPECT_EQ(Text(table, "STR_A"), "ja a");
    EXPECT_EQ(Text(table, "STR_B"), "\xE3\x82\xBDn");
    EXPECT_EQ(Text(table, "STR_C"), "c \\nx and \n end");
    EXPECT_EQ(Text(table, "STR_M"), "maker m");
    EXPECT_EQ(Text(table, "STR_NEW"), "\xE6\x96\xB0");
    EXPECT_EQ(table.at("STR_NEW").version, 1u);
    EXPECT_EQ(Text(table, "STR_V"), "versioned [x]");
    EXPECT_EQ(table.at("STR_V").version, 3u);
    EXPECT_EQ(Text(table, "STR_X"), "<none>");
    EXPECT_EQ(Text(table, "STR_LAST_STRING_SENTINEL"), "<none>");
    EXPECT_EQ(table.size(), 6u);

    // The base keeps the English texts.
    EXPECT_EQ(Text(VWDCLIENT_PRIVATE::BaseStringTable(), "STR_A"), "base a");
    EXPECT_EQ(Text(VWDCLIENT_PRIVATE::BaseStringTable(), "STR_B"), "maker b");
}

TEST_F(DisplayStrings, EnglishReadsNoVersionedFileButStillTheUpdates)
{
    std::string last;
    const DisplayStringTable& table = VWDCLIENT_PRIVATE::GetActiveStringTable("en", last);
    EXPECT_EQ(Text(table, "STR_A"), "base a");
    EXPECT_NE(Text(table, "STR_NEW"), "<none>");
}

TEST_F(DisplayStrings, WithoutTheLanguageFileTheActiveTableIsTheBase)
{
    std::string last;
    const DisplayStringTable& table = VWDCLIENT_PRIVATE::GetActiveStringTable("de", last);
    EXPECT_EQ(table, VWDCLIENT_PRIVATE::BaseStringTable());
}

TEST_F(DisplayStrings, AnEmptiedBaseIsReloadedAndTheActiveTableRebuilt)
{
    std::string last;
    VWDCLIENT_PRIVATE::GetActiveStringTable("ja", last);
    Write("QS/StringMap_ja_versioned.json", "\"STR_A\":\"ja a2\"\n");
    // The same language answers the table as it stands.
    EXPECT_EQ(Text(VWDCLIENT_PRIVATE::GetActiveStringTable("ja", last), "STR_A"), "ja a");
    VWDCLIENT_PRIVATE::EmptyBaseStringTable();
    EXPECT_EQ(Text(VWDCLIENT_PRIVATE::GetActiveStringTable("ja", last), "STR_A"), "ja a2");
}

TEST(DisplayStringFiles, WrittenTablesEscapeTheirTexts)
{
    Common::OutputStreamToBuffer empty;
    VWDCOMMON::JSONFileHandler::WriteTable({}, empty);
    EXPECT_EQ(empty.GetText(), "\xEF\xBB\xBF{\n}\n");

    Common::OutputStreamToBuffer written;
    VWDCOMMON::JSONFileHandler::WriteTable({{"K2", {0, "tab\tq\"\\"}}, {"K1", {0, "a\r\nb"}}}, written);
    EXPECT_EQ(written.GetText(), "\xEF\xBB\xBF{\n\"K1\":\"a\\r\\nb\",\n\"K2\":\"tab\\tq\\\"\\\\\"\n}\n");
    // A text longer than any fixed line buffer is written whole.
    Common::OutputStreamToBuffer longText;
    VWDCOMMON::JSONFileHandler::WriteTable({{"K", {0, std::string(20000, 'x')}}}, longText);
    EXPECT_EQ(longText.GetText().size(), 3u + 2u + 20000u + 9u);

    EXPECT_EQ(VWDCOMMON::JsonUnescape("\\\\nx\\n\\q\\"), "\\nx\n\\q\\");
    EXPECT_EQ(VWDCOMMON::StripQuotes("\"a\"b\","), "a\"b");
    EXPECT_EQ(VWDCOMMON::StripQuotes("plain\""), "plain\"");
}

} // namespace
