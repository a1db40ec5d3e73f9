/*
 * Lists the current machine's volumes through search handles and looks up where a volume is
 * mounted. FindFirstVolumeA stores a search in a process-wide handle table, FindNextVolumeA
 * advances it, and FindVolumeClose removes it. The mount point lookup needs no handle and asks the
 * machine afresh on each call.
 */
#include "platform/Volumes.h"

#include "platform/HandleTable.h"
#include "platform/Machine.h"
#include "platform/OpenHandles.h"
#include "platform/TextCompare.h"
#include "platform/WinErrors.h"

#include <cstring>
#include <string>
#include <vector>

namespace win {

namespace {

// One enumeration: the volume list taken when it began and the index of the next name to hand out.
struct VolumeSearch {
    std::vector<Volume> volumes;
    std::size_t next = 0;
};

HandleTable<VolumeSearch>& Searches()
{
    static HandleTable<VolumeSearch> table(0x30000000);
    return table;
}

// Copies the next volume name; false with the last error set when there is none
// or it does not fit.
bool CopyNext(VolumeSearch& search, LPSTR name, DWORD length)
{
    if (search.next >= search.volumes.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return false;
    }
    const std::string& text = search.volumes[search.next].name;
    // The length must include the NUL. The index has not moved yet, so a caller can retry
    // FindNextVolumeA with a larger buffer and get the same volume.
    if (name == nullptr || length < text.size() + 1) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    std::memcpy(name, text.c_str(), text.size() + 1);
    ++search.next;
    SetLastError(ERROR_SUCCESS);
    return true;
}

} // namespace

// Counts searches that were started and not yet closed.
std::size_t OpenVolumeSearchCount()
{
    return Searches().Count();
}

HANDLE FindFirstVolumeA(LPSTR volumeName, DWORD bufferLength)
{
    auto search = std::make_shared<VolumeSearch>();
    search->volumes = GetMachine().GetVolumes();
    // When the first name cannot be delivered, the search never enters the table, so there is no
    // handle to close.
    if (!CopyNext(*search, volumeName, bufferLength)) {
        return INVALID_HANDLE_VALUE;
    }
    return Searches().Add(std::move(search));
}

BOOL FindNextVolumeA(HANDLE findVolume, LPSTR volumeName, DWORD bufferLength)
{
    auto search = Searches().Find(findVolume);
    if (!search) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CopyNext(*search, volumeName, bufferLength) ? TRUE : FALSE;
}

BOOL FindVolumeClose(HANDLE findVolume)
{
    if (!Searches().Remove(findVolume)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL GetVolumePathNamesForVolumeNameA(LPCSTR volumeName, LPSTR names, DWORD bufferLength, PDWORD returnLength)
{
    if (volumeName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (const auto& volume : GetMachine().GetVolumes()) {
        if (!EqualsIgnoreCase(volume.name, volumeName)) {
            continue;
        }
        // Each path ends in a NUL and one more NUL closes the list: a single mount "C:\" takes 5
        // bytes, and a volume without mounts takes 1.
        std::string multi;
        for (const auto& mount : volume.mountPoints) {
            multi += mount;
            multi.push_back('\0');
        }
        multi.push_back('\0');
        // Set before the size check, so a call with a null buffer learns how much to allocate.
        if (returnLength != nullptr) {
            *returnLength = static_cast<DWORD>(multi.size());
        }
        if (names == nullptr || bufferLength < multi.size()) {
            SetLastError(ERROR_MORE_DATA);
            return FALSE;
        }
        std::memcpy(names, multi.data(), multi.size());
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
}

} // namespace win
