#include "platform/sim/FileChangeSet.h"

#include "common/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Sim {

namespace {

std::string CannotBeWritten(const std::string& path, int error)
{
    return path + " cannot be written (" + std::strerror(error) + ")";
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
    for (std::filesystem::path folder = std::filesystem::path(path).parent_path(); !folder.empty();
         folder = folder.parent_path()) {
        if (std::filesystem::exists(std::filesystem::symlink_status(folder, error)))
            break;
        missing.push_back(folder);
        if (folder == folder.parent_path())
            break;
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
        if (std::filesystem::create_directory(*folder, error))
            createdFolders_.push_back(folder->string());
        else if (error)
            return Refuse(folder->string() + " cannot be created (" + error.message() + ")");
    }
    return true;
}

bool FileChangeSet::Stage(const std::string& path, const std::string& bytes)
{
    if (!CreateFolders(path))
        return false;
    Change change;
    change.path = path;
    std::string before;
    if (Common::ReadRegularFile(path, before, false)) {
        change.before = std::move(before);
        std::error_code error;
        const auto permissions = std::filesystem::status(path, error).permissions();
        if (!error)
            change.mode = static_cast<mode_t>(permissions & std::filesystem::perms::mask);
    } else if (errno != ENOENT) {
        return Refuse(path + " " + Common::RegularFileProblem(errno));
    }
    change.content = std::make_unique<Common::FileReplacement>(path);
    if (!change.content->IsOpen() || !change.content->Write(bytes))
        return Refuse(CannotBeWritten(path, errno));
    changes_.push_back(std::move(change));
    return true;
}

bool FileChangeSet::Apply()
{
    for (std::size_t index = 0; index < changes_.size(); ++index) {
        if (!changes_[index].content->Replace(changes_[index].mode, false)) {
            Refuse(CannotBeWritten(changes_[index].path, errno));
            PutBack(index);
            changes_.clear();
            RemoveCreatedFolders();
            return false;
        }
    }
    applied_ = true;
    return true;
}

void FileChangeSet::PutBack(std::size_t applied)
{
    for (std::size_t index = applied; index-- > 0;) {
        const Change& change = changes_[index];
        const bool restored = change.before ? Common::ReplaceFile(change.path, *change.before, change.mode, false)
                                            : std::remove(change.path.c_str()) == 0 || errno == ENOENT;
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
    createdFolders_.clear();
}

} // namespace Sim
