// Registry writes into the store and change notifications of its keys.
#include "common/Log.h"
#include "common/OutputStreamToBuffer.h"
#include "platform/DeviceIo.h"
#include "platform/Events.h"
#include "platform/Registry.h"
#include "platform/RegistryStore.h"
#include "platform/WinErrors.h"
#include "platform/tests/RegistryChangeProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace win;

constexpr const char* kProductKey = "Software\\Quorvane-Stellan\\QSN Volume Warden";

class RegistryWrites : public testing::Test {
protected:
    void SetUp() override
    {
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary != nullptr ? temporary : "/tmp") + "/vw-registry-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        ::setenv("VW_CONFIG_DIR", (directory_ + "/config").c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("VW_CONFIG_DIR");
        std::filesystem::remove_all(directory_);
    }

    std::string StoreText()
    {
        std::ifstream file(RegistryStorePath());
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    static void SetDword(const char* path, const char* name, DWORD number)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), 0);
        const BYTE bytes[4] = {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8),
                               static_cast<BYTE>(number >> 16), static_cast<BYTE>(number >> 24)};
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, bytes, sizeof bytes), 0);
        RegCloseKey(key);
    }

    // What the settings store says on standard error when a read meets it
    // first and a write follows.
    static std::string SaidByAReadThenAWrite()
    {
        testing::internal::CaptureStderr();
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_READ, &key) == 0)
            RegCloseKey(key);
        SetDword(kProductKey, "CurrentMode", 2);
        return testing::internal::GetCapturedStderr();
    }

    std::string directory_;
};

TEST_F(RegistryWrites, CreatedKeysAndSetValuesReadBackWithTheirKinds)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &key, &disposition),
              0);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    const char text[] = "/opt/vw/arvoresponder";
    EXPECT_EQ(
        RegSetValueExA(key, "EventMessageFile", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), 0);
    EXPECT_EQ(RegSetValueExA(key, "Label", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3), 0);
    const BYTE seven[4] = {7, 0, 0, 0};
    EXPECT_EQ(RegSetValueExA(key, "TypesSupported", 0, REG_DWORD, seven, 4), 0);
    // A number of the wrong size changes nothing; a kind without a form of
    // its own, and a text with bytes after its end, keep their bytes.
    EXPECT_EQ(RegSetValueExA(key, "Short", 0, REG_DWORD, seven, 2), static_cast<LSTATUS>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(RegSetValueExA(key, "Nothing", 0, REG_NONE, seven, 4), 0);
    const BYTE cut[4] = {'A', 0, 'B', 0xFF};
    EXPECT_EQ(RegSetValueExA(key, "Cut", 0, REG_EXPAND_SZ, cut, sizeof cut), 0);
    const BYTE blob[3] = {0x00, 0xAB, 0x10};
    EXPECT_EQ(RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, sizeof blob), 0);
    EXPECT_EQ(RegCloseKey(key), 0);

    // Opened again in another case, the key exists and keeps its values.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\quorvane-stellan\\QSN Volume Warden", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, &disposition),
              0);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    const BYTE nine[4] = {9, 0, 0, 0};
    EXPECT_EQ(RegSetValueExA(key, "typessupported", 0, REG_DWORD, nine, 4), 0);

    DWORD type = 0;
    char buffer[64] = {};
    DWORD length = sizeof buffer;
    ASSERT_EQ(RegQueryValueExA(key, "EventMessageFile", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &length), 0);
    EXPECT_EQ(type, REG_EXPAND_SZ);
    EXPECT_STREQ(buffer, text);
    DWORD number = 0;
    length = sizeof number;
    ASSERT_EQ(RegQueryValueExA(key, "TypesSupported", nullptr, &type, reinterpret_cast<BYTE*>(&number), &length), 0);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(number, 9u);
    BYTE bytes[8] = {};
    length = sizeof bytes;
    ASSERT_EQ(RegQueryValueExA(key, "Blob", nullptr, &type, bytes, &length), 0);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + length), (std::vector<BYTE>{0x00, 0xAB, 0x10}));
    const struct {
        const char* name;
        DWORD type;
        std::vector<BYTE> bytes;
    } kept[] = {{"Nothing", REG_NONE, {7, 0, 0, 0}}, {"Cut", REG_EXPAND_SZ, {'A', 0, 'B', 0xFF}}};
    for (const auto& value : kept) {
        length = sizeof bytes;
        ASSERT_EQ(RegQueryValueExA(key, value.name, nullptr, &type, bytes, &length), 0) << value.name;
        EXPECT_EQ(type, value.type) << value.name;
        EXPECT_EQ(std::vector<BYTE>(bytes, bytes + length), value.bytes) << value.name;
    }
    EXPECT_EQ(RegCloseKey(key), 0);

    // One key, the value names as first given, the expandable text in a form of its own.
    const std::string store = StoreText();
    EXPECT_NE(store.find("\"HKEY_LOCAL_MACHINE\\\\Software\\\\Quorvane-Stellan\\\\QSN Volume Warden\""),
              std::string::npos)
        << store;
    EXPECT_EQ(store.find("SOFTWARE"), std::string::npos) << store;
    EXPECT_NE(store.find("\"TypesSupported\": 9"), std::string::npos) << store;
    EXPECT_NE(store.find("\"EventMessageFile\": {\n      \"expand\": \"/opt/vw/arvoresponder\""), std::string::npos)
        << store;
    EXPECT_NE(store.find("\"Blob\": {\n      \"binary\": \"00AB10\""), std::string::npos) << store;
    EXPECT_NE(store.find("\"Cut\": {\n      \"binary\": \"410042FF\",\n      \"type\": 2"), std::string::npos)
        << store;
}

