#pragma once
// Replacing a file whole: the new content goes into a temporary file beside
// it, which is then renamed over it, so that a reader sees the old or the
// new file, never a part of one; a process killed on the way leaves the
// name whole and its temporary file behind. Only the name is replaced:
// nothing is written through it, and a second name (hard link) of the old
// file keeps the old bytes. The temporary file is always a new one,
// "<path>.tmp.<pid>.<six characters>", created exclusively (O_EXCL, so no
// link or file planted under its name is written through) with mode 0600
// until its own mode is set: in a folder others may write to, nobody else
// can hold it open or own it.
//
// The renamed file is a new one, and it is the writer's: its owner and
// group are the writer's, whatever file had the name before. A name in a
// folder others may write to may have been planted there, and a file
// handed to that file's owner would give them what it holds (the state's
// password digests, a saved report). Only a caller that names an owner
// gives the file away: the installer's change set, for a package file it
// replaces, as an administrator expects an upgrade to keep the owner of an
// installed file. A writer without the right to give a file away then
// keeps it, and clears the set-uid or set-gid bit asked for: never a
// set-id file on a new owner.
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace Common {

struct FileOwner {
    uid_t uid;
    gid_t gid;
};

class FileReplacement {
public:
    // Creates the temporary file; IsOpen tells whether that worked (errno
    // then says why).
    explicit FileReplacement(std::string path);
    // Removes the temporary file unless it became the file.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    const std::string& TemporaryPath() const { return temporary_; }

    bool Write(const std::string& bytes);
    // Gives the file `mode` whatever the umask, and `owner` when given (see
    // above; without one it stays the writer's), flushes it to the disk when
    // `durable`, and renames it over the path (the folder flushed too when
    // `durable`). False with errno on failure, the path left as it was.
    bool Replace(mode_t mode, bool durable, std::optional<FileOwner> owner = std::nullopt);
    // The same, but only where nothing has the name yet (EEXIST otherwise).
    bool CreateNew(mode_t mode);

private:
    bool Close(mode_t mode, bool durable, std::optional<FileOwner> owner);

    std::string path_;
    std::string temporary_;
    int fd_ = -1;
    bool done_ = false;
};

// Writes the bytes as the file at `path` through a FileReplacement; false
// with errno on failure.
bool ReplaceFile(const std::string& path, const std::string& bytes, mode_t mode, bool durable,
                 std::optional<FileOwner> owner = std::nullopt);

// The permissions for a file of the writer's that replaces the regular file
// `replaced` describes: that file's own when it was the writer's too; else
// its own without the write bits of group and others and without set-id
// bits, so that a file another user left at the name hands them no way to
// change what the writer wrote.
mode_t ModeToKeep(const struct stat& replaced);

} // namespace Common
