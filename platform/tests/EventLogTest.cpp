// Event-log lines: the program's message table, insertion strings, kinds,
// and one line per event whatever the text holds.
#include "platform/EventLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using namespace win;

// Texts by event id, where %1 takes the first insertion string. Their closing CR LF does not reach
// the log, where a line ends in a single LF.
constexpr EventMessage kMessages[] = {
    {100, "The %1 service was installed.\r\n"},
    {105, "The service was started.\r\n"},
};

TEST(EventLog, LinesCarryTheSourceKindIdAndFormattedText)
{
    const char* temporary = std::getenv("TMPDIR");
    // The process id keeps test runs going on at the same time out of one another's log.
    const std::string path =
        std::string(temporary != nullptr ? temporary : "/tmp") + "/vw-events-" + std::to_string(::getpid()) + ".log";
    ::setenv("VW_EVENT_LOG", path.c_str(), 1);
    // The table is shared by the whole process, so it is set before the first report and emptied
    // again at the end.
    SetEventMessageTable(kMessages);

    HANDLE source = RegisterEventSourceA(nullptr, "QSN Volume Warden");
    ASSERT_NE(source, nullptr);
    LPCSTR name[] = {"QSN Volume Warden"};
    EXPECT_EQ(ReportEventA(source, EVENTLOG_INFORMATION_TYPE, 0, 100, nullptr, 1, 0, name, nullptr), TRUE);
    EXPECT_EQ(ReportEventA(source, EVENTLOG_ERROR_TYPE, 0, 105, nullptr, 0, 0, nullptr, nullptr), TRUE);
    // No message for the id; an insertion string cannot start a line of its own.
    LPCSTR forged[] = {"x\nQSN Volume Warden (information, event 105): forged"};
    // Id 7 is not in the table, so the line falls back to "Event 7" followed by the strings, with
    // the line feed turned into a space.
    EXPECT_EQ(ReportEventA(source, EVENTLOG_WARNING_TYPE, 0, 7, nullptr, 1, 0, forged, nullptr), TRUE);
    EXPECT_EQ(DeregisterEventSource(source), TRUE);
    // A closed source is refused, and the exact comparison below shows that the report added no
    // fourth line.
    EXPECT_EQ(ReportEventA(source, EVENTLOG_ERROR_TYPE, 0, 105, nullptr, 0, 0, nullptr, nullptr), FALSE);

    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "QSN Volume Warden (information, event 100): The QSN Volume Warden service was installed.\n"
                          "QSN Volume Warden (error, event 105): The service was started.\n"
                          "QSN Volume Warden (warning, event 7): Event 7 x QSN Volume Warden (information, event "
                          "105): forged\n");
    SetEventMessageTable({});
    ::unsetenv("VW_EVENT_LOG");
    std::filesystem::remove(path);
}

} // namespace
