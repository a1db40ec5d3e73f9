#pragma once
// Opening and reading files that must be regular ones. A path given by a
// user, found in a package or kept in a shared folder may name a FIFO or a
// device, whose reader or writer would wait for ever, or a symbolic link
// that would redirect a write elsewhere: those are refused without waiting.
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace Common {

// open(2) of a path that must itself be a regular file: O_NOFOLLOW,
// O_NONBLOCK and O_CLOEXEC are added to `flags`, so that a symbolic link in
// its place is not followed and a FIFO does not hold the caller. A file the
// call creates gets `mode`. Returns the descriptor, or -1 with errno: ELOOP
// for a symbolic link, ENXIO for a file of another kind (folder, FIFO,
// socket, device), else what open(2) said (ENOENT for a missing file).
int OpenRegularFile(const std::string& path, int flags, mode_t mode = 0600);

// Why OpenRegularFile failed, in words to follow the file's name: "is a
// symbolic link", "is not a regular file", "cannot be opened (<the
// system's text>)".
std::string RegularFileProblem(int error);

// The whole content of a regular file; false, content untouched, for any
// other kind of file or a read error. A symbolic link is followed to a
// regular file unless `followLinks` is false (then errno is as for
// OpenRegularFile).
bool ReadRegularFile(const std::string& path, std::string& content, bool followLinks = true);
// The same without following a link, with the status of the very file read
// (its owner and mode, not those of a file swapped in at the name since).
bool ReadRegularFile(const std::string& path, std::string& content, struct stat& status);

// Writes all the bytes; false with errno on failure.
bool WriteAll(int fd, const std::string& bytes);

// Writes the bytes into a regular file opened with OpenRegularFile
// (O_WRONLY | O_CREAT and `flags`: O_TRUNC to replace what it holds,
// O_APPEND to add to it); false with errno on failure.
bool WriteRegularFile(const std::string& path, const std::string& bytes, int flags, mode_t mode = 0600);

} // namespace Common
