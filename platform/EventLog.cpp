#include "platform/EventLog.h"

#include "platform/HandleTable.h"
#include "platform/WinErrors.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <syslog.h>
#include <unistd.h>

namespace win {

namespace {

std::mutex logMutex;
std::span<const EventMessage> messageTable;

HandleTable<std::string>& EventSources()
{
    static HandleTable<std::string> table(0x50000000);
    return table;
}

const char* KindOf(WORD type)
{
    switch (type) {
    case EVENTLOG_ERROR_TYPE:
        return "error";
    case EVENTLOG_WARNING_TYPE:
        return "warning";
    case EVENTLOG_INFORMATION_TYPE:
        return "information";
    default:
        return "success";
    }
}

int PriorityOf(WORD type)
{
    switch (type) {
    case EVENTLOG_ERROR_TYPE:
        return LOG_ERR;
    case EVENTLOG_WARNING_TYPE:
        return LOG_WARNING;
    default:
        return LOG_INFO;
    }
}

// One line: a line break inside a text would start a false entry.
std::string OnOneLine(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

void AppendToFile(const char* path, const std::string& line)
{
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // One write per line, so that lines of several processes do not mix.
    ssize_t ignored = ::write(fd, line.data(), line.size());
    (void)ignored;
    ::close(fd);
}

} // namespace

void SetEventMessageTable(std::span<const EventMessage> messages)
{
    std::lock_guard<std::mutex> lock(logMutex);
    messageTable = messages;
}

std::string FormatEventText(DWORD eventId, std::span<const LPCSTR> strings)
{
    const char* format = nullptr;
    {
        std::lock_guard<std::mutex> lock(logMutex);
        for (const EventMessage& message : messageTable) {
            if (message.id == (eventId & 0xFFFF))
                format = message.text;
        }
    }
    std::string text;
    if (format == nullptr) {
        text = "Event " + std::to_string(eventId & 0xFFFF);
        for (const LPCSTR string : strings)
            text += std::string(" ") + (string == nullptr ? "" : string);
        return OnOneLine(text);
    }
    for (const char* c = format; *c != '\0'; ++c) {
        if (*c == '%' && c[1] >= '1' && c[1] <= '9') {
            const std::size_t index = static_cast<std::size_t>(c[1] - '1');
            if (index < strings.size() && strings[index] != nullptr)
                text += strings[index];
            ++c;
        } else {
            text += *c;
        }
    }
    return OnOneLine(text);
}

HANDLE RegisterEventSourceA(LPCSTR serverName, LPCSTR sourceName)
{
    if ((serverName != nullptr && *serverName != '\0') || sourceName == nullptr || *sourceName == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return EventSources().Add(std::make_shared<std::string>(OnOneLine(sourceName)));
}

BOOL DeregisterEventSource(HANDLE eventLog)
{
    if (!EventSources().Remove(eventLog)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL ReportEventA(HANDLE eventLog, WORD type, WORD, DWORD eventId, void*, WORD stringCount, DWORD, LPCSTR* strings,
                  LPVOID)
{
    const std::shared_ptr<std::string> source = EventSources().Find(eventLog);
    if (!source) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (strings == nullptr && stringCount != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string text = FormatEventText(eventId, std::span<const LPCSTR>(strings, stringCount));
    const std::string line =
        *source + " (" + KindOf(type) + ", event " + std::to_string(eventId & 0xFFFF) + "): " + text;
    const char* file = std::getenv("VW_EVENT_LOG");
    if (file != nullptr && *file != '\0') {
        AppendToFile(file, line + "\n");
    } else {
        std::lock_guard<std::mutex> lock(logMutex);
        // The source is the line's own first word: syslog keeps the
        // program's name as its tag.
        ::syslog(LOG_DAEMON | PriorityOf(type), "%s", line.c_str());
    }
    return TRUE;
}

void OutputDebugStringA(LPCSTR text)
{
    // Debug output is for a developer who asks for it, as a debugger would;
    // a program's users never see it.
    const char* wanted = std::getenv("VW_DEBUG_OUTPUT");
    if (text == nullptr || wanted == nullptr || *wanted == '\0')
        return;
    std::string line = text;
    if (line.empty() || line.back() != '\n')
        line += '\n';
    ssize_t ignored = ::write(2, line.data(), line.size());
    (void)ignored;
}

} // namespace win
