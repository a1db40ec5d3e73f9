#include "app/cli/show/CLIPrinter.h"

#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/show/DisplayTexts.h"
#include "common/OutputStream.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/sysmod/StringSet.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace VWDCML_PRIVATE {

const char kUnsupportedOperation[] =
    "This operation is not supported with the current configuration. Use the \"show\" command on devices to show "
    "additional details about the configuration.";

namespace {

// An empty line of a wrapped message, or its end after a line feed, holds
// the indent alone: printed as a truly empty line.
std::string WithoutBlankRuns(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = std::string_view(text).substr(start, end - start);
        if (line.find_first_not_of(' ') != std::string_view::npos)
            result += line;
        if (end == text.size())
            break;
        result += '\n';
        start = end + 1;
    }
    return result;
}

constexpr std::size_t kLineWidth = 79;

bool IsWordBreak(char c)
{
    return c == ' ' || c == '\n';
}

// The end of the word that holds `position`: the next break, or the end of
// the text. A line feed ends a word like a blank, so a word is never carried
// over a line feed.
std::size_t WordEnd(const std::string& text, std::size_t position)
{
    // The line feed is looked for only up to the blank: both searches stay
    // inside the word.
    const std::string_view rest = std::string_view(text).substr(position);
    const std::size_t blank = std::min(rest.find(' '), rest.size());
    return position + std::min(rest.substr(0, blank).find('\n'), blank);
}

// Whether the message begins with the device's name already, as a whole
// ("logicaldrive 1", not the start of "logicaldrive 12").
bool BeginsWithName(const std::string& message, const std::string& name)
{
    return message.compare(0, name.size(), name) == 0 &&
           (message.size() == name.size() || message[name.size()] == ':' || message[name.size()] == ' ');
}

std::string WithDeviceName(const std::string& message, const std::string& name)
{
    if (name.empty() || BeginsWithName(message, name))
        return message;
    return name + ": " + message;
}

bool IsFull(const std::string& line)
{
    return !line.empty() && line.size() % kLineWidth == 0;
}

} // namespace

void CLIPrinter::Print(const std::string& text, int width) const
{
    if (!enabled_ || sink_ == nullptr)
        return;
    // Only the text before a NUL is written, as a C string would be.
    const std::size_t length = std::strlen(text.c_str());
    if (width <= 0 || length >= static_cast<std::size_t>(width)) {
        sink_->Write(text.data(), length);
        return;
    }
    std::string padded = text.substr(0, length);
    padded.append(static_cast<std::size_t>(width) - length, ' ');
    sink_->Write(padded.data(), padded.size());
}

void CLIPrinter::PrintLine(const std::string& text) const
{
    Print(text + "\n", 0);
}

void CLIPrinter::PrintLines(const std::string& listText, const std::string& prefix, const std::string& suffix,
                            int width) const
{
    if (listText.empty() || !enabled_)
        return;
    const Interface::SysMod::StringSet items(listText, true);
    for (const std::string& item : items.Elements())
        Print(prefix + item + suffix, width);
}

bool CLIPrinter::PrintError(const std::string& message, const std::string& detail) const
{
    PrintLine();
    PrintLine(WithoutBlankRuns(WordWrap(WithDeviceName(message, ErrorSubject()), "Error: ")));
    PrintLine(detail);
    MarkCommandFailed();
    return IsExitRequested();
}

bool CLIPrinter::PrintErrorFor(const Common::shared_ptr<Core::Device>& device, const std::string& message) const
{
    if (device && HasSeveralTargets())
        return PrintError(WithDeviceName(message, GetCLIDeviceName(device, 0)));
    return PrintError(message);
}

void CLIPrinter::PrintUnsupportedOperation(const Common::shared_ptr<Core::Device>& device,
                                           const std::string& operationName) const
{
    std::string message = kUnsupportedOperation;
    const std::string reason = GetOperationUnavailableReason(device, operationName);
    if (!reason.empty())
        message += "\nReason: " + LookupCLIString(reason);
    PrintErrorFor(device, message);
}

std::string AsSentence(std::string text)
{
    if (text.empty())
        return text;
    if (text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    if (text.back() != '.')
        text += '.';
    return text;
}

std::string WordWrap(const std::string& text, const std::string& prefix)
{
    const std::string indent(prefix.size(), ' ');
    std::string result;
    result.reserve(text.size() + text.size() / kLineWidth * (indent.size() + 1) + prefix.size());
    std::string line = prefix;
    // The word under `i` starts after the last break passed; its end is
    // looked up once per word, so a word of many lines costs no more than
    // its length (a search at every break inside it took minutes for a
    // word of some MiB).
    std::size_t wordStart = 0;
    std::size_t endKnownFor = std::string::npos;
    std::size_t wordEnd = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // Letters that cannot reach a full line go on at once, as far as
        // the next break or the line's limit: a word may be megabytes.
        if (!IsWordBreak(text[i]) && !(i > 0 && IsFull(line))) {
            const std::size_t room = kLineWidth - line.size() % kLineWidth;
            const std::string_view run = std::string_view(text).substr(i, room);
            const std::size_t length = std::min({run.find(' '), run.find('\n'), run.size()});
            line.append(run.substr(0, length));
            i += length;
            continue;
        }
        if (text[i] == '\n') {
            result += line;
            result += '\n';
            line = indent;
            ++i;
            wordStart = i;
            continue;
        }
        if (i > 0 && IsFull(line) && text[i] != ' ') {
            if (text[i - 1] == ' ' || text[i - 1] == '\n') {
                // A word begins at the limit.
                result += line;
                result += '\n';
                line = indent;
            } else {
                // The limit falls inside a word: it moves whole to the next
                // line unless it would not fit there either.
                if (endKnownFor != wordStart) {
                    endKnownFor = wordStart;
                    wordEnd = WordEnd(text, i);
                }
                const std::size_t start = wordStart;
                const std::size_t end = wordEnd;
                if (indent.size() + (end - start) <= kLineWidth) {
                    line.erase(line.size() - (i - start));
                    // The blank before the word, never the prefix's own.
                    if (line.size() > indent.size() && line.back() == ' ')
                        line.pop_back();
                    result += line;
                    result += '\n';
                    line = indent;
                    line.append(text, start, end - start);
                    i = end;
                    if (i == text.size())
                        break;
                    continue;
                }
                result += line;
                result += '\n';
                line = indent;
            }
        }
        // No blank at the start of an empty line or after a full one.
        if (!(text[i] == ' ' && line.size() % kLineWidth == 0))
            line += text[i];
        if (IsWordBreak(text[i]))
            wordStart = i + 1;
        ++i;
    }
    return result + line;
}

std::string GetOperationUnavailableReason(const Common::shared_ptr<Core::Device>& device,
                                          const std::string& operationName)
{
    if (!device || !device->HasOperationStatus(operationName))
        return {};
    const Core::OperationStatusPtr status = device->GetOperationStatus(operationName);
    return status ? status->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON") : std::string();
}

} // namespace VWDCML_PRIVATE
