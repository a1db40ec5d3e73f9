// The encryption commands' table, and the licence agreement the command
// line and the browser show from their own string tables.
#include "app/cli/encryption/EncryptionCommandTable.h"
#include "app/cli/show/CLIStringRows.h"
#include "app/cli/show/DisplayTexts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace CliTest {
namespace {

using VWDCML_PRIVATE::EncryptionCommand;

// Pins the lookup table behind the encryption commands and checks that the licence text agrees
// between two string tables. The first test samples rows of the command table, comparing parameter
// words, login flags and operation name, and then looks up a word the table does not hold. The
// second reads the browser's JSON from disk and compares it with the command line's agreement rows
// and with its lookup by identifier.
TEST(EncryptionCommandTable, HoldsEveryEncryptionWordWithItsOperation)
{
    EXPECT_EQ(VWDCML_PRIVATE::EncryptionCommands().size(), 17u);
    struct Row {
        const char* word;
        const char* parameters;
        bool inlineLogin;
        bool onControllerAncestor;
        const char* operation;
    };
    const Row rows[] = {
        {"login", "user password", false, true, "OPERATION_WRITE_SET_ENCRYPTION_LOGIN"},
        {"recoverpassword", "answer password forced", false, false, "OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD"},
        {"encode", "preservedata forced", true, true, "OPERATION_WRITE_SET_ENCRYPTION_ENCODE"},
        {"expresslocalencryption", "eula encryptplaintext forced", false, false, "OPERATION_WRITE_SET_ENCRYPTION_MODE"},
        {"show eula", "", false, false, ""},
    };
    for (const Row& row : rows) {
        const EncryptionCommand* command = VWDCML_PRIVATE::FindEncryptionCommand(row.word);
        // Stops the test here, because the lines below dereference the pointer.
        ASSERT_NE(command, nullptr) << row.word;
        EXPECT_STREQ(command->parameters, row.parameters) << row.word;
        EXPECT_EQ(command->inlineLogin, row.inlineLogin) << row.word;
        EXPECT_EQ(command->onControllerAncestor, row.onControllerAncestor) << row.word;
        EXPECT_STREQ(command->operation, row.operation) << row.word;
    }
    EXPECT_EQ(VWDCML_PRIVATE::FindEncryptionCommand("modify"), nullptr);
    // An unknown word gives an empty operation, and the row of "show eula" carries an empty one
    // too, so only the null command tells the two apart.
    EXPECT_EQ(VWDCML_PRIVATE::EncryptionOperationOf("modify"), "");
}

TEST(EncryptionAgreement, TheCommandLineAndTheBrowserShowTheSameRows)
{
    // Without the variable the path is relative to the working directory, three levels up.
    const char* source = std::getenv("VW_SOURCE_DIR");
    std::ifstream file(std::string(source != nullptr ? source : "../../..") +
                       "/app/webui/web/strings/base/StringMap_en.json");
    ASSERT_TRUE(file.good());
    const nlohmann::json browser =
        nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    const auto rows = VWDCML_PRIVATE::AgreementRows();
    ASSERT_EQ(rows.size(), 19u);
    EXPECT_STREQ(rows.front().identifier, "STR_EULA_TITLE");
    EXPECT_STREQ(rows[1].identifier, "STR_EULA_PART_1");
    EXPECT_STREQ(rows[16].identifier, "STR_EULA_PART_16");
    EXPECT_STREQ(rows.back().identifier, "STR_EULA_COPYRIGHT");
    for (const auto& row : rows) {
        // Asserted because reading a missing key from a const JSON object is undefined.
        ASSERT_TRUE(browser.contains(row.identifier)) << row.identifier;
        EXPECT_EQ(browser[row.identifier].get<std::string>(), row.text) << row.identifier;
        EXPECT_EQ(VWDCML_PRIVATE::LookupCLIString(row.identifier), row.text) << row.identifier;
    }
}

} // namespace
} // namespace CliTest