// Binary values written by hand: hexadecimal digits of either case; a text
// that is no bytes is left out as other values of unknown kinds are, and
// the rest of the store reads as before.
TEST_F(RegistryWrites, BinaryValuesOfAStoreFileAreReadFromTheirHexadecimalText)
{
    std::filesystem::create_directories(directory_ + "/config");
    std::ofstream(RegistryStorePath()) << R"({"HKEY_LOCAL_MACHINE\\Software\\QSN": {)"
                                          R"("Mask": {"binary": "0aFf"}, "Empty": {"binary": ""},)"
                                          R"("Odd": {"binary": "0a1"}, "NotHex": {"binary": "zz"}, "Label": "kept"}})";
    const auto key = ReadRegistryStore(RegistryStorePath()).Find(HKEY_LOCAL_MACHINE, "Software\\QSN");
    ASSERT_TRUE(key);
    ASSERT_EQ(key->values.count("Mask"), 1u);
    EXPECT_EQ(key->values.at("Mask").type, REG_BINARY);
    EXPECT_EQ(key->values.at("Mask").bytes, (std::vector<std::uint8_t>{0x0A, 0xFF}));
    ASSERT_EQ(key->values.count("Empty"), 1u);
    EXPECT_TRUE(key->values.at("Empty").bytes.empty());
    EXPECT_EQ(key->values.count("Odd"), 0u);
    EXPECT_EQ(key->values.count("NotHex"), 0u);
    EXPECT_EQ(key->values.at("Label").strings, (std::vector<std::string>{"kept"}));
}

// A damaged store is said once, kept beside under another name, and the
// settings start again from their defaults: a read sees none of its keys, a
// write makes a fresh store, and a second damaged store does not overwrite
// the first one kept.
TEST_F(RegistryWrites, ADamagedStoreIsSaidOnceAndKeptBesideWhileTheSettingsStartAfresh)
{
    const std::string config = directory_ + "/config";
    std::filesystem::create_directories(config);
    std::ofstream(RegistryStorePath()) << "{\"HKEY_LOCAL_MACHINE\\\\Software\": {\"cut off";

    const std::string said = SaidByAReadThenAWrite();

    EXPECT_EQ(said, "volumewarden: the settings file " + RegistryStorePath() + " cannot be read; it is kept as " +
                        RegistryStorePath() + ".damaged and the settings start from their defaults\n");
    std::ifstream kept(RegistryStorePath() + ".damaged");
    std::ostringstream keptText;
    keptText << kept.rdbuf();
    EXPECT_EQ(keptText.str(), "{\"HKEY_LOCAL_MACHINE\\\\Software\": {\"cut off");
    EXPECT_NE(StoreText().find("\"CurrentMode\": 2"), std::string::npos) << StoreText();

    std::ofstream(RegistryStorePath()) << "[]";
    SetDword(kProductKey, "CurrentMode", 3);
    EXPECT_TRUE(std::filesystem::exists(RegistryStorePath() + ".damaged-2"));
    EXPECT_TRUE(std::filesystem::exists(RegistryStorePath() + ".damaged"));
    EXPECT_NE(StoreText().find("\"CurrentMode\": 3"), std::string::npos) << StoreText();
}

