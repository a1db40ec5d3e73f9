#include "platform/DiskSpace.h"

#include "platform/Machine.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <sys/statvfs.h>

#include <string>

namespace win {

std::optional<std::uint64_t> Machine::GetDriveFreeBytes(const std::string&)
{
    return std::nullopt;
}

BOOL GetDiskFreeSpaceExW(LPCWSTR directory, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* totalBytes,
                         ULARGE_INTEGER* totalFreeBytes)
{
    const std::string path = directory == nullptr ? std::string(".") : Utf16ToUtf8(directory);
    std::uint64_t available = 0;
    std::uint64_t total = 0;
    std::uint64_t free = 0;
    const bool driveRoot = path.size() >= 2 && path[1] == ':';
    if (driveRoot) {
        std::string root = path.substr(0, 2) + "/";
        const auto bytes = GetMachine().GetDriveFreeBytes(root);
        if (!bytes) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
        available = free = total = *bytes;
    } else {
        struct statvfs info {};
        if (::statvfs(path.c_str(), &info) != 0) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
        available = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
        free = static_cast<std::uint64_t>(info.f_bfree) * info.f_frsize;
        total = static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize;
    }
    if (freeToCaller != nullptr) {
        freeToCaller->QuadPart = available;
    }
    if (totalBytes != nullptr) {
        totalBytes->QuadPart = total;
    }
    if (totalFreeBytes != nullptr) {
        totalFreeBytes->QuadPart = free;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

} // namespace win
