// Every display-string key the program can send to the browser must have a
// real English text in the base table: a missing key shows as itself, and a
// text that only repeats the key's words ("Delete logical drive question")
// tells the user nothing more. The keys are found by scanning the sources for
// quoted literals of the key families, so a key added to the code without a
// text fails here.
#include "app/client/DisplayStrings.h"
#include "app/webui/tests/OPLFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kFamilies[] = {"STR_", "ATTR_NAME_", "ATTR_VALUE_", "OPERATION_", "ICON_", "HELP_"};

// Words that name the kind of a message rather than say it: a text equal to
// the rest of the key after one of them is still only the key.
const std::map<std::string, std::vector<std::string>> kKindWords = {
    {"STR_", {"WARNING", "WARN", "ERROR", "ERR", "MSG", "NOTE", "SIDENOTE", "INFO"}},
    {"ATTR_VALUE_", {"UNAVAILABLE_REASON", "OPERATION_FAILURE_REASON"}},
};

struct KeptKeys {
    const char* reason;
    std::vector<std::string> keys;
};

// Keys whose own words are their text, each kept on purpose.
const KeptKeys kKept[] = {
    {"a section heading or row label that names what it shows",
     {"STR_ARRAY_DETAILS",
      "STR_CACHING_SETTINGS",
      "STR_CONTROLLER_CACHE_DETAILS",
      "STR_CONTROLLER_CONFIGURATION",
      "STR_CONTROLLER_PORT",
      "STR_CONTROLLER_STATUS",
      "STR_DEVICE_PATH",
      "STR_ENCRYPTION_LOGIN",
      "STR_ENCRYPTION_MANAGER",
      "STR_ENCRYPTION_OVERVIEW",
      "STR_ENCRYPTION_SETTINGS",
      "STR_ENCRYPTION_UTILITIES",
      "STR_FAILED_DRIVES",
      "STR_INTERNAL_DRIVE_CAGE",
      "STR_LOCATION_FORMAT",
      "STR_LOGICAL_DRIVES",
      "STR_LOGICAL_DRIVE_DETAILS",
      "STR_LOGICAL_DRIVE_NUMBER",
      "STR_LOGICAL_VIEW",
      "STR_MIRROR_GROUPS",
      "STR_NEGOTIATED_PCIE_DATA_RATE",
      "STR_NOT_APPLICABLE",
      "STR_NOT_SET",
      "STR_PARITY_GROUPS",
      "STR_PCI_ADDRESS",
      "STR_PHYSICAL_DRIVES",
      "STR_PHYSICAL_DRIVE_DETAILS",
      "STR_PHYSICAL_VIEW",
      "STR_PORT_DETAILS",
      "STR_RAID_STACK_VERSION",
      "STR_SANITIZE_ERASE",
      "STR_SAVE_SETTINGS",
      "STR_SPARE_DRIVES",
      "STR_STATUS_MESSAGES",
      "STR_STORAGE_ENCLOSURES",
      "STR_STORAGE_ENCLOSURE_DETAILS",
      "STR_SURFACE_SCAN_DELAY",
      "STR_TAPE_DEVICES",
      "STR_TAPE_DRIVE",
      "STR_TEMPERATURE_SENSORS",
      "STR_UNASSIGNED_DRIVES",
      "STR_USER_PASSWORD"}},
    {"a RAID level is called by its number",
     {"ATTR_VALUE_RAID_0", "ATTR_VALUE_RAID_1", "ATTR_VALUE_RAID_10", "ATTR_VALUE_RAID_10KTW", "ATTR_VALUE_RAID_1E",
      "ATTR_VALUE_RAID_1KTW", "ATTR_VALUE_RAID_4", "ATTR_VALUE_RAID_5", "ATTR_VALUE_RAID_50", "ATTR_VALUE_RAID_51",
      "ATTR_VALUE_RAID_6", "ATTR_VALUE_RAID_60", "ATTR_VALUE_RAID_61"}},
    {"the table's last line, read to see that the file was read whole; never shown", {"STR_LAST_STRING_SENTINEL"}},
};

// Drawn by the page itself (a line break), so the table needs no text.
const std::set<std::string> kDrawnByThePage = {"STR_BREAK"};

std::string Source(const std::string& relative)
{
    return WebUiTest::SourcePath(relative);
}

// Short forms in key names and the words a text spelled out for them
// without saying more ("CONFIG_MAX_PDRIVES" read as "configuration maximum
// physical drives").
const std::map<std::string, std::vector<std::string>> kShortForms = {
    {"config", {"configuration"}},
    {"max", {"maximum"}},
    {"min", {"minimum"}},
    {"info", {"information"}},
    {"pdrive", {"physical", "drive"}},
    {"pdrives", {"physical", "drives"}},
    {"pd", {"physical", "drive"}},
    {"ldrive", {"logical", "drive"}},
    {"ldrives", {"logical", "drives"}},
    {"ld", {"logical", "drive"}},
    {"npg", {"parity", "groups"}},
    {"vols", {"volumes"}},
};

