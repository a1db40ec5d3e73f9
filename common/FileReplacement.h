#pragma once
// Replacing a file whole: the new content goes into a temporary file beside
// it, which is then renamed over it, so that a reader sees the old or the
// new file, never a part of one. The temporary file is always a new one,
// "<path>.tmp.<pid>.<six characters>", created exclusively (O_EXCL, so no
// link or file planted under its name is written through) with mode 0600
// until its own mode is set: in a folder others may write to, nobody else
// can hold it open or own it.
//
// The renamed file is a new one, so whom it belongs to is set on purpose:
// it takes the owner and group of the file it replaces, as writing into
// that file would have kept them. A writer without the right to give a
// file away keeps it, and then clears the set-uid or set-gid bit asked for:
// never a set-id file on a new owner.
#include <optional>
#include <string>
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
    // Gives the file `mode` whatever the umask and the owner and group of
    // the regular file the path names (`owner` when given: a restore gives
    // a file back to whom it belonged, whoever holds the name now), flushes
    // it to the disk when `durable`, and renames it over the path (the
    // folder flushed too when `durable`). False with errno on failure, the
    // path left as it was.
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

} // namespace Common
