#pragma once
// The files one installation writes, changed together or not at all. Each
// new content is first written beside its file (Common::FileReplacement),
// so that a write that fails (a full disk, a file-size limit) leaves the
// file itself untouched; only once every content is written are they
// renamed over their files, and a rename that fails puts back the files
// renamed before it. Folders created for the files go again when the set
// is not applied.
//
// Every file is replaced as a name, never written through: a crash or a
// failure at any step leaves each name holding its old bytes or its new
// ones, whole, and a link planted at a name redirects no write. A second
// name (hard link) of a replaced file keeps the old bytes, as packaging
// tools leave it.
//
// Whose a replaced file is, Stage's `owner` says. A package file keeps the
// owner, group and mode of the file it replaces, through the change and a
// restore, as an administrator expects of an upgrade (a writer that may not
// give it away keeps it without its set-id bits: FileReplacement.h). Any
// other file (the installer's report, its record of versions) is the
// writer's, with the mode of Common::ModeToKeep.
#include "common/FileReplacement.h"

#include <functional>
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

    enum class Owner {
        Writer, // the writer's, whoever owned the file at the name
        Kept,   // a package file: whoever owned the file it replaces
    };

    // Checks that `path` is a regular file or none (a symbolic link, a FIFO
    // or a folder there is refused), creates its missing folders and writes
    // `bytes` beside it. False with the reason in Problem().
    bool Stage(const std::string& path, const std::string& bytes, Owner owner = Owner::Writer);
    // Renames every staged content over its file, in the order staged. False
    // with the reason in Problem(); every file renamed before is then put
    // back, and those that could not be are in Unrestored().
    bool Apply();

    // What failed, in words that begin with the file's path.
    const std::string& Problem() const { return problem_; }
    // Each file that a failed Apply could not put back: "<path> (<why>)".
    const std::vector<std::string>& Unrestored() const { return unrestored_; }

    // For tests: called before each step that changes the disk, with the
    // file's path: "write" (its content beside it, in Stage), "rename" (over
    // it, in Apply) and "restore" (its old content, after a failed Apply).
    // False fails that step as an input/output error; an empty function
    // removes the hook.
    using StepHook = std::function<bool(const std::string& step, const std::string& path)>;
    static void SetStepHookForTests(StepHook hook);

private:
    struct Change {
        std::string path;
        std::optional<std::string> before; // none: there was no file
        // Kept through the change and a restore: the file's own owner (a
        // package file only) and permissions.
        std::optional<Common::FileOwner> owner;
        mode_t mode = 0644;
        std::unique_ptr<Common::FileReplacement> content;
    };

    bool CreateFolders(const std::string& path);
    bool Refuse(const std::string& problem);
    void PutBack(std::size_t changed);
    void RemoveCreatedFolders();

    std::vector<Change> changes_;
    std::vector<std::string> createdFolders_; // outermost first
    std::string problem_;
    std::vector<std::string> unrestored_;
    bool applied_ = false;
};

} // namespace Sim
