#pragma once
// What the narrow and wide version queries share: the caller's record is
// judged by the size it declares, and only that much of it is cleared.
#include "platform/Machine.h"
#include "platform/WinErrors.h"

#include <cstring>
#include <optional>

namespace win {

// The machine's version when `info` is a record of one of the two sizes;
// otherwise nothing, with the error set.
template <class Record, class ExtendedRecord>
std::optional<OsVersion> BeginVersionRecord(Record* info)
{
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    const DWORD recordSize = info->dwOSVersionInfoSize;
    if (recordSize != sizeof(Record) && recordSize != sizeof(ExtendedRecord)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return std::nullopt;
    }
    std::memset(reinterpret_cast<BYTE*>(info) + sizeof(DWORD), 0, recordSize - sizeof(DWORD));
    return GetMachine().GetOsVersion();
}

} // namespace win
