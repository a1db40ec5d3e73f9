#pragma once
// The display-string tables that map the browser's string keys to texts in
// the user's language. The base table holds the English texts overlaid by
// the maker's; the active table is the base overlaid by the language's
// versioned file and the optional updates file given to Initialize. The
// files lie in the "strings" folder beside the web root.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace Common {
class OutputStream;
}

namespace VWDCLIENT_PRIVATE {

struct DisplayString {
    // The version of a versioned line; never shown.
    std::uint16_t version = 0;
    std::string text;
    bool operator==(const DisplayString&) const = default;
};
// Keys in byte order, a prefix before every longer key that begins with it.
using DisplayStringTable = std::map<std::string, DisplayString>;

// Empties both tables, then reads the base file and the maker overlay.
void LoadBaseStringTable();
// The active table becomes a copy of the base table.
void ResetActiveStringTable();
// The table to answer for the language. `last` is the caller's record of the
// language it last had the active table built for: a different language
// rebuilds it; an empty base table is loaded first, and both callers'
// records start again.
const DisplayStringTable& GetActiveStringTable(const std::string& language, std::string& last);
// After the browser's exit: the next answer reloads every file.
void EmptyBaseStringTable();
// The last-language records of the two answering paths: the RPC method and
// the "StringMap_" file request.
std::string& LastRpcStringMapLanguage();
std::string& LastFileStringMapLanguage();
// The parent of the web root followed by "/strings".
std::string StringsFolder();
const DisplayStringTable& BaseStringTable();
// Tests: both tables and both records empty.
void ResetDisplayStringsForTests();

} // namespace VWDCLIENT_PRIVATE

namespace VWDCOMMON {

// Reads a string file: UTF-8 (an optional byte-order mark), one JSON member a
// line, plain ("KEY":"text") or versioned ("KEY":[3,"text"]).
class JSONFileHandler {
public:
    JSONFileHandler() = default;
    virtual ~JSONFileHandler();
    JSONFileHandler(const JSONFileHandler&) = delete;
    JSONFileHandler& operator=(const JSONFileHandler&) = delete;

    // Closes any file held first. A file that cannot be opened is reported
    // on standard error.
    bool Open(const std::string& path);
    // Reads to the end. A key the table has gets the line's entry; a new key
    // is added only with addNew. True when at least one line was read.
    virtual bool Transfer(VWDCLIENT_PRIVATE::DisplayStringTable& table, bool addNew);
    // False when the line has no ":". `number` is empty for a plain line.
    static bool ParseLine(const std::string& line, std::string& key, std::string& text, std::string& number);
    // The "StringMap_" file body: byte-order mark, one "key":"text" line per
    // entry in key order, commas between them. Answers true.
    static bool WriteTable(const VWDCLIENT_PRIVATE::DisplayStringTable& table, Common::OutputStream& output);

private:
    std::FILE* file_ = nullptr;
};

// Reads the updates file: "KEY","text" a line in the language's code page.
class CSVFileHandler {
public:
    CSVFileHandler() = default;
    virtual ~CSVFileHandler();
    CSVFileHandler(const CSVFileHandler&) = delete;
    CSVFileHandler& operator=(const CSVFileHandler&) = delete;

    // Opens the updates-file path of the settings.
    bool Open(unsigned codePage);
    bool OpenPath(const std::string& path, unsigned codePage);
    // A key the table has gets (0, text), a new key (1, text). True when at
    // least one line was read.
    virtual bool Transfer(VWDCLIENT_PRIVATE::DisplayStringTable& table);

private:
    std::FILE* file_ = nullptr;
    unsigned codePage_ = 1252;
};

// Between the first and the last double quote; the whole text when it has
// fewer than two.
std::string StripQuotes(const std::string& text);
// Backslash, double quote, CR, LF and tab as their backslash escapes.
std::string JsonEscape(const std::string& text);
// The five escapes of JsonEscape back, read once from left to right; any
// other backslash pair stays as it is.
std::string JsonUnescape(const std::string& text);
// The code page of a language's updates file: 932 "ja", 936 "zh", else 1252.
unsigned CodePageOfLanguage(const std::string& language);

} // namespace VWDCOMMON
