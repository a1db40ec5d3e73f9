#include "platform/OsIdentity.h"

#include "platform/Machine.h"
#include "platform/OsVersionRecord.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <algorithm>
#include <cstring>

namespace win {

namespace {

constexpr DWORD kPlatformNt = 2;

} // namespace

BOOL GetVersionExW(OSVERSIONINFOW* info)
{
    const std::optional<OsVersion> found = BeginVersionRecord<OSVERSIONINFOW, OSVERSIONINFOEXW>(info);
    if (!found)
        return FALSE;
    const OsVersion& version = *found;
    const DWORD recordSize = info->dwOSVersionInfoSize;
    info->dwMajorVersion = version.major;
    info->dwMinorVersion = version.minor;
    info->dwBuildNumber = version.build;
    info->dwPlatformId = kPlatformNt;
    const std::u16string servicePack = Utf8ToUtf16(version.servicePack).substr(0, 127);
    std::memcpy(info->szCSDVersion, servicePack.c_str(), (servicePack.size() + 1) * sizeof(WCHAR));
    if (recordSize == sizeof(OSVERSIONINFOEXW)) {
        auto* extended = reinterpret_cast<OSVERSIONINFOEXW*>(info);
        extended->wServicePackMajor = version.servicePackMajor;
        extended->wServicePackMinor = version.servicePackMinor;
        extended->wProductType = version.productType;
        extended->wSuiteMask = version.suiteMask;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

void GetNativeSystemInfo(SYSTEM_INFO* info)
{
    if (info == nullptr) {
        return;
    }
    *info = SYSTEM_INFO{};
    info->wProcessorArchitecture = GetMachine().GetOsVersion().architecture;
    info->dwPageSize = 4096;
    info->dwNumberOfProcessors = 1;
    info->dwAllocationGranularity = 65536;
}

void GetSystemInfo(SYSTEM_INFO* info)
{
    GetNativeSystemInfo(info);
}

BOOL GetProductInfo(DWORD, DWORD, DWORD, DWORD, PDWORD productType)
{
    if (productType == nullptr) {
        return FALSE;
    }
    *productType = GetMachine().GetOsVersion().productInfo;
    return TRUE;
}

int GetSystemMetrics(int index)
{
    return index == SM_SERVERR2 && GetMachine().GetOsVersion().serverR2 ? 1 : 0;
}

UINT GetSystemDirectoryW(LPWSTR buffer, UINT size)
{
    const std::u16string directory = Utf8ToUtf16(GetMachine().GetOsVersion().systemDirectory);
    if (buffer == nullptr || size < directory.size() + 1) {
        return static_cast<UINT>(directory.size() + 1);
    }
    std::memcpy(buffer, directory.c_str(), (directory.size() + 1) * sizeof(WCHAR));
    return static_cast<UINT>(directory.size());
}

} // namespace win
