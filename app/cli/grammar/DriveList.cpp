#include "app/cli/grammar/DriveList.h"

#include "app/cli/grammar/DriveAddressParts.h"
#include "app/cli/show/CLIPrinter.h"
#include "app/client/HttpText.h"

#include <cctype>
#include <vector>

namespace VWDCML_PRIVATE {

namespace {

using Address = std::vector<std::string>;

bool HasPortLetter(const std::string& text)
{
    return text.find_first_of("EI") != std::string::npos;
}

std::string Join(const std::vector<std::string>& parts, const char* separator)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : separator) + parts[i];
    return text;
}

// The highest value of each part, chosen by the form of the range's start:
// box and bay; or port, box and bay, where a numbered port goes to 9 and a
// lettered one to 4.
Address RangeLimits(const std::string& start, std::size_t startParts)
{
    if (startParts == 2)
        return {"8", "70"};
    return {HasPortLetter(start) ? "4" : "9", "8", "70"};
}

// A port is compared by its digit alone, so 2E and 2I rank alike.
std::int32_t OrderingOrdinal(const std::string& part)
{
    return DrivePartOrdinal(HasPortLetter(part) ? part.substr(0, 1) : part);
}

bool IsAscending(const Address& start, const Address& end)
{
    for (std::size_t i = 0; i < start.size() && i < end.size(); ++i) {
        const std::int32_t a = OrderingOrdinal(start[i]);
        const std::int32_t b = OrderingOrdinal(end[i]);
        if (a != b)
            return a < b;
    }
    return true;
}

// The range's addresses joined with ",", or the empty text after an error.
std::string ExpandRange(const CLIPrinter& printer, const std::string& item, const std::string& first,
                        const std::string& last, bool mark)
{
    Address start = VWDCLIENT_PRIVATE::SplitString(first, ":");
    Address end = VWDCLIENT_PRIVATE::SplitString(last, ":");
    const Address limits = RangeLimits(first, start.size());
    if (start.size() != 2 && !HasPortLetter(first) && start.front() != end.front()) {
        printer.PrintError("The beginning and ending number must be the same. ");
        return {};
    }
    if (start.size() != end.size() || !ValidateDriveAddress(start, limits) || !ValidateDriveAddress(end, limits)) {
        printer.PrintError("Invalid physical drive syntax: " + item);
        return {};
    }
    if (!IsAscending(start, end)) {
        printer.PrintError("The following drive range must be specified in ascending order: " + item);
        return {};
    }
    const char* suffix = mark ? "*" : "";
    std::string addresses = Join(start, ":") + suffix;
    while (NextDriveAddress(start, end, limits, kLastDrivePart))
        addresses += "," + Join(start, ":") + suffix;
    return addresses;
}

} // namespace

std::string ParseDriveList(const CLIPrinter& printer, const std::string& text, bool mark)
{
    std::string list = text;
    if (list != "all" && list != "allunassigned")
        for (char& c : list)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<std::string> items = VWDCLIENT_PRIVATE::SplitString(list, ",");
    for (std::string& item : items) {
        const std::vector<std::string> pieces = VWDCLIENT_PRIVATE::SplitString(item, "-");
        if (pieces.size() > 2) {
            printer.PrintError("Invalid physical drive syntax: " + item);
            return {};
        }
        if (pieces.size() == 1)
            continue;
        const std::string expanded = ExpandRange(printer, item, pieces[0], pieces[1], mark);
        if (expanded.empty())
            return {};
        item = expanded;
    }
    return Join(items, ",");
}

} // namespace VWDCML_PRIVATE
