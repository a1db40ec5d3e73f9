#pragma once
// Changes the library makes to what it keeps itself, which no reading of the
// machine gives back: encryption sessions and their logins, arrays that live
// only in the tree until a logical drive is made on them (their drives,
// spares and marks), a device that a write operation adds to the tree or
// takes from it, and the tree a rescan reads anew. A front end that draws
// the tree reads it again once this count moves, as it does after a command
// that is not a read: nothing on the machine tells it otherwise.
//
// A change is counted when it is made, however the work that made it ends,
// and the count never goes back: a change undone within the same work still
// counts, which costs the front end one reading.
#include <cstdint>

namespace Core {

void NoteKeptStateChange();
// Since the process started; compared before and after a piece of work.
std::uint64_t KeptStateChanges();

// Marks the thread as running a write operation while it lives, when
// `writing` is set; nests.
class WriteOperationScope {
public:
    explicit WriteOperationScope(bool writing);
    ~WriteOperationScope();
    WriteOperationScope(const WriteOperationScope&) = delete;
    WriteOperationScope& operator=(const WriteOperationScope&) = delete;

private:
    bool writing_;
};

// Whether the thread runs a write operation now.
bool InWriteOperation();

} // namespace Core
