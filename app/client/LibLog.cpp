/*
 * Filters log lines by one level and passes them to a shared list of sinks. The printf-like
 * functions format in LibLogV, which hands the finished text to WriteLogLine, as the hex dump does
 * for each row. Level changes, sink changes and writing all take the same library mutex. It must
 * be recursive, because LibLogV and HexDumpLog still hold it when WriteLogLine locks it again.
 */
#include "app/client/LibLog.h"

#include "common/LibraryMutexes.h"
#include "common/OutputStream.h"

#include <atomic>
#include <cstdio>
#include <vector>

namespace VWDCLIENT_PRIVATE {

namespace {

using Common::Synchronization::LibraryLogMutex;
using Lock = Common::Synchronization::ScopedMutexLock<Common::Synchronization::RecursiveProcessMutex>;

std::atomic<int> logLevel{0};

// Callers hold the library log mutex while they use the list. The vector is allocated once and not
// destroyed, so a line logged during static destruction still finds it.
std::vector<Common::shared_ptr<Common::OutputStream>>& Sinks()
{
    static auto* sinks = new std::vector<Common::shared_ptr<Common::OutputStream>>;
    return *sinks;
}

// 16 byte columns of three characters each.
constexpr std::size_t kByteColumnsWidth = 48;

} // namespace

void SetLibLogLevelValue(int level)
{
    Lock lock(LibraryLogMutex());
    logLevel = level < 0 ? 0 : level;
}

int GetLibLogLevelValue()
{
    return logLevel;
}

bool LibLogIsOn(int level)
{
    // Read without the mutex, so the answer can be outdated at once; WriteLogLine compares again
    // under the lock. Level 0 is on at any setting, since the stored level is not below 0.
    return level <= logLevel;
}

void WriteLogLine(int level, const std::string& text)
{
    Lock lock(LibraryLogMutex());
    if (level > logLevel)
        return;
    for (auto& sink : Sinks()) {
        // Text and line end are two writes; the lock keeps another thread's line from falling
        // between them.
        sink->Write(text.data(), text.size());
        sink->Write("\r\n", 2);
    }
}

void LibLogV(int level, const char* format, va_list arguments)
{
    Lock lock(LibraryLogMutex());
    if (level > logLevel)
        return;
    char line[kLibLogLineSize];
    std::vsnprintf(line, sizeof line, format, arguments);
    WriteLogLine(level, line);
}

void LibLog(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LibLogV(logLevel, format, arguments);
    va_end(arguments);
}

void LibLogAtLevel(int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LibLogV(level, format, arguments);
    va_end(arguments);
}

void HexDumpLog(const void* data, std::size_t length)
{
    Lock lock(LibraryLogMutex());
    if (logLevel < 4)
        return;
    WriteLogLine(4, "      00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0123456789ABCDEF\n");
    WriteLogLine(4, "      ----------------------------------------------------------------\n");
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t row = 0; row < length; row += 16) {
        char field[24];
        std::snprintf(field, sizeof field, " %03zX  ", row);
        std::string hex = field;
        // The offset takes 6 characters up to row FF0, so the text column starts at 54. A last row
        // of 3 bytes fills 9 of the 48 and gets 39 blanks.
        const std::size_t hexPartWidth = hex.size() + kByteColumnsWidth;
        std::string characters;
        for (std::size_t i = row; i < length && i < row + 16; ++i) {
            std::snprintf(field, sizeof field, "%02X ", bytes[i]);
            hex += field;
            characters += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.';
        }
        // A short last row is padded so its characters line up with the rows
        // above; an offset of four digits and more widens the row rather
        // than cutting a byte column.
        hex.resize(hexPartWidth, ' ');
        WriteLogLine(4, hex + characters);
    }
}

void AddLibLogSink(const Common::shared_ptr<Common::OutputStream>& sink)
{
    Lock lock(LibraryLogMutex());
    Sinks().push_back(sink);
}

void ClearLibLogSinks()
{
    Lock lock(LibraryLogMutex());
    Sinks().clear();
}

void ResetLibLogForTests()
{
    Lock lock(LibraryLogMutex());
    Sinks().clear();
    logLevel = 0;
}

} // namespace VWDCLIENT_PRIVATE
