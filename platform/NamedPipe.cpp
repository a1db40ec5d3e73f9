#include "platform/NamedPipe.h"

#include "common/RegularFile.h"
#include "platform/Directories.h"
#include "platform/HandleTable.h"
#include "platform/LockDirectory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace win {

namespace {

constexpr const char* kPipePrefix = "\\\\.\\pipe\\";
constexpr std::size_t kPipePrefixLength = 9;
// Clients beyond this many waiting ones are told the pipe is busy.
constexpr int kListenQueue = 16;
// How long WaitNamedPipeA pauses before it lets the caller try again.
constexpr int kBusyPauseMilliseconds = 20;

struct Pipe {
    bool server = false;
    int listenFd = -1;
    int lockFd = -1;
    int connectionFd = -1;
    DWORD readTimeout = 0;
    std::string socketPath;

    ~Pipe()
    {
        if (connectionFd >= 0)
            ::close(connectionFd);
        if (server) {
            // Still ours: the lock is held until lockFd closes below.
            ::unlink(socketPath.c_str());
            ::close(listenFd);
            ::close(lockFd);
        }
    }
};

HandleTable<Pipe>& Pipes()
{
    static HandleTable<Pipe> table(0x50000000);
    return table;
}

std::string LockPathOf(const std::string& socketPath)
{
    return socketPath + ".lock";
}

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The socket path and address of a pipe name (its lock file's path must fit
// too); false, with the last error set, for a name that is not allowed or a
// lock directory that someone else could change, which is not trusted to
// hold the server's socket.
bool UsablePipePath(LPCSTR name, std::string& path, sockaddr_un& address)
{
    path = name == nullptr ? std::string() : NamedPipeSocketPath(name);
    if (path.empty() || !FillAddress(LockPathOf(path), address) || !FillAddress(path, address)) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    if (!Platform::TrustedLockDirectory(Platform::GetLockDirectory())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

// Whether the peer of a connected socket runs as this user or as root.
bool TrustedPeer(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::geteuid() || credentials.uid == 0;
}

// Waits for readability in real time (I/O waits do not follow the process
// clock); negative waits without limit. 1 ready, 0 time-out, -1 error.
int WaitReadable(int fd, int milliseconds)
{
    pollfd entry{fd, POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, milliseconds);
        if (ready >= 0)
            return ready;
        if (errno != EINTR)
            return -1;
    }
}

std::shared_ptr<Pipe> FindPipe(HANDLE handle)
{
    std::shared_ptr<Pipe> pipe = Pipes().Find(handle);
    if (!pipe)
        SetLastError(ERROR_INVALID_HANDLE);
    return pipe;
}

// The pipe of a read or write, with its count cleared; null, with the last
// error set, for an unknown handle, overlapped I/O, a missing buffer or a
// server end without a client.
std::shared_ptr<Pipe> ConnectedPipe(HANDLE handle, LPCVOID buffer, DWORD bytes, LPDWORD count, OVERLAPPED* overlapped)
{
    if (count != nullptr)
        *count = 0;
    std::shared_ptr<Pipe> pipe = FindPipe(handle);
    if (!pipe)
        return nullptr;
    if (overlapped != nullptr || (buffer == nullptr && bytes != 0)) {
        SetLastError(overlapped != nullptr ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (pipe->connectionFd < 0) {
        SetLastError(ERROR_PIPE_LISTENING);
        return nullptr;
    }
    return pipe;
}

// Accepts waiting clients until one is trusted; a stranger is closed
// unread. 1 connected, 0 time-out, -1 error.
int AcceptTrustedClient(Pipe& pipe, int milliseconds)
{
    for (;;) {
        const int ready = WaitReadable(pipe.listenFd, milliseconds);
        if (ready <= 0)
            return ready;
        const int fd = ::accept4(pipe.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN)
                continue;
            return -1;
        }
        if (TrustedPeer(fd)) {
            pipe.connectionFd = fd;
            return 1;
        }
        ::close(fd);
    }
}

} // namespace

std::string NamedPipeSocketPath(const std::string& name)
{
    if (name.compare(0, kPipePrefixLength, kPipePrefix) != 0)
        return {};
    const std::string rest = name.substr(kPipePrefixLength);
    if (rest.empty() || rest.find_first_of("/\\") != std::string::npos)
        return {};
    return Platform::GetLockDirectory() + "/pipe." + rest;
}

bool IsNamedPipePath(LPCSTR name)
{
    return name != nullptr && std::strncmp(name, kPipePrefix, kPipePrefixLength) == 0;
}

HANDLE CreateNamedPipeA(LPCSTR name, DWORD openMode, DWORD pipeMode, DWORD maxInstances, DWORD, DWORD, DWORD,
                        SECURITY_ATTRIBUTES*)
{
    if ((openMode & FILE_FLAG_OVERLAPPED) != 0 || (pipeMode & PIPE_TYPE_MESSAGE) == 0 || maxInstances != 1) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    std::string path;
    sockaddr_un address{};
    if (!UsablePipePath(name, path, address))
        return INVALID_HANDLE_VALUE;
    auto pipe = std::make_shared<Pipe>();
    pipe->lockFd = Common::OpenRegularFile(LockPathOf(path), O_RDWR | O_CREAT, 0600);
    if (pipe->lockFd < 0 || !Platform::OwnedByUserOrRoot(pipe->lockFd)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if (::flock(pipe->lockFd, LOCK_EX | LOCK_NB) != 0) {
        // Another server holds the name.
        SetLastError(ERROR_PIPE_BUSY);
        return INVALID_HANDLE_VALUE;
    }
    pipe->server = true;
    pipe->socketPath = path;
    // The socket listens under a name of its own and then takes the pipe's:
    // a client that finds the name can connect at once, as to a pipe, and is
    // never refused by a socket that is bound but not yet listening; the
    // rename also replaces a socket file left by a server that died. The
    // passing name is no longer than the lock file's, so it fits the address.
    const std::string passing = path + ".new";
    sockaddr_un passingAddress{};
    FillAddress(passing, passingAddress);
    ::unlink(passing.c_str());
    pipe->listenFd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (pipe->listenFd < 0 ||
        ::bind(pipe->listenFd, reinterpret_cast<sockaddr*>(&passingAddress), sizeof passingAddress) != 0 ||
        ::chmod(passing.c_str(), 0600) != 0 || ::listen(pipe->listenFd, kListenQueue) != 0 ||
        ::rename(passing.c_str(), path.c_str()) != 0) {
        ::unlink(passing.c_str());
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return Pipes().Add(std::move(pipe));
}

BOOL WaitForPipeClient(HANDLE handle, DWORD milliseconds)
{
    std::shared_ptr<Pipe> pipe = FindPipe(handle);
    if (!pipe)
        return FALSE;
    if (!pipe->server) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    if (pipe->connectionFd >= 0) {
        SetLastError(ERROR_PIPE_CONNECTED);
        return FALSE;
    }
    const int timeout = milliseconds == NMPWAIT_WAIT_FOREVER ? -1 : static_cast<int>(milliseconds);
    const int accepted = AcceptTrustedClient(*pipe, timeout);
    if (accepted <= 0) {
        SetLastError(accepted == 0 ? ERROR_PIPE_LISTENING : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL ConnectNamedPipe(HANDLE pipe, OVERLAPPED* overlapped)
{
    if (overlapped != nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    return WaitForPipeClient(pipe, NMPWAIT_WAIT_FOREVER);
}

BOOL DisconnectNamedPipe(HANDLE handle)
{
    std::shared_ptr<Pipe> pipe = FindPipe(handle);
    if (!pipe)
        return FALSE;
    if (!pipe->server) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    if (pipe->connectionFd >= 0)
        ::close(pipe->connectionFd);
    pipe->connectionFd = -1;
    return TRUE;
}

BOOL WaitNamedPipeA(LPCSTR name, DWORD timeOut)
{
    const std::string path = name == nullptr ? std::string() : NamedPipeSocketPath(name);
    const int lockFd = path.empty() ? -1 : Common::OpenRegularFile(LockPathOf(path), O_RDONLY);
    // A lock that can be had means no server holds the name.
    const bool live = lockFd >= 0 && ::flock(lockFd, LOCK_SH | LOCK_NB) != 0;
    if (lockFd >= 0)
        ::close(lockFd);
    if (!live) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    const DWORD pause = timeOut < DWORD(kBusyPauseMilliseconds) && timeOut != 0 ? timeOut : kBusyPauseMilliseconds;
    ::poll(nullptr, 0, static_cast<int>(pause));
    return TRUE;
}

BOOL SetPipeReadTimeout(HANDLE handle, DWORD milliseconds)
{
    std::shared_ptr<Pipe> pipe = FindPipe(handle);
    if (!pipe)
        return FALSE;
    pipe->readTimeout = milliseconds;
    return TRUE;
}

HANDLE OpenNamedPipeClient(LPCSTR name)
{
    std::string path;
    sockaddr_un address{};
    if (!UsablePipePath(name, path, address))
        return INVALID_HANDLE_VALUE;
    auto pipe = std::make_shared<Pipe>();
    pipe->connectionFd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (pipe->connectionFd < 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    // Non-blocking for the connect only: a full queue answers EAGAIN.
    if (::connect(pipe->connectionFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        SetLastError(error == EAGAIN                     ? ERROR_PIPE_BUSY
                     : error == EACCES || error == EPERM ? ERROR_ACCESS_DENIED
                                                         : ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const int flags = ::fcntl(pipe->connectionFd, F_GETFL);
    ::fcntl(pipe->connectionFd, F_SETFL, flags & ~O_NONBLOCK);
    if (!TrustedPeer(pipe->connectionFd)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return Pipes().Add(std::move(pipe));
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, OVERLAPPED* overlapped)
{
    std::shared_ptr<Pipe> pipe = ConnectedPipe(handle, buffer, bytesToRead, bytesRead, overlapped);
    if (!pipe)
        return FALSE;
    const int timeout = pipe->readTimeout == 0 ? -1 : static_cast<int>(pipe->readTimeout);
    const int ready = WaitReadable(pipe->connectionFd, timeout);
    if (ready <= 0) {
        SetLastError(ready == 0 ? ERROR_SEM_TIMEOUT : ERROR_BROKEN_PIPE);
        return FALSE;
    }
    ssize_t length;
    do {
        // MSG_TRUNC: the message's whole length, even when the buffer is shorter.
        length = ::recv(pipe->connectionFd, buffer, bytesToRead, MSG_TRUNC);
    } while (length < 0 && errno == EINTR);
    if (length <= 0) {
        SetLastError(ERROR_BROKEN_PIPE);
        return FALSE;
    }
    const bool whole = static_cast<std::size_t>(length) <= bytesToRead;
    if (bytesRead != nullptr)
        *bytesRead = whole ? static_cast<DWORD>(length) : bytesToRead;
    SetLastError(whole ? ERROR_SUCCESS : ERROR_MORE_DATA);
    return whole ? TRUE : FALSE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, OVERLAPPED* overlapped)
{
    std::shared_ptr<Pipe> pipe = ConnectedPipe(handle, buffer, bytesToWrite, bytesWritten, overlapped);
    if (!pipe)
        return FALSE;
    // An empty message would read as the end of the connection.
    if (bytesToWrite == 0)
        return TRUE;
    ssize_t sent;
    do {
        sent = ::send(pipe->connectionFd, buffer, bytesToWrite, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent != static_cast<ssize_t>(bytesToWrite)) {
        SetLastError(ERROR_NO_DATA);
        return FALSE;
    }
    if (bytesWritten != nullptr)
        *bytesWritten = bytesToWrite;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

bool ClosePipeHandle(HANDLE handle)
{
    return Pipes().Remove(handle);
}

std::size_t OpenPipeHandleCount()
{
    return Pipes().Count();
}

} // namespace win