// The lower-case words of a key or a text, split at anything that is not a
// letter or a digit, short forms spelled out.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    auto add = [&words](const std::string& word) {
        const auto spelled = kShortForms.find(word);
        if (spelled == kShortForms.end())
            words.push_back(word);
        else
            words.insert(words.end(), spelled->second.begin(), spelled->second.end());
    };
    std::string word;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            word += static_cast<char>(std::tolower(u));
        } else if (!word.empty()) {
            add(word);
            word.clear();
        }
    }
    if (!word.empty())
        add(word);
    return words;
}

std::string FamilyOf(const std::string& key)
{
    for (const char* family : kFamilies)
        if (key.rfind(family, 0) == 0)
            return family;
    return {};
}

// True when the text says no more than the key: its words are the whole
// key's, or those after the family, or those after a kind word. Attribute
// names are row labels named after what they hold, and a one-word key can
// only be its word, so neither counts.
bool OnlyTheKeysWords(const std::string& key, const std::string& text)
{
    const std::vector<std::string> words = Words(text);
    if (words == Words(key))
        return true;
    const std::string family = FamilyOf(key);
    if (family.empty() || family == "ATTR_NAME_")
        return false;
    const std::string rest = key.substr(family.size());
    if (rest.find('_') == std::string::npos)
        return false;
    if (words == Words(rest))
        return true;
    const auto kinds = kKindWords.find(family);
    if (kinds == kKindWords.end())
        return false;
    for (const std::string& kind : kinds->second)
        if (rest.rfind(kind + "_", 0) == 0 && words == Words(rest.substr(kind.size() + 1)))
            return true;
    return false;
}

bool IsTestFolder(const fs::path& path)
{
    for (const auto& part : path)
        if (part == "tests" || part == "test")
            return true;
    return false;
}

