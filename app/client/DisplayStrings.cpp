#include "app/client/DisplayStrings.h"

#include "app/client/ClientSettings.h"
#include "app/client/PathHelpers.h"
#include "common/OutputStream.h"
#include "common/TextConversion.h"
#include "platform/TextConversion.h"

#include <cerrno>
#include <vector>

namespace VWDCLIENT_PRIVATE {

namespace {

DisplayStringTable& Base()
{
    static auto* table = new DisplayStringTable;
    return *table;
}

DisplayStringTable& Active()
{
    static auto* table = new DisplayStringTable;
    return *table;
}

const char kSentinelKey[] = "STR_LAST_STRING_SENTINEL";

std::string MakerFolderPath()
{
    return StringsFolder() + "/" + Settings().makerFolder;
}

} // namespace

std::string StringsFolder()
{
    return ParentDirectory(Settings().webRoot) + "/strings";
}

void LoadBaseStringTable()
{
    Base().clear();
    Active().clear();
    VWDCOMMON::JSONFileHandler handler;
    if (handler.Open(StringsFolder() + "/base/" + Settings().stringMapFileName))
        handler.Transfer(Base(), true);
    if (handler.Open(MakerFolderPath() + "/" + Settings().stringMapFileName))
        handler.Transfer(Base(), true);
}

void ResetActiveStringTable()
{
    Active() = Base();
}

const DisplayStringTable& GetActiveStringTable(const std::string& language, std::string& last)
{
    if (Base().empty()) {
        LoadBaseStringTable();
        last.clear();
        LastRpcStringMapLanguage().clear();
        LastFileStringMapLanguage().clear();
    }
    if (language != last) {
        ResetActiveStringTable();
        VWDCOMMON::JSONFileHandler handler;
        if (handler.Open(MakerFolderPath() + "/StringMap_" + language + "_versioned.json")) {
            // English is the base itself: its versioned file changes nothing.
            if (language != "en")
                handler.Transfer(Active(), false);
            if (!Settings().updatesFile.empty()) {
                VWDCOMMON::CSVFileHandler updates;
                if (updates.Open(VWDCOMMON::CodePageOfLanguage(language)))
                    updates.Transfer(Active());
            }
        }
        last = language;
    }
    return Active();
}

void EmptyBaseStringTable()
{
    Base().clear();
}

std::string& LastRpcStringMapLanguage()
{
    static auto* last = new std::string;
    return *last;
}

std::string& LastFileStringMapLanguage()
{
    static auto* last = new std::string;
    return *last;
}

const DisplayStringTable& BaseStringTable()
{
    return Base();
}

void ResetDisplayStringsForTests()
{
    Base().clear();
    Active().clear();
    LastRpcStringMapLanguage().clear();
    LastFileStringMapLanguage().clear();
}

} // namespace VWDCLIENT_PRIVATE

