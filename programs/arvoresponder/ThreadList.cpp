/*
 * Keeps each thread's record beside the id it had when added, so an entry can be found by id
 * whatever later becomes of its record. Add drops an older entry of the same thread through
 * RemoveThread, and JoinAll leaves the entries in place until Clear or the destructor drops them.
 * No lock guards the entries, so calls must not overlap.
 */
#include "programs/arvoresponder/ThreadList.h"

#include <algorithm>

namespace ARVORESPONDER {

ThreadList::~ThreadList()
{
    Clear();
}

void ThreadList::Add(Common::Synchronization::ThreadHolder record)
{
    // The default id stands for no thread: an empty or already joined record gets it, and such
    // entries do not replace one another.
    const std::thread::id threadId = record && record->thread.joinable() ? record->thread.get_id() : std::thread::id();
    if (threadId != std::thread::id())
        RemoveThread(threadId);
    auto entry = std::make_unique<ThreadEntry>();
    entry->record = std::move(record);
    entry->threadId = threadId;
    entries_.push_back(std::move(entry));
}

void ThreadList::JoinAll()
{
    for (const auto& entry : entries_) {
        if (entry->record)
            Common::Synchronization::JoinThread(entry->record);
    }
}

void ThreadList::RemoveThread(std::thread::id threadId)
{
    const auto sameThread = [threadId](const std::unique_ptr<ThreadEntry>& entry) {
        return entry->threadId == threadId;
    };
    for (auto& entry : entries_) {
        if (sameThread(entry) && entry->record)
            Common::Synchronization::ReleaseThreadHandle(entry->record);
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), sameThread), entries_.end());
}

void ThreadList::Clear()
{
    for (auto& entry : entries_) {
        if (entry->record)
            Common::Synchronization::ReleaseThreadHandle(entry->record);
    }
    entries_.clear();
}

} // namespace ARVORESPONDER