// Quoted literals of the key families in one file, whole ("KEY") or as the
// head of a text with arguments ("KEY|", `KEY|`).
void CollectKeys(const fs::path& file, std::map<std::string, std::string>& keys)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    // Scripts build texts with arguments in template literals (`KEY|${n}`).
    const char* const quotes = "\"`";
    for (std::size_t quote = text.find_first_of(quotes); quote != std::string::npos;
         quote = text.find_first_of(quotes, quote + 1)) {
        std::size_t end = quote + 1;
        while (end < text.size() && (std::isupper(static_cast<unsigned char>(text[end])) ||
                                     std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        if (end >= text.size() || (text[end] != '"' && text[end] != '`' && text[end] != '|') || end == quote + 1)
            continue;
        const std::string key = text.substr(quote + 1, end - quote - 1);
        if (!FamilyOf(key).empty())
            keys.emplace(key, file.string());
        quote = end;
    }
}

// Every quoted key literal of the sources the browser's answers come from,
// and of the browser's own scripts. Structure names and the simulated
// machine never reach a page, and the command line prints from a table of
// its own.
std::map<std::string, std::string> KeyLiterals()
{
    std::map<std::string, std::string> keys;
    for (const char* root : {"app", "devicemodel", "common"}) {
        for (const auto& entry : fs::recursive_directory_iterator(Source(root))) {
            const fs::path& path = entry.path();
            const std::string extension = path.extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h" && extension != ".js"))
                continue;
            if (IsTestFolder(path) || path.string().find("devicemodel/structures") != std::string::npos ||
                path.string().find("app/cli/") != std::string::npos)
                continue;
            CollectKeys(path, keys);
        }
    }
    return keys;
}

// A literal that ends in "_" is the stem of keys built at run time.
bool IsStem(const std::string& key)
{
    return key.back() == '_';
}

// The keys the program can show, stems left out: what follows them is
// beyond what a scan can see.
std::map<std::string, std::string> EmittedKeys()
{
    std::map<std::string, std::string> keys = KeyLiterals();
    for (auto it = keys.begin(); it != keys.end();)
        it = IsStem(it->first) ? keys.erase(it) : std::next(it);
    return keys;
}

// The base table as the server reads it, line by line.
std::map<std::string, std::string> BaseTable()
{
    std::ifstream in(Source("app/webui/web/strings/base/StringMap_en.json"));
    std::map<std::string, std::string> table;
    std::string line;
    while (std::getline(in, line)) {
        std::string key, text, number;
        if (VWDCOMMON::JSONFileHandler::ParseLine(line, key, text, number))
            table[key] = text;
    }
    return table;
}

TEST(DisplayStringCoverage, TheKeyWordCheckTellsAKeysNameFromAText)
{
    struct Case {
        const char* key;
        const char* text;
        bool onlyWords;
    };
    const Case cases[] = {
        {"STR_WARNING_DELETE_LOGICAL_DRIVE_QUESTION", "Delete logical drive question", true},
        {"STR_WARNING_POWER_MODE_TEMPERATURE", "Power mode temperature", true},
        {"STR_LABEL_CONTROLLER_SETTINGS", "LABEL CONTROLLER SETTINGS", true},
        {"ATTR_VALUE_UNAVAILABLE_REASON_ACE_NOT_SUPPORTED", "Ace not supported", true},
        {"STR_WARNING_DELETE_LOGICAL_DRIVE_QUESTION", "Delete the logical drive? All its data will be lost.", false},
        {"STR_CANCEL", "Cancel", false},
        {"ATTR_NAME_SERIAL_NUMBER", "Serial number", false},
        {"ATTR_NAME_SERIAL_NUMBER", "ATTR NAME SERIAL NUMBER", true},
        {"STR_MSG_CONTROLLER_DISABLED_CONFIG_MAX_PDRIVES_REACHED",
         "Controller disabled configuration maximum physical drives reached", true},
        {"STR_MSG_CONTROLLER_DISABLED_CONFIG_MAX_PDRIVES_REACHED",
         "%1 is disabled: its configuration has more physical drives than it supports.", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnlyTheKeysWords(c.key, c.text), c.onlyWords) << c.key << " = " << c.text;
}

TEST(DisplayStringCoverage, EveryKeyTheProgramCanShowHasARealText)
{
    const std::map<std::string, std::string> table = BaseTable();
    ASSERT_GT(table.size(), 5000u);
    const std::map<std::string, std::string> emitted = EmittedKeys();
    ASSERT_GT(emitted.size(), 3000u) << "the source scan found too few keys: is VW_SOURCE_DIR set?";

    std::set<std::string> kept;
    for (const KeptKeys& group : kKept)
        kept.insert(group.keys.begin(), group.keys.end());

    std::vector<std::string> missing, onlyWords;
    for (const auto& [key, file] : emitted) {
        if (kDrawnByThePage.count(key) != 0)
            continue;
        const auto entry = table.find(key);
        if (entry == table.end() || entry->second.empty())
            missing.push_back(key + " (" + file + ")");
        else if (kept.count(key) == 0 && OnlyTheKeysWords(key, entry->second))
            onlyWords.push_back(key + " = " + entry->second);
    }
    auto list = [](const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += "\n  " + line;
        return text;
    };
    EXPECT_TRUE(missing.empty()) << missing.size() << " keys have no text:" << list(missing);
    EXPECT_TRUE(onlyWords.empty()) << onlyWords.size() << " texts are only their key's words:" << list(onlyWords);
}

TEST(DisplayStringCoverage, KeptKeysAreStillShownAndStillTheirOwnWords)
{
    // A kept key that the code no longer sends, or whose text was rewritten,
    // no longer needs its place on the list.
    const std::map<std::string, std::string> table = BaseTable();
    const std::map<std::string, std::string> emitted = EmittedKeys();
    for (const KeptKeys& group : kKept) {
        for (const std::string& key : group.keys) {
            EXPECT_EQ(emitted.count(key), 1u) << key << " is no longer sent";
            const auto entry = table.find(key);
            ASSERT_NE(entry, table.end()) << key;
            EXPECT_TRUE(OnlyTheKeysWords(key, entry->second)) << key << " = " << entry->second;
        }
    }
}

TEST(DisplayStringCoverage, EveryStemOfKeysBuiltAtRunTimeHasTexts)
{
    // Storage-system names are printed by the command line alone.
    const std::set<std::string> withoutPageTexts = {"ATTR_VALUE_STORAGE_SYSTEM_NAME_"};
    const std::map<std::string, std::string> table = BaseTable();
    for (const auto& [key, file] : KeyLiterals()) {
        if (!IsStem(key) || withoutPageTexts.count(key) != 0)
            continue;
        const auto next = table.lower_bound(key);
        EXPECT_TRUE(next != table.end() && next->first.rfind(key, 0) == 0) << key << " (" << file << ")";
    }
}

TEST(DisplayStringCoverage, PlaceholdersAreNumberedFromOneWithoutGaps)
{
    // The page fills "%1" ... "%9" from the arguments in order; a text that
    // skips a number drops an argument.
    for (const auto& [key, text] : BaseTable()) {
        std::set<int> numbers;
        for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1))
            if (at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9')
                numbers.insert(text[at + 1] - '0');
        if (!numbers.empty()) {
            EXPECT_EQ(*numbers.rbegin(), static_cast<int>(numbers.size())) << key << " = " << text;
        }
    }
}

} // namespace
