#pragma once
// The lock directory as a place for names that other processes meet at
// (mutex lock files, pipe sockets, the file-mapping name prefix).
#include <string>

namespace Platform {

// The lock directory (Platform::GetLockDirectory), made 0700 when missing;
// false when it is not a directory that only this user (or root) can change,
// so that nobody else can put a name there first.
bool TrustedLockDirectory(const std::string& directory);

// Empty when the directory is trusted; otherwise why it is not, as a
// sentence part that names it ("the lock folder ... is not a folder of this
// user only ..."), for a person to read.
std::string LockDirectoryRefusal(const std::string& directory);

// Whether a descriptor's file belongs to this user or to root.
bool OwnedByUserOrRoot(int fd);

} // namespace Platform
