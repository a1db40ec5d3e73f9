#include "platform/HostInformation.h"

#include "platform/Machine.h"
#include "platform/OsVersionRecord.h"
#include "platform/WinErrors.h"

#include <cstring>
#include <string>
#include <unistd.h>

namespace win {

AdministratorsGroup Machine::GetAdministratorsGroup()
{
    return ::geteuid() == 0 ? AdministratorsGroup::Enabled : AdministratorsGroup::Absent;
}

std::string Machine::GetComputerDnsName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

OsVersion Machine::GetOsVersion()
{
    return {};
}

std::vector<KernelService> Machine::GetKernelServices()
{
    return {};
}

BOOL GetComputerNameExA(COMPUTER_NAME_FORMAT format, LPSTR buffer, LPDWORD size)
{
    if (size == nullptr || (format != ComputerNameDnsHostname && format != ComputerNameDnsFullyQualified)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string fullName = GetMachine().GetComputerDnsName();
    if (fullName.empty()) {
        *size = 0;
        SetLastError(ERROR_NOT_FOUND);
        return FALSE;
    }
    const std::string name = format == ComputerNameDnsHostname ? fullName.substr(0, fullName.find('.')) : fullName;
    if (buffer == nullptr || *size < name.size() + 1) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_MORE_DATA);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL GetVersionExA(OSVERSIONINFOA* info)
{
    const std::optional<OsVersion> version = BeginVersionRecord<OSVERSIONINFOA, OSVERSIONINFOEXA>(info);
    if (!version)
        return FALSE;
    info->dwMajorVersion = version->major;
    info->dwMinorVersion = version->minor;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

} // namespace win
