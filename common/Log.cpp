/*
 * Turns printf-style messages, plain text and byte dumps into stamped lines and hands them to the
 * registered streams. These paths meet in WriteLogLine, which picks the sinks by level under one
 * recursive lock. The sink list, its atomic count, the suspend flag and the held lines form one
 * process-wide state. Lines sent before a sink exists are dropped, except those of LogOrHold,
 * which wait until AddLogSink flushes them.
 */
#include "common/Log.h"

#include "common/List.h"
#include "common/OutputStream.h"
#include "common/Pair.h"
#include "common/ProcessMutex.h"
#include "common/Time.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace Common {

namespace {

using LogSink = pair<int, shared_ptr<OutputStream>>;

struct LogState {
    Synchronization::ProcessMutex mutex;
    // Guarded by the mutex and kept in the order of registration, which is also the order in which
    // sinks receive a line.
    list<LogSink> sinks;
    // Kept beside the list so the "is anyone listening" test needs no lock.
    std::atomic<int> sinkCount{0};
    std::atomic<bool> suspended{false};
    // Stamped lines of LogOrHold waiting for a sink.
    list<std::string> held;
};

constexpr std::size_t kMostHeldLines = 16;

// Made on first use, so code that logs during static start-up finds it.
LogState& State()
{
    // Never deleted, so code that logs from static destructors still finds a live mutex and list.
    static LogState* state = new LogState;
    return *state;
}

// "YYYY-MM-DD HH:MM:SS" of the current local time.
std::string LocalTimeStamp()
{
    std::time_t now = static_cast<std::time_t>(time::Now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[90];
    std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text, length);
}

} // namespace

bool IsLoggingActive()
{
    // Reads two atomics without the lock, so the answer may be outdated on return. WriteLogLine
    // therefore walks the list itself under the lock; if it was emptied meanwhile, nothing is
    // written.
    LogState& state = State();
    return !state.suspended.load() && state.sinkCount.load() > 0;
}

void WriteLogLine(int level, const char* text, bool withTimeStamp, bool withNewLine)
{
    if (!IsLoggingActive())
        return;
    if (text == nullptr)
        text = "";
    LogState& state = State();
    // Held over the whole line: stamp, text and line feed are separate writes, and another
    // thread's line must not land between them.
    Synchronization::ScopedMutexLock<Synchronization::ProcessMutex> lock(state.mutex);
    // One stamp for every sink of this line.
    std::string stamp = withTimeStamp ? LocalTimeStamp() : std::string();
    std::size_t textLength = std::strlen(text);
    for (LogSink& sink : state.sinks) {
        // Level 2 reaches a sink with mask 8191 (8191 & 2 = 2) but not one with mask 1 (1 & 2 =
        // 0). Level 0 reaches none.
        if ((sink.first & level) == 0 || !sink.second)
            continue;
        OutputStream& stream = *sink.second;
        if (withTimeStamp) {
            stream.Write("[", 1);
            stream.Write(stamp.data(), stamp.size());
            stream.Write("] ", 2);
        }
        stream.Write(text, textLength);
        if (withNewLine)
            stream.Write("\n", 1);
    }
}

void WriteLogLine(int level, const std::string& text, bool withTimeStamp, bool withNewLine)
{
    WriteLogLine(level, text.c_str(), withTimeStamp, withNewLine);
}

static void LogFormatted(int level, const char* format, std::va_list arguments)
    __attribute__((format(printf, 2, 0)));

static void LogFormatted(int level, const char* format, std::va_list arguments)
{
    char message[LogMessageBufferSize];
    std::vsnprintf(message, sizeof message, format, arguments);
    WriteLogLine(level, message, true, true);
}

void LogWithLevel(int level, const char* format, ...)
{
    // Tested before formatting, so a silent log costs two atomic reads, and before va_start, so
    // the early return owes no va_end.
    if (!IsLoggingActive())
        return;
    std::va_list arguments;
    va_start(arguments, format);
    LogFormatted(level, format, arguments);
    va_end(arguments);
}

