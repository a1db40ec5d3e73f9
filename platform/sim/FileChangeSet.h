#pragma once
// The files one installation writes, changed together or not at all. Each
// new content is first written beside its file (Common::FileReplacement),
// so that a write that fails (a full disk, a file-size limit) leaves the
// file itself untouched; only once every content is written are they
// renamed over their files, and a rename that fails puts back the files
// renamed before it. Folders created for the files go again when the set
// is not applied.
//
// A replaced or restored file keeps its owner, group and mode. A file that
// has other names (hard links) is written in place instead of renamed
// over, its old bytes kept for a restore: a rename would leave the other
// names with the old version, as a second copy nobody upgrades.
#include "common/FileReplacement.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Sim {

class FileChangeSet {
public:
    FileChangeSet() = default;
    // A set not applied, or applied in part, leaves no temporary file and
    // no folder that it created.
    ~FileChangeSet();
    FileChangeSet(const FileChangeSet&) = delete;
    FileChangeSet& operator=(const FileChangeSet&) = delete;

    // Checks that `path` is a regular file or none (a symbolic link, a FIFO
    // or a folder there is refused), creates its missing folders and writes
    // `bytes` beside it. False with the reason in Problem().
    bool Stage(const std::string& path, const std::string& bytes);
    // Renames every staged content over its file, in the order staged. False
    // with the reason in Problem(); every file renamed before is then put
    // back, and those that could not be are in Unrestored().
    bool Apply();

    // What failed, in words that begin with the file's path.
    const std::string& Problem() const { return problem_; }
    // Each file that a failed Apply could not put back: "<path> (<why>)".
    const std::vector<std::string>& Unrestored() const { return unrestored_; }

private:
    struct Change {
        std::string path;
        std::optional<std::string> before; // none: there was no file
        // The file's own owner and permissions, kept through the change and
        // a restore.
        std::optional<Common::FileOwner> owner;
        mode_t mode = 0644;
        // A file with other names: the new bytes, written in place, and
        // whether they began to be.
        std::optional<std::string> inPlace;
        bool overwritten = false;
        std::unique_ptr<Common::FileReplacement> content;
    };

    bool CreateFolders(const std::string& path);
    bool Refuse(const std::string& problem);
    static bool Write(Change& change);
    void PutBack(std::size_t changed);
    void RemoveCreatedFolders();

    std::vector<Change> changes_;
    std::vector<std::string> createdFolders_; // outermost first
    std::string problem_;
    std::vector<std::string> unrestored_;
    bool applied_ = false;
};

} // namespace Sim
