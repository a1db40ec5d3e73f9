#include "platform/sim/StateLock.h"

#include "common/RegularFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace Sim {

namespace {

// The lock files this process holds, with the machines that share each.
struct HeldLock {
    int fd = -1;
    int users = 0;
};

std::mutex& TableMutex()
{
    // Never destroyed: the default machine lives in a static of the platform
    // and releases its lock during the program's exit, after statics of this
    // file would be gone.
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

std::map<std::string, HeldLock>& Table()
{
    static auto* table = new std::map<std::string, HeldLock>; // never destroyed, as the mutex
    return *table;
}

pid_t ReadHolder(int fd)
{
    char text[24] = {};
    const ssize_t got = ::pread(fd, text, sizeof(text) - 1, 0);
    if (got <= 0)
        return 0;
    return static_cast<pid_t>(std::strtol(text, nullptr, 10));
}

} // namespace

StateLock::StateLock(std::string stateFile) : path_(std::move(stateFile) + ".lock") {}

StateLock::~StateLock()
{
    if (!held_)
        return;
    std::lock_guard<std::mutex> guard(TableMutex());
    auto found = Table().find(path_);
    if (found != Table().end() && --found->second.users == 0) {
        // Closing the last descriptor frees the flock; the file stays, so a
        // waiting process never locks a file that is being removed.
        ::close(found->second.fd);
        Table().erase(found);
    }
}

bool StateLock::Acquire(pid_t& holder, std::string& error)
{
    holder = 0;
    if (held_)
        return true;
    std::lock_guard<std::mutex> guard(TableMutex());
    auto found = Table().find(path_);
    if (found != Table().end()) {
        ++found->second.users;
        held_ = true;
        return true;
    }
    // The state's folder is made with its first save; the lock comes first.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
    const int fd = Common::OpenRegularFile(path_, O_RDWR | O_CREAT, 0644);
    if (fd < 0) {
        error = "the lock file " + path_ + " " + Common::RegularFileProblem(errno);
        return false;
    }
    int taken;
    while ((taken = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (taken != 0) {
        const int cause = errno;
        holder = cause == EWOULDBLOCK ? ReadHolder(fd) : 0;
        if (cause != EWOULDBLOCK)
            error = "cannot lock " + path_ + ": " + std::strerror(cause);
        ::close(fd);
        return false;
    }
    // The holder's id, for the message another process gives.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // The lock holds without the id; others name no holder.
    }
    Table()[path_] = HeldLock{fd, 1};
    held_ = true;
    return true;
}

} // namespace Sim
