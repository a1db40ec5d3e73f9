#include "devicemodel/core/KeptStateChanges.h"

#include <atomic>

namespace Core {

namespace {

std::atomic<std::uint64_t>& Changes()
{
    static std::atomic<std::uint64_t> count{0};
    return count;
}

thread_local int writeOperationDepth = 0;

} // namespace

void NoteKeptStateChange()
{
    Changes().fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t KeptStateChanges()
{
    return Changes().load(std::memory_order_relaxed);
}

WriteOperationScope::WriteOperationScope(bool writing) : writing_(writing)
{
    if (writing_)
        ++writeOperationDepth;
}

WriteOperationScope::~WriteOperationScope()
{
    if (writing_)
        --writeOperationDepth;
}

bool InWriteOperation()
{
    return writeOperationDepth > 0;
}

} // namespace Core
