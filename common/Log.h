#pragma once
// The process-wide diagnostic log. A sink is an output stream with a level
// mask; a message carries a level and reaches every sink whose mask shares a
// bit with it. Nothing is formatted while logging is suspended or no sink is
// registered.
//
// Formats are the caller's own constants: text from devices or users is
// passed as an argument ("%s"), never as the format. The compiler checks the
// arguments against the format.
#include "common/SharedPtr.h"

#include <cstddef>
#include <string>

namespace Common {

class OutputStream;

// Level bits.
namespace LogLevel {
constexpr int General = 1;
constexpr int Flash = 2;
constexpr int Reenumeration = 4;
constexpr int Bmic = 16;
constexpr int Scsi = 32;
constexpr int Csmi = 64;
constexpr int Filter = 4096;
constexpr int Payload = 8192;
// The masks the hosts register: the verbose log file takes every level but
// payload dumps; the console only general messages.
constexpr int VerboseFileMask = 8191;
constexpr int ConsoleMask = 1;
} // namespace LogLevel

// Longest message LogWithLevel formats (with its terminating zero); longer
// messages are cut.
constexpr std::size_t LogMessageBufferSize = 2048;

bool IsLoggingActive();

void LogWithLevel(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the text (up to its first zero byte) to the matching sinks, with
// "[date time] " in front and a line feed after when asked.
void WriteLogLine(int level, const char* text, bool withTimeStamp, bool withNewLine);
void WriteLogLine(int level, const std::string& text, bool withTimeStamp, bool withNewLine);

// Two header lines, then 16 bytes a line: offset, hex bytes, characters.
void LogHexDump(int level, const void* data, std::size_t count);

// A general message that must reach the log even when it comes before the
// program has started its log (a settings file read at start-up): without a
// sink it is held, stamped, and written to the next sink added. A few are
// held; later ones are dropped.
void LogOrHold(const std::string& text);

void AddLogSink(int mask, const shared_ptr<OutputStream>& stream);
void ClearLogSinks();

void SuspendLogging();
void ResumeLogging();

// Tests: drop every sink and clear the suspend flag.
void ResetLoggingForTests();

} // namespace Common
