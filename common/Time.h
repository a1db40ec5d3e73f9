#pragma once
// A calendar time with its local broken-down form.
#include "common/Convertible.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace Common {

class time : public Convertible {
public:
    // The current time of the installed clock.
    time();
    // Seconds since 1970.
    explicit time(std::int64_t secondsSince1970);

    // "YYYY:MM:DD:hh:mm:ss" of the local time.
    std::string ToString() const override;

    std::int64_t GetCalendarTime() const { return calendar_; }
    const std::tm& GetLocalTime() const { return local_; }

    // Seconds since 1970 by the installed clock.
    static std::int64_t Now();

private:
    std::int64_t calendar_;
    std::tm local_;
};

} // namespace Common
