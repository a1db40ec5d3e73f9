/*
 * Writes HTTP dates from seconds since 1970 and compares such a text with a file's time. Both
 * directions take their UTC fields from UtcFields, which holds DateMutex during the conversion, so
 * a caller must not already hold a lock that is taken after DateMutex. Day and month names come
 * from fixed tables, so the locale has no influence.
 */
#include "app/client/HttpDate.h"

#include "app/client/ApplicationDispatch.h"
#include "common/TextConversion.h"

#include <cstdio>
#include <ctime>

namespace VWDCLIENT_PRIVATE {

namespace {

const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::tm UtcFields(std::int64_t seconds)
{
    Common::Synchronization::ScopedMutexLock<Common::Synchronization::ProcessMutex> lock(DateMutex());
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm fields{};
    gmtime_r(&t, &fields);
    return fields;
}

int Number(const std::string& text, std::size_t at, std::size_t count)
{
    return Common::DecimalTextToInt(text.substr(at, count));
}

} // namespace

std::string FormatHttpDate(std::int64_t secondsSince1970)
{
    std::tm fields = UtcFields(secondsSince1970);
    char text[64];
    // tm_mon counts from 0 and tm_year from 1900: zero seconds give "Thu, 01 Jan 1970 00:00:00
    // GMT".
    std::snprintf(text, sizeof text, "%.3s, %02d %.3s %d %.2d:%.2d:%.2d GMT", kDayNames[fields.tm_wday % 7],
                  fields.tm_mday, kMonthNames[fields.tm_mon % 12], fields.tm_year + 1900, fields.tm_hour,
                  fields.tm_min, fields.tm_sec);
    return text;
}

bool IsModifiedSince(const std::string& header, std::int64_t fileTime)
{
    // Checks the separators at their fixed places before any field is cut out. A length above 24
    // guarantees the last digit of the seconds, at position 24.
    if (header.size() <= 24 || header[3] != ',' || header[4] != ' ' || header[7] != ' ' || header[16] != ' ' ||
        header[19] != ':' || header[22] != ':')
        return true;
    const int day = Number(header, 5, 2);
    const int year = Number(header, 12, 4);
    const int hours = Number(header, 17, 2);
    const int minutes = Number(header, 20, 2);
    const int seconds = Number(header, 23, 2);
    // Counted from 0 to match tm_mon: "Nov" gives 10.
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (header.compare(8, 3, kMonthNames[i]) == 0)
            month = i;
    std::tm file = UtcFields(fileTime);
    const bool notModified = year >= file.tm_year + 1900 && month >= file.tm_mon && day >= file.tm_mday &&
                             hours >= file.tm_hour && minutes >= file.tm_min && seconds >= file.tm_sec;
    return !notModified;
}

} // namespace VWDCLIENT_PRIVATE
