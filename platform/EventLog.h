#pragma once
// The event log of this platform: syslog (facility daemon), or, when
// $VW_EVENT_LOG names a file, one line per event appended to that file. A
// line holds the source, the kind and the id of the event and its text,
// formatted from the program's message table as a viewer would show it.
// Debug output goes to standard error when $VW_DEBUG_OUTPUT is set, else
// nowhere.
#include "platform/WinTypes.h"

#include <span>
#include <string>

namespace win {

inline constexpr WORD EVENTLOG_SUCCESS = 0x0000;
inline constexpr WORD EVENTLOG_ERROR_TYPE = 0x0001;
inline constexpr WORD EVENTLOG_WARNING_TYPE = 0x0002;
inline constexpr WORD EVENTLOG_INFORMATION_TYPE = 0x0004;

// One message of a program's message table: "%1" to "%9" stand for the
// insertion strings; the line break that ends a text is not logged.
struct EventMessage {
    DWORD id;
    const char* text;
};

// The process's message table, which stands in for the message resource of
// the program that its sources name. The table must outlive its use.
void SetEventMessageTable(std::span<const EventMessage> messages);

HANDLE RegisterEventSourceA(LPCSTR serverName, LPCSTR sourceName);
BOOL DeregisterEventSource(HANDLE eventLog);
// An id without a message logs its number and the insertion strings.
BOOL ReportEventA(HANDLE eventLog, WORD type, WORD category, DWORD eventId, void* userSid, WORD stringCount,
                  DWORD dataSize, LPCSTR* strings, LPVOID rawData);

void OutputDebugStringA(LPCSTR text);

// The text of an event as it is logged (tests).
std::string FormatEventText(DWORD eventId, std::span<const LPCSTR> strings);

} // namespace win
