#pragma once
// The service manager's unit files: one "<escaped name>.service" per service
// in the unit directory, written atomically (temporary file, rename).
#include "platform/WinTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace Platform {

struct ServiceUnit {
    std::string name;
    std::string displayName;
    std::string description;
    win::DWORD serviceType = 0;
    win::DWORD startType = 0;
    win::DWORD errorControl = 0;
    std::vector<std::string> command; // program, then its arguments
    std::string loadOrderGroup;
    std::vector<std::string> dependencies;
    std::string account;
};

// The name in systemd's escaping ("QS Marrowgate" gives
// "QS\x20Marrowgate"): "/" becomes "-", a leading "." and every byte other
// than letters, digits, ":", "_" and "." become "\xNN".
std::string EscapeUnitName(const std::string& name);
// The reverse; nothing for a text that is no escaped name.
std::optional<std::string> UnescapeUnitName(const std::string& escaped);

// The unit file's text, and the unit read back from it (nothing when it is
// no unit of ours: no "ExecStart=").
std::string FormatServiceUnit(const ServiceUnit& unit);
std::optional<ServiceUnit> ParseServiceUnit(const std::string& name, const std::string& text);

// A command line as the service manager takes it: a program in double
// quotes, or up to the first blank; then arguments split at blanks outside
// double quotes. And back: each word in quotes when it holds a blank.
std::vector<std::string> SplitServiceCommandLine(const std::string& commandLine);
std::string JoinServiceCommandLine(const std::vector<std::string>& words);

std::string ServiceUnitPath(const std::string& name);
std::optional<ServiceUnit> ReadServiceUnit(const std::string& name);
// False, with errno, when the unit directory cannot be made or written; a
// new unit (`replace` false) also fails with EEXIST when there is one of that
// name already, however many processes try at once.
bool WriteServiceUnit(const ServiceUnit& unit, bool replace);
bool RemoveServiceUnit(const std::string& name);
// The names of every unit of ours, sorted.
std::vector<std::string> ListServiceUnits();

} // namespace Platform
