#pragma once
// The library log of the HTTP side: one level chosen by the host and a list
// of sinks. A line is written, followed by CR LF and without a time, to every
// sink when its level is at most the library log level. Formats are our own
// constants; texts from requests are passed as "%s" arguments.
#include "common/SharedPtr.h"

#include <cstdarg>
#include <cstddef>
#include <string>

namespace Common {
class OutputStream;
}

namespace VWDCLIENT_PRIVATE {

// Longest formatted line, terminating zero included; longer lines are cut.
constexpr std::size_t kLibLogLineSize = 8192;

// A negative level is stored as 0.
void SetLibLogLevelValue(int level);
int GetLibLogLevelValue();
// Whether lines of that level are written: text built for a line that is
// not costs work, under the server lock, for nothing.
bool LibLogIsOn(int level);

void WriteLogLine(int level, const std::string& text);
// Always written (at the current level).
void LibLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LibLogAtLevel(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LibLogV(int level, const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));
// Two header lines, then 16 bytes a row, at level 4.
void HexDumpLog(const void* data, std::size_t length);

void AddLibLogSink(const Common::shared_ptr<Common::OutputStream>& sink);
// Drops every sink; the level stays.
void ClearLibLogSinks();
// Tests: no sinks, level 0.
void ResetLibLogForTests();

} // namespace VWDCLIENT_PRIVATE