// Whatever stands at the store's name that is no regular file is set aside
// as a damaged store is, never read: a folder would throw, a FIFO would
// wait for a writer. The line waits for a log that the program starts only
// after it read its settings.
TEST_F(RegistryWrites, AStoreThatIsNoFileIsSetAsideWithoutWaitingAndTheLogGetsTheLine)
{
    const std::string config = directory_ + "/config";
    const struct {
        const char* kind;
        std::function<void(const std::string&)> make;
        bool (*isKept)(const std::filesystem::path&);
    } cases[] = {
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         [](const std::filesystem::path& p) { return std::filesystem::is_directory(std::filesystem::symlink_status(p)); }},
        {"FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         [](const std::filesystem::path& p) { return std::filesystem::is_fifo(std::filesystem::symlink_status(p)); }},
        {"symbolic link",
         [&](const std::string& path) {
             std::ofstream(config + "/elsewhere.json") << "{}";
             std::filesystem::create_symlink(config + "/elsewhere.json", path);
         },
         [](const std::filesystem::path& p) { return std::filesystem::is_symlink(std::filesystem::symlink_status(p)); }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(config);
        std::filesystem::create_directories(config);
        c.make(RegistryStorePath());
        Common::ResetLoggingForTests();

        const std::string said = SaidByAReadThenAWrite();
        const std::string line = "the settings file " + RegistryStorePath() + " cannot be read; it is kept as " +
                                 RegistryStorePath() + ".damaged and the settings start from their defaults";
        EXPECT_EQ(said, "volumewarden: " + line + "\n") << c.kind;
        EXPECT_TRUE(c.isKept(RegistryStorePath() + ".damaged")) << c.kind;
        EXPECT_NE(StoreText().find("\"CurrentMode\": 2"), std::string::npos) << c.kind;

        Common::shared_ptr<Common::OutputStreamToBuffer> log(new Common::OutputStreamToBuffer);
        Common::AddLogSink(Common::LogLevel::VerboseFileMask, Common::shared_ptr<Common::OutputStream>(log));
        EXPECT_NE(log->GetText().find("] " + line + "\n"), std::string::npos) << c.kind << ": " << log->GetText();
        Common::ResetLoggingForTests();
    }
}

TEST_F(RegistryWrites, ANotificationSignalsOnceForAChangeUnderTheKeyByAnyProcess)
{
    SetDword(kProductKey, "CurrentMode", 0);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_NOTIFY, &key), 0);
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    const DWORD filter = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;

    // A value set elsewhere in the store is no change of this key.
    ASSERT_EQ(RegNotifyChangeKeyValue(key, TRUE, filter, event, TRUE), 0);
    RegistryTest::SetDwordInOtherProcess("Software\\Elsewhere", "Other", 1);
    EXPECT_EQ(WaitForSingleObject(event, 1500), WAIT_TIMEOUT);

    // A value set under the key by another process.
    RegistryTest::SetDwordInOtherProcess(kProductKey, "CurrentMode", 1);
    EXPECT_EQ(WaitForSingleObject(event, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(ResetEvent(event), TRUE);
    // The notification was used up: a further change needs a new request.
    RegistryTest::SetDwordInOtherProcess(kProductKey, "CurrentMode", 2);
    EXPECT_EQ(WaitForSingleObject(event, 1500), WAIT_TIMEOUT);

    // A subkey created below it, by another process.
    ASSERT_EQ(RegNotifyChangeKeyValue(key, TRUE, filter, event, TRUE), 0);
    RegistryTest::ChangeInOtherProcess(std::string(kProductKey) + "\\Sub");
    EXPECT_EQ(WaitForSingleObject(event, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(ResetEvent(event), TRUE);

    // Closing the key ends a pending request by signalling it.
    ASSERT_EQ(RegNotifyChangeKeyValue(key, TRUE, filter, event, TRUE), 0);
    EXPECT_EQ(RegCloseKey(key), 0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(CloseHandle(event), TRUE);
}

} // namespace
