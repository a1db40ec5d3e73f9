// The desktop program's language, start URL and redirect page.
#include "programs/arvo/DesktopHost.h"
#include "programs/arvo/ServerTokenFile.h"

#include "platform/Machine.h"
#include "platform/RegistryStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for the scope.
class ScopedVariable {
public:
    // The old value is copied into a string, because the setenv below may overwrite the memory
    // that getenv points to.
    ScopedVariable(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // A variable that did not exist before is removed again instead of being left empty.
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* name_;
    // No value means the variable was not set, which differs from being set to an empty text.
    std::optional<std::string> old_;
};

TEST(DesktopLanguage, OptionThenRegistryThenLocale)
{
    // The empty machine is in place for the whole test.
    win::ScopedMachine machine(std::make_unique<win::EmptyMachine>());
    const fs::path config = fs::temp_directory_path() / ("arvo-language-" + std::to_string(::getpid()));
    ScopedVariable configDirectory("VW_CONFIG_DIR", config.c_str());
    const std::string store = win::RegistryStorePath();
    fs::create_directories(fs::path(store).parent_path());
    struct Case {
        const char* option;
        // The text is pasted into the JSON as it stands: 4 becomes a number, while "4" with its
        // quotes becomes a JSON string.
        const char* index;  // PreferredLanguageIndex; null: no value
        const char* lcAll;
        const char* lang;
        const char* language;
    } cases[] = {
        {"xx", "4", nullptr, "de_DE.UTF-8", "xx"},
        {"", "4", nullptr, "de_DE.UTF-8", "fr"},
        {"", "6", nullptr, nullptr, "ja"},
        {"", "9", nullptr, "de_DE.UTF-8", "de"},
        {"", nullptr, nullptr, "nl_NL.UTF-8", "en"},
        {"", "0", "zh_CN.UTF-8", "de_DE.UTF-8", "zh"},
        {"", "\"4\"", nullptr, "it_IT", "it"},  // a text is no index
        {"", nullptr, nullptr, "C", "en"},
        {"", nullptr, nullptr, nullptr, "en"},
    };
    // The rows go down the order of precedence. The option xx wins over index 4; without an option
    // index 4 gives fr; index 9 gives no language, so de_DE.UTF-8 decides and gives de;
    // nl_NL.UTF-8 matches nothing on offer and ends at en. In the row with index 0, LC_ALL wins
    // over LANG.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + (c.index ? c.index : "-") + " " + (c.lang ? c.lang : "-"));
        // The stream is a temporary, so the file is truncated, written and closed by the end of
        // this statement, before ChooseLanguage runs. A null index leaves an empty object under
        // the key.
        std::ofstream(store) << "{\"HKEY_LOCAL_MACHINE\\\\Software\\\\Quorvane-Stellan\\\\QSN Volume Warden\": {"
                             << (c.index ? std::string("\"PreferredLanguageIndex\": ") + c.index : "") << "}}";
        ScopedVariable all("LC_ALL", c.lcAll);
        // Cleared for each row, so that a value from the tester's own environment cannot decide
        // the result.
        ScopedVariable messages("LC_MESSAGES", nullptr);
        ScopedVariable lang("LANG", c.lang);
        EXPECT_EQ(ArvoHost::ChooseLanguage(c.option), c.language);
    }
    fs::remove_all(config);
}

TEST(DesktopStartUrl, OnlyJapaneseGoesIntoTheUrl)
{
    EXPECT_EQ(ArvoHost::BuildStartUrl("127.0.0.1:5000", "ja", "T0k"),
              "http://127.0.0.1:5000/arvo.htm?WLA=1&lang=ja&token=T0k");
    EXPECT_EQ(ArvoHost::BuildStartUrl("127.0.0.1:5000", "fr", "T0k"), "http://127.0.0.1:5000/arvo.htm?WLA=1&token=T0k");
}

TEST(DesktopRedirectPage, PrivateUntilRemoved)
{
    const std::string page = ArvoHost::WriteRedirectPage("http://127.0.0.1:1/arvo.htm?WLA=1&token=abc");
    ASSERT_FALSE(page.empty());
    // The mask drops the set-id and sticky bits, leaving the plain mode to compare: 0600 for the
    // page and 0700 for its folder.
    EXPECT_EQ(fs::status(page).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(fs::path(page).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    std::stringstream text;
    text << std::ifstream(page).rdbuf();
    // The ampersand must be escaped inside the attribute. The closing quote in the searched text
    // shows that the address ends right after the token.
    EXPECT_NE(text.str().find("url=http://127.0.0.1:1/arvo.htm?WLA=1&amp;token=abc\""), std::string::npos);
    ArvoHost::RemoveRedirectPage(page);
    EXPECT_FALSE(fs::exists(fs::path(page).parent_path()));
}

// The token is left only in a lock folder that nobody else can change: in
// one they could, another user could read the file or put one of theirs in
// its place.
TEST(ServerTokenFile, IsWrittenOnlyIntoAFolderOfThisUser)
{
    const fs::path folder = fs::temp_directory_path() / ("arvo-token-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left.
    fs::remove_all(folder);
    fs::create_directories(folder);
    ScopedVariable lockFolder("VW_LOCK_DIR", folder.c_str());
    const std::string token(64, 't');

    // Set explicitly, because the mode create_directories gives depends on the umask.
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_TRUE(ArvoHost::WriteServerTokenFile("4242", token));
    EXPECT_EQ(ArvoHost::ReadServerToken(ArvoHost::ServerTokenFilePath("4242")), token);
    ArvoHost::RemoveServerTokenFile("4242");

    // Mode 0777 lets others change the folder. The first file was removed above, so the existence
    // check below can only see one left by the refused write.
    fs::permissions(folder, fs::perms::all);
    EXPECT_FALSE(ArvoHost::WriteServerTokenFile("4242", token));
    EXPECT_FALSE(fs::exists(folder / "arvo-4242.token"));
    fs::remove_all(folder);
}

} // namespace
