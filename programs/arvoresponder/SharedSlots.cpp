#include "programs/arvoresponder/SharedSlots.h"

#include "platform/FileMapping.h"

namespace ARVORESPONDER {

ArvoBridge::SharedSlotMapping CreateSharedSlots()
{
    // The table is left owner-only: every process that uses it runs as the
    // responder's user, and another user's process must not reach the
    // sessions' ports and keys.
    win::HANDLE mapping = win::CreateFileMappingA(win::INVALID_HANDLE_VALUE, nullptr, win::PAGE_READWRITE, 0,
                                                  ArvoBridge::kSlotTableBytes, ArvoBridge::kSharedSlotTableName);
    if (mapping == nullptr)
        return {};
    const bool surviving = win::GetLastError() == win::ERROR_ALREADY_EXISTS;
    void* view = win::MapViewOfFile(mapping, win::FILE_MAP_ALL_ACCESS, 0, 0, ArvoBridge::kSlotTableBytes);
    ArvoBridge::SharedSlotMapping result(mapping, view);
    if (result.Table() != nullptr && !surviving)
        result.Table()->Clear();
    return result;
}

} // namespace ARVORESPONDER
