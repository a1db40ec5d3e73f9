#include "app/reports/ReportValueFormatting.h"

#include "app/reports/ReportDeviceNames.h"
#include "app/reports/ReportTextTables.h"
#include "common/MarketingCapacity.h"
#include "common/TextConversion.h"
#include "common/Time.h"

#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <unordered_map>

namespace VWDRPL_PRIVATE {

namespace {

// Character classes of the "C" locale, whatever locale the process runs in.
bool IsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}
bool IsLower(char c)
{
    return c >= 'a' && c <= 'z';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
char ToUpperChar(char c)
{
    return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
char ToLowerChar(char c)
{
    return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

// Byte and word arrays come as elements "0x" + digits, one blank apart. A
// long run of one zero element is shortened; everything else is only
// lower-cased.
std::string NormaliseHexText(const std::string& value)
{
    const std::string lower = Common::ToLower(value);
    const std::size_t second = value.size() > 40 ? value.find("0x", 2) : std::string::npos;
    // An element needs at least one digit between "0x" and its blank.
    if (second == std::string::npos || second < 4)
        return lower;
    const std::size_t digits = second - 3;
    const std::string first = value.substr(2, digits);
    unsigned long long elements = 1;
    for (std::size_t start = second + 2; start < value.size(); start += second) {
        if (start + digits > value.size() || value.compare(start, digits, first) != 0)
            return lower;
        ++elements;
    }
    if (first.find_first_not_of('0') != std::string::npos)
        return lower;
    return "All Zeroes (" + Common::UInt64ToString(elements) + " x [0x" + Common::ToLower(first) + "])";
}

std::string PrintablePrefix(const std::string& value)
{
    std::size_t end = 0;
    while (end < value.size() && static_cast<unsigned char>(value[end]) >= 0x20 &&
           static_cast<unsigned char>(value[end]) <= 0x7E)
        ++end;
    return value.substr(0, end);
}

long long BlocksAsBytes(const std::string& value)
{
    long long blocks = 0;
    Common::ParseInt64(value, blocks);
    // Wraps instead of overflowing; such counts have no defined text.
    return static_cast<long long>(static_cast<unsigned long long>(blocks) * 512u);
}

bool IsNameOneOf(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names) {
        if (name == candidate)
            return true;
    }
    return false;
}

const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

const Core::NamedAttribute* HeldPair(const Core::AttributeValue& entry)
{
    return entry.Held<Core::NamedAttribute>();
}

} // namespace

std::string ReportPropertyKey(const std::string& name)
{
    const std::string* key = FindReportPropertyKey(name);
    return key != nullptr ? *key : name;
}

std::string ReportAttributeText(const std::string& name, const std::string& value, const std::string& group)
{
    // The key is made in a buffer the thread keeps: this runs for every
    // attribute of every member of a report.
    thread_local std::string key;
    key.assign(name).append(value);
    if (const std::string* text = FindReportDisplayText(key))
        return *text;
    // Compared as views: the lengths first, no strlen per comparison.
    if (std::string_view(name) == "ATTR_NAME_NAME") {
        const bool structure = std::string_view(group) == "ATTR_NAME_STRUCTURE" && value.size() >= 2;
        // Every drive's dump has the same few hundred field names: each is
        // put into words once per thread.
        thread_local std::unordered_map<std::string, std::string> words;
        key += structure ? 'S' : 'M';
        if (const auto known = words.find(key); known != words.end())
            return known->second;
        std::string text;
        if (structure) {
            text = IdentifierToWords(value, " ");
        } else {
            std::size_t firstUpper = 0;
            while (firstUpper < value.size() && !IsUpper(value[firstUpper]))
                ++firstUpper;
            text = firstUpper < value.size() ? SplitCamelCase(value.substr(firstUpper)) : IdentifierToWords(value, " ");
        }
        // Bounded: names beyond these are put into words each time.
        if (words.size() < 4096)
            words.emplace(key, text);
        return text;
    }
    if (value.size() > 2 && value.compare(0, 2, "0x") == 0)
        return NormaliseHexText(value);
    return PrintablePrefix(value);
}

std::string FormatReportTime()
{
    const Common::time now;
    const std::tm& local = now.GetLocalTime();
    const unsigned hour = static_cast<unsigned>(local.tm_hour);
    const unsigned hour12 = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
    char text[256];
    FormatText256(text, "%s %s %02d, %d %u:%02u:%02u%s", kWeekdays[local.tm_wday % 7], kMonths[local.tm_mon % 12],
                  local.tm_mday, local.tm_year + 1900, hour12, static_cast<unsigned>(local.tm_min),
                  static_cast<unsigned>(local.tm_sec), hour > 11 ? "PM" : "AM");
    return text;
}

std::string ScaleByteCount(long long bytes, int& step, bool alwaysDecimal, bool hideFraction)
{
    if (step == 0) {
        const int steps[] = {15, 12, 9, 6, 3};
        for (int candidate : steps) {
            if (bytes >= (1ll << (10 * candidate / 3))) {
                step = candidate;
                break;
            }
        }
    } else if (step != 3 && step != 6 && step != 9 && step != 12 && step != 15) {
        step = 0;
    }
    long long whole = bytes;
    long long tenth = 0;
    if (step != 0) {
        const long long divisor = 1ll << (10 * step / 3);
        whole = bytes / divisor;
        tenth = (bytes % divisor) * 10 / divisor;
    }
    std::string text = Common::UInt64ToString(static_cast<unsigned long long>(whole));
    if (alwaysDecimal || (tenth != 0 && !hideFraction))
        text += "." + std::to_string(tenth);
    return text;
}

std::string FormatByteSize(long long bytes, bool alwaysDecimal, bool decimalUnits)
{
    static const char* const binary[] = {" KiB", " MiB", " GiB", " TiB", " PiB"};
    static const char* const shortLabels[] = {" KB", " MB", " GB", " TB", " PB"};
    int step = 0;
    std::string text = ScaleByteCount(bytes, step, alwaysDecimal, !alwaysDecimal);
    const int unit = step / 3 - 1;
    if (unit >= 0 && unit < 5)
        text += decimalUnits ? shortLabels[unit] : binary[unit];
    return text;
}

std::string FormatReportAttributeValue(const std::string& name, const std::string& value, const std::string& deviceType)
{
    if (name == "ATTR_NAME_SECTORS")
        return value;
    if (IsNameOneOf(name, {"ATTR_NAME_DRIVE_NUMBER", "ATTR_NAME_BUS", "ATTR_NAME_HBA_PORT"}))
        return Common::ToOneBasedText(value);
    if (IsNameOneOf(name, {"ATTR_NAME_USEABLE_BLOCKS", "ATTR_NAME_STRIPE_SIZE", "ATTR_NAME_DISK_EXTENT_SIZE"}))
        return FormatByteSize(BlocksAsBytes(value), false, false);
    if (name == "ATTR_NAME_FREE_BLOCKS")
        return FormatByteSize(BlocksAsBytes(value), true, true);
    if (name == "ATTR_NAME_TOTAL_BLOCKS") {
        if (deviceType == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" || deviceType == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN")
            return FormatMarketingCapacity(static_cast<std::uint64_t>(BlocksAsBytes(value)));
        return value;
    }
    if (name == "ATTR_NAME_MNP_DELAY")
        return value == "0" ? std::string("Disabled") : value + " min";
    if (IsNameOneOf(name, {"ATTR_NAME_CACHE_SIZE_READ", "ATTR_NAME_CACHE_SIZE_WRITE", "ATTR_NAME_CONTROLLER_MEMORY_SIZE",
                       "ATTR_NAME_CACHE_SIZE_TOTAL", "ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC",
                       "ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC"}))
        return FormatByteSize(BlocksAsBytes(value), false, false);
    if (IsNameOneOf(name, {"ATTR_NAME_ERASE_PERCENT_COMPLETE", "ATTR_NAME_EXPAND_PERCENT_COMPLETE",
                       "ATTR_NAME_REBUILD_PERCENT_COMPLETE", "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE"}))
        return Common::FormatPercentText(value, 0);
    if (name == "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED")
        return Common::FormatPercentText(value, 2);
    return value;
}

std::string ReportAttributeNameText(const Core::AttributeValue& entry)
{
    const Core::NamedAttribute* pair = HeldPair(entry);
    return IdentifierToWords(StripNamePrefix(pair != nullptr ? pair->first : std::string()), " ");
}

std::string ReportAttributeValueText(const Core::AttributeValue& entry, Core::DevicePtr device)
{
    const Core::NamedAttribute* pair = HeldPair(entry);
    const std::string name = pair != nullptr ? pair->first : std::string();
    const Core::AttributeValue value = pair != nullptr ? pair->second : Core::AttributeValue();
    const std::string text = value.ToString();

    const std::string readable = ReportAttributeText(name, text, "");
    if (readable != text)
        return readable;
    if (name == "ATTR_NAME_ROTATIONAL_SPEED")
        return text + " RPM";
    if (name == "ATTR_NAME_ASSOCIATION") {
        const std::string associated = AssociatedDeviceName(value.ToMap(), device);
        return associated.empty() ? readable : associated;
    }
    const std::string type = device ? device->GetValueFor("ATTR_NAME_TYPE") : std::string();
    const std::string formatted = FormatReportAttributeValue(name, text, type);
    if (formatted != text)
        return formatted;
    return IdentifierToWords(StripValuePrefix(name, text), " ");
}

std::string IdentifierToWords(const std::string& identifier, const std::string& separator)
{
    std::string words;
    bool wordStart = true;
    for (char c : identifier) {
        if (c == '_') {
            wordStart = true;
        } else if (wordStart) {
            if (!words.empty())
                words += separator;
            words += ToUpperChar(c);
            wordStart = false;
        } else {
            words += ToLowerChar(c);
        }
    }
    return words;
}

std::string SplitCamelCase(const std::string& text)
{
    if (text.size() < 2)
        return text;
    std::string result;
    bool justSpaced = false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char previous = text[i - 1];
        const char current = text[i];
        if (IsLower(previous) || IsDigit(previous)) {
            const bool split = (IsDigit(previous) && IsLower(current)) || (IsLower(previous) && !IsLower(current));
            result += previous;
            if (split)
                result += ' ';
            justSpaced = split;
        } else {
            if (IsLower(current) && i > 1 && !justSpaced)
                result += ' ';
            result += previous;
            justSpaced = false;
        }
    }
    result += text.back();
    return result;
}

std::string StripNamePrefix(const std::string& name)
{
    return name.compare(0, 10, "ATTR_NAME_") == 0 ? name.substr(10) : name;
}

std::string StripValuePrefix(const std::string& name, const std::string& value)
{
    if (value.size() > name.size() + 1 && name.compare(0, 10, "ATTR_NAME_") == 0 &&
        value.compare(0, 11, "ATTR_VALUE_") == 0)
        return value.substr(name.size() + 1);
    return value;
}

std::string HexTextToDecimal(const std::string& text)
{
    unsigned long long number = 0;
    if (std::sscanf(text.c_str(), "%llx", &number) != 1)
        number = 0;
    return Common::UInt64ToString(number);
}

bool TextEqualsAttributeValue(const std::string& text, const Core::AttributeValue& value)
{
    return text == value.ToString();
}

int FormatText256(char* buffer, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, 256, format, arguments);
    va_end(arguments);
    return length;
}

} // namespace VWDRPL_PRIVATE
