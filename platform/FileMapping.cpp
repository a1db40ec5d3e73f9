#include "platform/FileMapping.h"

#include "platform/Directories.h"
#include "platform/HandleTable.h"
#include "platform/LockDirectory.h"
#include "platform/WinErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

constexpr std::size_t kMaxObjectName = 255;

struct Mapping {
    int fd = -1;
    std::string objectName;
    bool writable = false;
    ~Mapping()
    {
        // The last holder removes the object: the upgrade is granted only
        // when no other handle, here or in another process, holds it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(objectName.c_str());
        ::close(fd);
    }
};

HandleTable<Mapping>& Mappings()
{
    static HandleTable<Mapping> table(0x4C000000);
    return table;
}

std::mutex& ViewsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<const void*, std::size_t>& Views()
{
    static auto* views = new std::map<const void*, std::size_t>;
    return *views;
}

// Ours or root's, and writable by nobody else: another user's object is
// never taken for ours.
bool TrustedObject(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && Platform::OwnedByUserOrRoot(fd) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// An existing regular file that is ours or root's and writable by nobody
// else; -1 with the last error set otherwise.
int OpenTrustedObject(const std::string& object, bool writable)
{
    const int fd = ::open(object.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !TrustedObject(fd)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return -1;
    }
    return fd;
}

HANDLE AddMapping(int fd, const std::string& objectName, bool writable, DWORD lastError)
{
    auto mapping = std::make_shared<Mapping>();
    mapping->fd = fd;
    mapping->objectName = objectName;
    mapping->writable = writable;
    HANDLE handle = Mappings().Add(std::move(mapping));
    SetLastError(lastError);
    return handle;
}

// Sizes a mapping this handle holds alone (new, or a leftover) to `size`
// zero bytes, then shares it.
bool ResetAndShare(int fd, std::uint64_t size)
{
    if (::ftruncate(fd, 0) != 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0)
        return false;
    return ::flock(fd, LOCK_SH) == 0;
}

} // namespace

std::string FileMappingObjectName(const std::string& name)
{
    std::string rest;
    if (name.rfind("Global\\", 0) == 0)
        rest = name.substr(7);
    else if (name.rfind("Local\\", 0) == 0)
        rest = name.substr(6);
    if (rest.empty() || rest.find_first_of("/\\") != std::string::npos)
        return {};
    const std::string file = "mapping." + rest;
    return file.size() <= kMaxObjectName ? Platform::GetLockDirectory() + "/" + file : std::string();
}

HANDLE CreateFileMappingA(HANDLE file, SECURITY_ATTRIBUTES*, DWORD protect, DWORD maximumSizeHigh, DWORD maximumSizeLow,
                          LPCSTR name)
{
    if (file != INVALID_HANDLE_VALUE || name == nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    const std::string object = FileMappingObjectName(name);
    const std::uint64_t size = (std::uint64_t(maximumSizeHigh) << 32) | maximumSizeLow;
    if (object.empty() || size == 0) {
        SetLastError(object.empty() ? ERROR_INVALID_NAME : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!Platform::TrustedLockDirectory(Platform::GetLockDirectory())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const bool writable = protect == PAGE_READWRITE;
    int fd = ::open(object.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == EEXIST) {
        // Whatever lies there and is not a mapping we may share was left in
        // our own directory: it goes, and the name is made afresh.
        const int existing = OpenTrustedObject(object, true);
        if (existing >= 0)
            ::close(existing);
        else if (::unlink(object.c_str()) == 0)
            fd = ::open(object.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            errno = EEXIST;
    }
    if (fd >= 0) {
        // Exclusive while it is sized, so that nobody opens it half made.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fchmod(fd, 0600) != 0 || !ResetAndShare(fd, size)) {
            ::close(fd);
            ::unlink(object.c_str());
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        return AddMapping(fd, object, writable, ERROR_SUCCESS);
    }
    if (errno != EEXIST) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    fd = OpenTrustedObject(object, true);
    if (fd < 0)
        return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Nobody holds it: a leftover of a process that died. Ours now.
        if (!ResetAndShare(fd, size)) {
            ::close(fd);
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        return AddMapping(fd, object, writable, ERROR_SUCCESS);
    }
    if (::flock(fd, LOCK_SH) != 0) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return AddMapping(fd, object, writable, ERROR_ALREADY_EXISTS);
}

HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL, LPCSTR name)
{
    const std::string object = name == nullptr ? std::string() : FileMappingObjectName(name);
    if (object.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    if (!Platform::TrustedLockDirectory(Platform::GetLockDirectory())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const bool writable = (desiredAccess & FILE_MAP_WRITE) != 0;
    const int fd = OpenTrustedObject(object, writable);
    if (fd < 0)
        return nullptr;
    // Granted: nobody holds it, so there is no such mapping.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::close(fd);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if (::flock(fd, LOCK_SH) != 0) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return AddMapping(fd, object, writable, ERROR_SUCCESS);
}

LPVOID MapViewOfFile(HANDLE handle, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes)
{
    std::shared_ptr<Mapping> mapping = Mappings().Find(handle);
    if (!mapping) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (offsetHigh != 0 || offsetLow != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const bool write = (desiredAccess & FILE_MAP_WRITE) != 0;
    struct stat info {};
    if ((write && !mapping->writable) || ::fstat(mapping->fd, &info) != 0 || info.st_size <= 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    if (bytes == 0)
        bytes = size;
    if (bytes > size) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    void* view = ::mmap(nullptr, bytes, write ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, mapping->fd, 0);
    if (view == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(ViewsMutex());
    Views()[view] = bytes;
    SetLastError(ERROR_SUCCESS);
    return view;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress)
{
    std::lock_guard<std::mutex> lock(ViewsMutex());
    auto view = Views().find(baseAddress);
    if (view == Views().end()) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    ::munmap(const_cast<void*>(view->first), view->second);
    Views().erase(view);
    return TRUE;
}

bool CloseFileMappingHandle(HANDLE handle)
{
    return Mappings().Remove(handle);
}

std::size_t OpenFileMappingHandleCount()
{
    return Mappings().Count();
}

std::size_t MappedViewCount()
{
    std::lock_guard<std::mutex> lock(ViewsMutex());
    return Views().size();
}

} // namespace win