namespace VWDCOMMON {

namespace {

using VWDCLIENT_PRIVATE::DisplayString;
using VWDCLIENT_PRIVATE::DisplayStringTable;

std::FILE* OpenForReading(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        std::fprintf(stderr, "Error opening file. Code: %d\n", errno);
    return file;
}

// One line with its line end as the reading text mode gives it: CR LF
// becomes LF. False at the end of the file.
bool ReadLine(std::FILE* file, std::string& line)
{
    line.clear();
    int c;
    while ((c = std::fgetc(file)) != EOF) {
        line.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    if (line.empty())
        return false;
    if (line.size() >= 2 && line[line.size() - 1] == '\n' && line[line.size() - 2] == '\r')
        line.erase(line.size() - 2, 1);
    return true;
}

// Lines this short hold at most a brace and its line end.
constexpr std::size_t kShortestEntryLine = 3;

std::string CodePageToUtf8(const std::string& text, unsigned codePage)
{
    if (text.empty())
        return text;
    const int length = static_cast<int>(text.size());
    const int wideSize = win::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    if (wideSize <= 0)
        return std::string();
    std::vector<win::WCHAR> wide(static_cast<std::size_t>(wideSize));
    win::MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), wideSize);
    const int size = win::WideCharToMultiByte(win::CP_UTF8, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::string result(static_cast<std::size_t>(size), '\0');
    win::WideCharToMultiByte(win::CP_UTF8, 0, wide.data(), wideSize, result.data(), size, nullptr, nullptr);
    return result;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

JSONFileHandler::~JSONFileHandler()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

bool JSONFileHandler::Open(const std::string& path)
{
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = OpenForReading(path);
    return file_ != nullptr;
}

bool JSONFileHandler::Transfer(DisplayStringTable& table, bool addNew)
{
    if (file_ == nullptr)
        return false;
    bool read = false;
    bool first = true;
    std::string line;
    while (ReadLine(file_, line)) {
        read = true;
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        first = false;
        std::string key, text, number;
        if (line.size() < kShortestEntryLine || !ParseLine(line, key, text, number) || key == kSentinelKey)
            continue;
        const DisplayString entry{static_cast<std::uint16_t>(Common::DecimalTextToInt(number)), text};
        auto found = table.find(key);
        if (found != table.end())
            found->second = entry;
        else if (addNew)
            table.emplace(key, entry);
    }
    return read;
}

bool JSONFileHandler::ParseLine(const std::string& line, std::string& key, std::string& text, std::string& number)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos)
        return false;
    key = StripQuotes(line.substr(0, colon));
    const std::string rest = line.substr(colon + 1);
    number.clear();
    const std::size_t open = rest.find('[');
    const std::size_t close = rest.rfind(']');
    const std::size_t comma = open == std::string::npos ? std::string::npos : rest.find(',', open);
    if (open != std::string::npos && close != std::string::npos && close > open && comma < close) {
        number = rest.substr(open + 1, comma - open - 1);
        text = JsonUnescape(StripQuotes(rest.substr(comma + 1, close - comma - 1)));
    } else {
        text = JsonUnescape(StripQuotes(rest));
    }
    return true;
}

bool JSONFileHandler::WriteTable(const DisplayStringTable& table, Common::OutputStream& output)
{
    output << "\xEF\xBB\xBF"
           << "{\n";
    std::size_t left = table.size();
    for (const auto& [key, entry] : table) {
        --left;
        output << "\"" << key << "\":\"" << JsonEscape(entry.text) << (left > 0 ? "\",\n" : "\"\n");
    }
    output << "}\n";
    return true;
}

CSVFileHandler::~CSVFileHandler()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

bool CSVFileHandler::Open(unsigned codePage)
{
    return OpenPath(VWDCLIENT_PRIVATE::Settings().updatesFile, codePage);
}

bool CSVFileHandler::OpenPath(const std::string& path, unsigned codePage)
{
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = OpenForReading(path);
    codePage_ = codePage;
    return file_ != nullptr;
}

bool CSVFileHandler::Transfer(DisplayStringTable& table)
{
    if (file_ == nullptr)
        return false;
    bool read = false;
    std::string line;
    while (ReadLine(file_, line)) {
        read = true;
        if (line.size() < kShortestEntryLine)
            continue;
        const std::size_t comma = line.find(',');
        const std::size_t end = line.back() == '\n' ? line.size() - 1 : line.size();
        if (comma == std::string::npos || comma == 0 || comma + 1 >= end)
            continue;
        const std::string key = StripQuotes(line.substr(0, comma));
        std::string value = StripQuotes(line.substr(comma + 1));
        if (!value.empty() && value.back() == '\n')
            value.pop_back();
        if (key.empty() || value.empty())
            continue;
        const std::string utf8Key = CodePageToUtf8(key, codePage_);
        // Converted before unescaping: in code page 932 a backslash byte can
        // be the second byte of a character.
        const std::string text = JsonUnescape(CodePageToUtf8(value, codePage_));
        auto found = table.find(utf8Key);
        if (found != table.end())
            found->second = DisplayString{0, text};
        else
            table.emplace(utf8Key, DisplayString{1, text});
    }
    return read;
}

std::string StripQuotes(const std::string& text)
{
    const std::size_t first = text.find('"');
    const std::size_t last = text.rfind('"');
    if (first == std::string::npos || first == last)
        return text;
    return text.substr(first + 1, last - first - 1);
}

std::string JsonEscape(const std::string& text)
{
    std::string result = text;
    ReplaceAll(result, "\\", "\\\\");
    ReplaceAll(result, "\"", "\\\"");
    ReplaceAll(result, "\r", "\\r");
    ReplaceAll(result, "\n", "\\n");
    ReplaceAll(result, "\t", "\\t");
    return result;
}

std::string JsonUnescape(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            result.push_back(text[i]);
            continue;
        }
        const char next = text[i + 1];
        const char* replacement = next == '\\'  ? "\\"
                                  : next == '"' ? "\""
                                  : next == 'r' ? "\r"
                                  : next == 'n' ? "\n"
                                  : next == 't' ? "\t"
                                                : nullptr;
        if (replacement != nullptr)
            result += replacement;
        else
            result.append(text, i, 2);
        ++i;
    }
    return result;
}

unsigned CodePageOfLanguage(const std::string& language)
{
    if (language == "ja")
        return 932;
    if (language == "zh")
        return 936;
    return 1252;
}

} // namespace VWDCOMMON
