#include "platform/sim/FileChangeSet.h"

#include "common/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Sim {

namespace {

std::string CannotBeWritten(const std::string& path, int error)
{
    return path + " cannot be written (" + std::strerror(error) + ")";
}

// Writes over a regular file from its start and cuts it to the bytes'
// length, closing the descriptor. A failure leaves the file whole up to
// where the write stopped, so writing its old bytes the same way puts it
// back in blocks it already has.
bool WriteOver(int fd, const std::string& bytes)
{
    bool written = Common::WriteAll(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    errno = error;
    return written;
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
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0)
            return Refuse(path + " " + Common::RegularFileProblem(errno));
        if (!S_ISREG(status.st_mode))
            return Refuse(path + " " + Common::RegularFileProblem(S_ISLNK(status.st_mode) ? ELOOP : ENXIO));
        change.before = std::move(before);
        change.owner = Common::FileOwner{status.st_uid, status.st_gid};
        change.mode = status.st_mode & 07777;
        if (status.st_nlink > 1)
            change.inPlace = bytes;
    } else if (errno != ENOENT) {
        return Refuse(path + " " + Common::RegularFileProblem(errno));
    }
    // Written beside the file even when it will be written in place: a
    // content that does not fit (a full disk, a file-size limit) is refused
    // here, before any file is touched.
    change.content = std::make_unique<Common::FileReplacement>(path);
    if (!change.content->IsOpen() || !change.content->Write(bytes))
        return Refuse(CannotBeWritten(path, errno));
    changes_.push_back(std::move(change));
    return true;
}

bool FileChangeSet::Apply()
{
    for (std::size_t index = 0; index < changes_.size(); ++index) {
        if (!Write(changes_[index])) {
            Refuse(CannotBeWritten(changes_[index].path, errno));
            // A file written in place may hold a part of its new bytes.
            PutBack(changes_[index].overwritten ? index + 1 : index);
            changes_.clear();
            RemoveCreatedFolders();
            return false;
        }
    }
    applied_ = true;
    return true;
}

bool FileChangeSet::Write(Change& change)
{
    if (!change.inPlace)
        return change.content->Replace(change.mode, false, change.owner);
    // The copy beside goes first: its room is what the file may need.
    change.content.reset();
    const int fd = Common::OpenRegularFile(change.path, O_WRONLY);
    if (fd < 0)
        return false;
    change.overwritten = true;
    return WriteOver(fd, *change.inPlace);
}

void FileChangeSet::PutBack(std::size_t changed)
{
    for (std::size_t index = changed; index-- > 0;) {
        const Change& change = changes_[index];
        bool restored = false;
        if (!change.before) {
            restored = std::remove(change.path.c_str()) == 0 || errno == ENOENT;
        } else if (change.inPlace) {
            const int fd = Common::OpenRegularFile(change.path, O_WRONLY);
            restored = fd >= 0 && WriteOver(fd, *change.before);
        } else {
            restored = Common::ReplaceFile(change.path, *change.before, change.mode, false, change.owner);
        }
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
