/*
 * Changes a group of files together, and tries to put them back when one of them fails. Stage
 * creates missing folders, remembers a file's present content and writes the new content to a
 * temporary file; Apply then moves these into place one by one. When one fails, the files already
 * replaced are restored from the remembered content, and the folders made here are removed if
 * empty. A set destroyed without a successful Apply also drops its temporary files and those
 * folders.
 */
#include "platform/sim/FileChangeSet.h"

#include "common/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace Sim {

namespace {

std::string CannotBeWritten(const std::string& path, int error)
{
    return path + " cannot be written (" + std::strerror(error) + ")";
}

// One hook for the whole process, shared by all sets; while it is empty, each step is allowed.
FileChangeSet::StepHook& Hook()
{
    static FileChangeSet::StepHook hook;
    return hook;
}

// False, errno set, where a test fails the step.
bool StepAllowed(const char* step, const std::string& path)
{
    if (!Hook() || Hook()(step, path))
        return true;
    errno = EIO;
    return false;
}

} // namespace

FileChangeSet::~FileChangeSet()
{
    // The temporary files go first, so that the folders are empty again.
    changes_.clear();
    if (!applied_)
        RemoveCreatedFolders();
}

bool FileChangeSet::Refuse(const std::string& problem)
{
    problem_ = problem;
    return false;
}

bool FileChangeSet::CreateFolders(const std::string& path)
{
    // The missing folders, innermost first, so that a failed set removes
    // only what it made.
    std::vector<std::filesystem::path> missing;
    std::error_code error;
    // For a/b/c/file with only a present, missing becomes a/b/c, a/b. symlink_status does not
    // follow links, so a dangling link counts as present. A relative path ends the walk with an
    // empty parent, an absolute one at the root, which is its own parent.
    for (std::filesystem::path folder = std::filesystem::path(path).parent_path(); !folder.empty();
         folder = folder.parent_path()) {
        if (std::filesystem::exists(std::filesystem::symlink_status(folder, error)))
            break;
        missing.push_back(folder);
        if (folder == folder.parent_path())
            break;
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
        // A folder that has appeared meanwhile gives false without an error; it is not recorded,
        // so this set does not remove it.
        if (std::filesystem::create_directory(*folder, error))
            createdFolders_.push_back(folder->string());
        else if (error)
            return Refuse(folder->string() + " cannot be created (" + error.message() + ")");
    }
    return true;
}

void FileChangeSet::SetStepHookForTests(StepHook hook)
{
    Hook() = std::move(hook);
}

bool FileChangeSet::Stage(const std::string& path, const std::string& bytes, Owner owner)
{
    if (!CreateFolders(path))
        return false;
    Change change;
    change.path = path;
    std::string before;
    struct stat status {};
    // ENOENT is the one accepted failure: before stays unset, which tells PutBack to remove the
    // file instead of rewriting it.
    if (Common::ReadRegularFile(path, before, status)) {
        change.before = std::move(before);
        if (owner == Owner::Kept) {
            change.owner = Common::FileOwner{status.st_uid, status.st_gid};
            change.mode = status.st_mode & 07777;
        } else {
            change.mode = Common::ModeToKeep(status);
        }
    } else if (errno != ENOENT) {
        return Refuse(path + " " + Common::RegularFileProblem(errno));
    }
    if (!StepAllowed("write", path))
        return Refuse(CannotBeWritten(path, errno));
    change.content = std::make_unique<Common::FileReplacement>(path);
    if (!change.content->IsOpen() || !change.content->Write(bytes))
        return Refuse(CannotBeWritten(path, errno));
    changes_.push_back(std::move(change));
    return true;
}

bool FileChangeSet::Apply()
{
    for (std::size_t index = 0; index < changes_.size(); ++index) {
        Change& change = changes_[index];
        if (!StepAllowed("rename", change.path) || !change.content->Replace(change.mode, false, change.owner)) {
            // The message is built first because PutBack can change errno. The file at index was
            // not replaced, so only those before it are undone.
            Refuse(CannotBeWritten(change.path, errno));
            PutBack(index);
            changes_.clear();
            RemoveCreatedFolders();
            return false;
        }
    }
    applied_ = true;
    return true;
}

void FileChangeSet::PutBack(std::size_t changed)
{
    // Testing before decrementing keeps the unsigned index from wrapping: changed 2 visits 1 and
    // 0, changed 0 visits nothing.
    for (std::size_t index = changed; index-- > 0;) {
        const Change& change = changes_[index];
        bool restored = StepAllowed("restore", change.path);
        if (restored && change.before)
            restored = Common::ReplaceFile(change.path, *change.before, change.mode, false, change.owner);
        else if (restored)
            restored = std::remove(change.path.c_str()) == 0 || errno == ENOENT;
        // A failed restore is noted and the remaining files still get their turn.
        if (!restored)
            unrestored_.push_back(change.path + " (" + std::strerror(errno) + ")");
    }
}

void FileChangeSet::RemoveCreatedFolders()
{
    // Only empty folders go: a file that could not be put back keeps its own.
    for (auto folder = createdFolders_.rbegin(); folder != createdFolders_.rend(); ++folder) {
        std::error_code error;
        std::filesystem::remove(*folder, error);
    }
    // After a failed Apply the destructor calls this again and must find nothing left to remove.
    createdFolders_.clear();
}

} // namespace Sim
