#include "platform/LogicalDrives.h"

#include "platform/Machine.h"
#include "platform/WinErrors.h"

#include <cstring>
#include <optional>
#include <string>

namespace win {

namespace {

// The letter of a mount point or root "X:\"; nothing for any other text.
std::optional<char> RootLetter(const std::string& root)
{
    if (root.size() != 3 || root[1] != ':' || root[2] != '\\')
        return std::nullopt;
    const char letter = root[0];
    if (letter >= 'A' && letter <= 'Z')
        return letter;
    if (letter >= 'a' && letter <= 'z')
        return static_cast<char>(letter - 'a' + 'A');
    return std::nullopt;
}

bool IsFixedLetter(char letter)
{
    for (const Volume& volume : GetMachine().GetVolumes()) {
        for (const std::string& mount : volume.mountPoints) {
            if (RootLetter(mount) == letter)
                return true;
        }
    }
    return false;
}

std::optional<RemovableDrive> FindRemovable(char letter)
{
    for (RemovableDrive& drive : GetMachine().GetRemovableDrives()) {
        if (drive.letter == letter)
            return std::move(drive);
    }
    return std::nullopt;
}

bool CopyText(const std::string& text, LPSTR buffer, DWORD size)
{
    if (buffer == nullptr)
        return true;
    if (text.size() + 1 > size)
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

} // namespace

DWORD GetLogicalDrives()
{
    DWORD mask = 0;
    for (const Volume& volume : GetMachine().GetVolumes()) {
        for (const std::string& mount : volume.mountPoints) {
            if (const auto letter = RootLetter(mount))
                mask |= 1u << (*letter - 'A');
        }
    }
    for (const RemovableDrive& drive : GetMachine().GetRemovableDrives()) {
        if (drive.letter >= 'A' && drive.letter <= 'Z')
            mask |= 1u << (drive.letter - 'A');
    }
    return mask;
}

UINT GetDriveTypeA(LPCSTR rootPath)
{
    const auto letter = RootLetter(rootPath == nullptr ? std::string() : std::string(rootPath));
    if (!letter)
        return DRIVE_NO_ROOT_DIR;
    if (FindRemovable(*letter))
        return DRIVE_REMOVABLE;
    return IsFixedLetter(*letter) ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

BOOL GetVolumeInformationA(LPCSTR rootPath, LPSTR volumeName, DWORD volumeNameSize, LPDWORD serialNumber,
                           LPDWORD maximumComponentLength, LPDWORD fileSystemFlags, LPSTR fileSystemName,
                           DWORD fileSystemNameSize)
{
    const auto letter = RootLetter(rootPath == nullptr ? std::string() : std::string(rootPath));
    std::string label;
    std::string fileSystem = "NTFS";
    if (!letter) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (const auto removable = FindRemovable(*letter)) {
        if (!removable->hasMedium) {
            SetLastError(ERROR_NOT_READY);
            return FALSE;
        }
        label = removable->label;
        fileSystem = "FAT32";
    } else if (!IsFixedLetter(*letter)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!CopyText(label, volumeName, volumeNameSize) || !CopyText(fileSystem, fileSystemName, fileSystemNameSize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (serialNumber != nullptr)
        *serialNumber = 0x5657'0000u | static_cast<DWORD>(*letter);
    if (maximumComponentLength != nullptr)
        *maximumComponentLength = 255;
    if (fileSystemFlags != nullptr)
        *fileSystemFlags = 0;
    return TRUE;
}

} // namespace win
