#pragma once
// Named file mappings backed by the paging file, for memory that several
// processes share. Each name is a file in the lock directory:
// "Global\NAME" and "Local\NAME" become "<lock directory>/mapping.NAME",
// made 0600. Only this user (or root) can make names there (the directory
// is checked as for pipes and mutexes), so nobody else can take a name
// first; a lock directory that others could change refuses every mapping
// with ERROR_ACCESS_DENIED.
//
// A mapping exists while a handle holds it: every handle keeps a shared
// flock on the file, and the last handle to close removes it. A leftover
// file that nobody holds (its processes died) counts as absent, and so does
// anything else found under the name (a symlink, a file of another user or
// one that others may write): creating replaces it, opening refuses it
// with ERROR_ACCESS_DENIED. Unnamed mappings and mappings of files are not
// offered (ERROR_NOT_SUPPORTED).
#include "platform/WinErrors.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <string>

namespace win {

inline constexpr DWORD PAGE_READONLY = 0x02;
inline constexpr DWORD PAGE_READWRITE = 0x04;
inline constexpr DWORD FILE_MAP_WRITE = 0x0002;
inline constexpr DWORD FILE_MAP_READ = 0x0004;
inline constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

// Creates the mapping zeroed at that size with last error 0 (replacing an
// unheld leftover). When one of that name is held, returns a handle to it
// with last error ERROR_ALREADY_EXISTS; its size stays as it is. `file` must
// be INVALID_HANDLE_VALUE.
HANDLE CreateFileMappingA(HANDLE file, SECURITY_ATTRIBUTES* attributes, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name);
// A handle to a held mapping; ERROR_FILE_NOT_FOUND when none is held.
HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
// Maps `bytes` (0: all) from the start; only offset 0 is offered. Null with
// ERROR_ACCESS_DENIED when the mapping is shorter than the view or the
// handle was opened without write access for a writable view.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID baseAddress);

// For CloseHandle: closes a mapping handle; false when it is none.
bool CloseFileMappingHandle(HANDLE handle);
std::size_t OpenFileMappingHandleCount();
std::size_t MappedViewCount();

// The file of a mapping name; empty for a name that is not allowed (no
// namespace, nothing after it, "/" or "\" in it, too long).
std::string FileMappingObjectName(const std::string& name);

} // namespace win
