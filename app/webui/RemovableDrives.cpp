// The removable drives the report can be saved to, and the saving.
#include "app/webui/RemovableDrives.h"

#include "app/webui/PresentationServices.h"
#include "platform/DriveFiles.h"
#include "platform/LogicalDrives.h"
#include "platform/WinErrors.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <random>

namespace VWDOPL_PRIVATE {

namespace {

constexpr std::size_t kPieceBytes = 16384;
constexpr std::size_t kMaximumNameBytes = 255;

bool IsDeviceName(const std::string& name)
{
    std::string base = name.substr(0, name.find('.'));
    std::transform(base.begin(), base.end(), base.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    static const std::array<const char*, 4> kNames = {"CON", "PRN", "AUX", "NUL"};
    if (std::find_if(kNames.begin(), kNames.end(), [&](const char* n) { return base == n; }) != kNames.end())
        return true;
    return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' &&
           base[3] <= '9';
}

} // namespace

bool IsPlainReportFileName(const std::string& name)
{
    if (name.empty() || name.size() > kMaximumNameBytes || name.find("..") != std::string::npos ||
        name.find_first_of("\\/:") != std::string::npos || IsDeviceName(name))
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

bool WriteInPieces(const char* bytes, std::size_t length,
                   const std::function<std::size_t(const char*, std::size_t)>& write)
{
    std::size_t done = 0;
    while (done < length) {
        const std::size_t piece = std::min(kPieceBytes, length - done);
        const std::size_t taken = write(bytes + done, piece);
        done += std::min(taken, piece);
        if (taken != piece)
            return false;
    }
    return true;
}

} // namespace VWDOPL_PRIVATE

namespace VWDOPL {

namespace {

constexpr int kSaved = 0;
constexpr int kCannotSave = 3;
constexpr std::size_t kVolumeTextBytes = 1024;

std::string RootPath(char letter)
{
    return std::string(1, letter) + ":\\";
}

bool IsListedRemovable(const std::string& id)
{
    if (id.size() != 1)
        return false;
    const std::vector<RemovableDevice> listed = EnumerateRemovableDevices();
    return std::any_of(listed.begin(), listed.end(), [&](const RemovableDevice& d) { return d.id == id; });
}

} // namespace

std::vector<RemovableDevice> EnumerateRemovableDevices()
{
    std::vector<RemovableDevice> devices;
    const win::DWORD mask = win::GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if ((mask & (1u << i)) == 0)
            continue;
        const char letter = static_cast<char>('A' + i);
        const std::string root = RootPath(letter);
        if (win::GetDriveTypeA(root.c_str()) != win::DRIVE_REMOVABLE)
            continue;
        std::array<char, kVolumeTextBytes> label{};
        std::array<char, kVolumeTextBytes> fileSystem{};
        win::DWORD serial = 0;
        win::DWORD component = 0;
        win::DWORD flags = 0;
        // A card reader without a card has no volume to write to.
        if (!win::GetVolumeInformationA(root.c_str(), label.data(), kVolumeTextBytes, &serial, &component, &flags,
                                        fileSystem.data(), kVolumeTextBytes))
            continue;
        const std::string name(label.data());
        devices.push_back({std::string(1, letter), name.empty() ? "STR_REMOVABLE_WINDOWS_DRIVE|" + root
                                                                : name + " (" + root + ")"});
    }
    return devices;
}

// The bytes go to a temporary file that takes the report's name only when all
// of them are on the medium, so that a failed save leaves no partial report
// behind and never spoils an earlier one of that name.
int WriteReportToRemovableDevice(const std::string& id, const std::string& fileName, const char* bytes,
                                 std::size_t length)
{
    if (!IsListedRemovable(id) || !VWDOPL_PRIVATE::IsPlainReportFileName(fileName))
        return kCannotSave;
    const std::string root = RootPath(id[0]);
    const std::string target = root + fileName;
    // A new file of a name of its own: one planted under the name it tries
    // first is not written through, and the next name is tried.
    std::random_device random;
    std::string temporary;
    win::DriveFileWriter file;
    win::DWORD opened = win::ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 16 && opened == win::ERROR_FILE_EXISTS; ++attempt) {
        char name[16] = {};
        std::snprintf(name, sizeof name, "~VWD%04X.TMP", random() & 0xFFFFu);
        temporary = root + name;
        opened = file.Open(temporary, true);
    }
    if (opened != win::ERROR_SUCCESS)
        return kCannotSave;
    const bool written = VWDOPL_PRIVATE::WriteInPieces(
        bytes, length, [&](const char* piece, std::size_t count) { return file.Write(piece, count); });
    const bool closed = file.Close();
    if (written && closed && win::MoveDriveFile(temporary, target) == win::ERROR_SUCCESS)
        return kSaved;
    win::DeleteDriveFile(temporary);
    return kCannotSave;
}

} // namespace VWDOPL
