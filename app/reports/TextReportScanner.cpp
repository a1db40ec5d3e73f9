/*
 * Reads values back out of the plain-text report by recognising titles and fixed columns. All
 * reading goes through NextNonEmptyLine, which takes lines from SkipLine and moves position_
 * forward to size_. A method that has read one line too far puts it into pendingLine_, and the
 * next read gets it first. The section scans move to a title, and ScanDeviceItem then takes the
 * items below it one by one, reading on through a table or dump that belongs to the item.
 */
#include "app/reports/TextReportScanner.h"

#include "common/TextConversion.h"

#include <algorithm>

namespace VWDRPL_PRIVATE {

namespace {

// Both columns must agree with the layout TextReportWriter.cpp produces. A table starts at the
// value column, so 49 means a leading column 8 wide and its blank.
constexpr std::size_t kValueColumn = 40;
constexpr std::size_t kDeviceColumn = 49;
constexpr const char* kControllerTitle = ": Identify Controller";

// Unlike Common::Trim, a NUL is not white space here: it stays part of a
// name or value.
std::string ScannerTrim(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && Common::IsCSpace(text[first]))
        ++first;
    while (last > first && Common::IsCSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Columns 0 to 39 hold nothing but white space: the line continues the
// item above it.
bool HasBlankNameColumns(const std::string& line)
{
    const std::size_t end = std::min(line.size(), kValueColumn);
    return std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(end), Common::IsCSpace);
}

// The report writes lower case; upper case is read the same, anything else
// counts 0 rather than rejecting the dump.
int DumpDigitValue(char c)
{
    const int value = Common::HexDigitValue(c);
    return value < 0 ? 0 : value;
}

// Decodes the two-digit groups from column 40, at offsets 0, 3, 6 ...; a
// blank after the last group adds no group.
void DecodeHexLine(const std::string& line, std::string& buffer, std::size_t& stored)
{
    if (line.size() <= kValueColumn)
        return;
    const std::size_t n = line.size() - kValueColumn;
    // Rounded up, because the last group may lack its blank: "ab cd" has n = 5 and "ab cd " has n
    // = 6, and both give 2 groups.
    const std::size_t groups = n % 3 == 0 ? n / 3 : n / 3 + 1;
    for (std::size_t g = 0; g < groups && stored < buffer.size(); ++g) {
        const std::size_t at = kValueColumn + 3 * g;
        const char high = line[at];
        // A line that ends after one digit still gives a byte, with 0 as its low half.
        const char low = at + 1 < line.size() ? line[at + 1] : '\0';
        buffer[stored++] = static_cast<char>(DumpDigitValue(high) * 16 + DumpDigitValue(low));
    }
}

} // namespace

// The length is taken from the member text_, which is declared and so initialised before size_;
// the parameter has been moved from by then.
TextReportScanner::TextReportScanner(std::shared_ptr<const std::string> text, std::size_t size)
    : text_(std::move(text)), size_(text_ ? std::min(size, text_->size()) : 0)
{}

bool TextReportScanner::SkipLine(std::string& line)
{
    line.clear();
    const std::size_t start = position_;
    const std::string& text = *text_;
    const std::size_t end = text.find('\n', start);
    // The search runs over the whole text, so a line end at or beyond size_ counts as not found.
    if (end != std::string::npos && end < size_) {
        std::size_t stop = end;
        if (stop > start && text[stop - 1] == '\r')
            --stop;
        line.assign(text, start, stop - start);
        position_ = end + 1;
        return true;
    }
    position_ = size_;
    if (start + 1 < size_) {
        line.assign(text, start, size_ - start);
        return true;
    }
    return false;
}

bool TextReportScanner::NextNonEmptyLine(std::string& line)
{
    // An empty pendingLine_ means that nothing was handed back. This works because only lines
    // obtained here, which are not empty, are put there.
    if (!pendingLine_.empty()) {
        line.swap(pendingLine_);
        pendingLine_.clear();
        return true;
    }
    while (SkipLine(line)) {
        if (!line.empty())
            return true;
    }
    return false;
}

bool TextReportScanner::ScanIdentifyControllerSection(std::string& name)
{
    std::string line;
    while (NextNonEmptyLine(line)) {
        // The last occurrence counts, so a device name may itself contain the title text.
        const std::size_t at = line.rfind(kControllerTitle);
        if (at != std::string::npos) {
            name = ScannerTrim(line.substr(0, at));
            return true;
        }
    }
    return false;
}

bool TextReportScanner::ScanRISSection()
{
    std::string line;
    while (NextNonEmptyLine(line)) {
        if (line.find(": RIS Data Area") != std::string::npos ||
            line.find(": OrrinArray Configuration Metadata") != std::string::npos)
            return true;
        if (line.find(kControllerTitle) != std::string::npos) {
            // The next controller begins before a metadata block was met. Its title is handed back
            // so that the next ScanIdentifyControllerSection finds it.
            pendingLine_ = line;
            return false;
        }
    }
    return false;
}

bool TextReportScanner::ScanDeviceItem(std::string& name, std::string& value)
{
    std::string line;
    if (!NextNonEmptyLine(line) || line.size() <= kValueColumn)
        return false;
    name = ScannerTrim(line.substr(0, kValueColumn));
    value = ScannerTrim(line.substr(kValueColumn));
    if (name == "Device Number")
        ReadDeviceTable(value);
    else if (name == "RIS Hex Dump")
        ReadHexDump(line, value);
    return true;
}

void TextReportScanner::ReadDeviceTable(std::string& value)
{
    std::string heading;
    if (!NextNonEmptyLine(heading))
        return;
    const std::size_t status = heading.find("Status");
    // The length test comes first because compare throws when its start lies beyond the end of the
    // string. If this is no device table, the item keeps the value it came with.
    if (heading.size() <= 50 || heading.compare(kDeviceColumn, 6, "Device") != 0 || status == std::string::npos) {
        pendingLine_ = heading;
        return;
    }
    value.clear();
    std::string row;
    NextNonEmptyLine(row); // the rule under the heading
    while (NextNonEmptyLine(row)) {
        if (!HasBlankNameColumns(row)) {
            pendingLine_ = row;
            return;
        }
        // A row too short to reach the "Device" column adds nothing.
        if (row.size() <= kDeviceColumn)
            continue;
        // With "Status" at column 60 an entry is the 11 characters from column 49, trimmed. If
        // "Status" stands to the left, the entry runs to the end of the row.
        const std::size_t end = status > kDeviceColumn ? status : row.size();
        const std::string entry = ScannerTrim(row.substr(kDeviceColumn, end - kDeviceColumn));
        if (!value.empty())
            value += ',';
        value += entry;
    }
}

void TextReportScanner::ReadHexDump(const std::string& firstLine, std::string& value)
{
    // Filled with zeros up front, so a short dump is padded to the fixed size; DecodeHexLine stops
    // at the end of the buffer.
    std::string buffer(kHexDumpSize, '\0');
    std::size_t stored = 0;
    DecodeHexLine(firstLine, buffer, stored);
    std::string line;
    // Lines are read to the end of the dump even when the buffer is full, so that the scanner
    // stands on the next item afterwards.
    while (NextNonEmptyLine(line)) {
        if (line.size() <= kValueColumn || !HasBlankNameColumns(line)) {
            pendingLine_ = line;
            break;
        }
        DecodeHexLine(line, buffer, stored);
    }
    value.swap(buffer);
}

} // namespace VWDRPL_PRIVATE
