/*
 * Stores request records under one mutex and hands out copies, so a caller can examine a result
 * while other threads go on logging.
 */
#include "platform/sim/CommandLog.h"

namespace Sim {

void CommandLog::Add(CommandRecord record)
{
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(std::move(record));
}

std::vector<CommandRecord> CommandLog::Entries() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<CommandRecord>(entries_.begin(), entries_.end());
}

std::vector<CommandRecord> CommandLog::Find(const std::function<bool(const CommandRecord&)>& predicate) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<CommandRecord> found;
    for (const auto& record : entries_) {
        // Runs with the lock held: a predicate that calls back into this log would deadlock.
        if (predicate(record)) {
            found.push_back(record);
        }
    }
    return found;
}

std::vector<CommandRecord> CommandLog::Bmic(std::uint8_t opcode) const
{
    // Takes no lock itself, because Find does and the mutex is not recursive.
    return Find([opcode](const CommandRecord& r) { return r.kind == RequestKind::Bmic && r.opcode == opcode; });
}

std::size_t CommandLog::Size() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

void CommandLog::Clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
}

} // namespace Sim