void Log(const char* format, ...)
{
    if (!IsLoggingActive())
        return;
    std::va_list arguments;
    va_start(arguments, format);
    // Variable arguments cannot be passed on to LogWithLevel, so both share the va_list helper.
    LogFormatted(LogLevel::General, format, arguments);
    va_end(arguments);
}

void LogHexDump(int level, const void* data, std::size_t count)
{
    if (!IsLoggingActive())
        return;
    WriteLogLine(level, "      00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0123456789ABCDEF", true, true);
    WriteLogLine(level, "      ----------------------------------------------------------------", true, true);
    // The character column starts at 55: offset and 16 hex bytes take 54.
    constexpr std::size_t kHexWidth = 54;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string hex;
    std::string characters;
    char field[24];
    for (std::size_t i = 0; i < count; ++i) {
        // For 20 bytes a line starts at i = 0 and i = 16 and is written at i = 15 and i = 19.
        if (i % 16 == 0) {
            std::snprintf(field, sizeof field, " %03zX  ", i);
            hex += field;
        }
        std::snprintf(field, sizeof field, "%02X ", bytes[i]);
        hex += field;
        characters += (bytes[i] >= 32 && bytes[i] <= 126) ? static_cast<char>(bytes[i]) : '.';
        if (i % 16 == 15 || i + 1 == count) {
            // Offsets past 0xFFFF are wider; never cut a hex digit off.
            std::size_t used = hex.find_last_not_of(' ') + 1;
            // A last line of 4 bytes is 6 + 12 = 18 wide, trimmed to 17 and padded to 54, which
            // keeps its characters in their column.
            hex.resize(used > kHexWidth ? used : kHexWidth, ' ');
            hex += characters;
            WriteLogLine(level, hex, true, true);
            hex.clear();
            characters.clear();
        }
    }
}

void LogOrHold(const std::string& text)
{
    LogState& state = State();
    {
        // Count test and hold share one lock; otherwise AddLogSink could flush in between and
        // leave this line waiting for a later sink.
        Synchronization::ScopedMutexLock<Synchronization::ProcessMutex> lock(state.mutex);
        if (state.sinkCount.load() == 0) {
            if (state.held.Size() < kMostHeldLines)
                state.held.PushBack("[" + LocalTimeStamp() + "] " + text + "\n");
            return;
        }
    }
    WriteLogLine(LogLevel::General, text, true, true);
}

// Held lines go to the first stream whose mask has the General bit; a sink without that bit leaves
// them waiting.
void AddLogSink(int mask, const shared_ptr<OutputStream>& stream)
{
    LogState& state = State();
    Synchronization::ScopedMutexLock<Synchronization::ProcessMutex> lock(state.mutex);
    state.sinks.PushBack(LogSink(mask, stream));
    state.sinkCount.store(static_cast<int>(state.sinks.Size()));
    if (stream && (mask & LogLevel::General) != 0) {
        // Written before the lock is released, so they precede newer lines in this sink. They
        // already carry stamp and line feed.
        for (const std::string& line : state.held)
            stream->Write(line.data(), line.size());
        state.held.Clear();
    }
}

void ClearLogSinks()
{
    LogState& state = State();
    Synchronization::ScopedMutexLock<Synchronization::ProcessMutex> lock(state.mutex);
    state.sinks.Clear();
    state.sinkCount.store(0);
}

void SuspendLogging()
{
    State().suspended.store(true);
}

void ResumeLogging()
{
    State().suspended.store(false);
}

void ResetLoggingForTests()
{
    ClearLogSinks();
    {
        LogState& state = State();
        Synchronization::ScopedMutexLock<Synchronization::ProcessMutex> lock(state.mutex);
        // ClearLogSinks leaves held lines alone; without this step one test's lines would show up
        // in the next test's sink.
        state.held.Clear();
    }
    ResumeLogging();
}

} // namespace Common
