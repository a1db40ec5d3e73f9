#pragma once
// Named message pipes "\\.\pipe\NAME" between processes of one user. A pipe
// is a SOCK_SEQPACKET Unix socket in the lock directory (the directory is
// checked as for named mutexes): one WriteFile is one message, one ReadFile
// takes one message. Both ends check the peer's credentials: a peer that is
// neither this user nor root is refused (the server drops it unread, the
// client gets ERROR_ACCESS_DENIED).
//
// One server handle per name: it listens, and ConnectNamedPipe takes one
// client at a time. A second CreateNamedPipeA of a live name gives
// ERROR_PIPE_BUSY; the socket file of a server that died is replaced. Clients
// that connect while the server serves another wait in the socket's queue;
// ERROR_PIPE_BUSY only when that queue is full.
//
// Overlapped I/O is not offered. In its place WaitForPipeClient waits for a
// client with a time-out, and SetPipeReadTimeout bounds every read.
#include "platform/WinErrors.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <string>

namespace win {

inline constexpr DWORD PIPE_ACCESS_INBOUND = 0x1;
inline constexpr DWORD PIPE_ACCESS_OUTBOUND = 0x2;
inline constexpr DWORD PIPE_ACCESS_DUPLEX = 0x3;
inline constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000u;
inline constexpr DWORD PIPE_TYPE_MESSAGE = 0x4;
inline constexpr DWORD PIPE_READMODE_MESSAGE = 0x2;
inline constexpr DWORD PIPE_WAIT = 0x0;
inline constexpr DWORD NMPWAIT_WAIT_FOREVER = 0xFFFFFFFFu;

// Only message pipes (PIPE_TYPE_MESSAGE) without FILE_FLAG_OVERLAPPED, one
// instance. INVALID_HANDLE_VALUE and the last error on failure.
HANDLE CreateNamedPipeA(LPCSTR name, DWORD openMode, DWORD pipeMode, DWORD maxInstances, DWORD outBufferSize,
                        DWORD inBufferSize, DWORD defaultTimeOut, SECURITY_ATTRIBUTES* securityAttributes);
// Waits without limit for a client (overlapped must be null). FALSE with
// ERROR_PIPE_CONNECTED when one is connected already.
BOOL ConnectNamedPipe(HANDLE pipe, OVERLAPPED* overlapped);
// Waits at most that many milliseconds (real time) for a client: TRUE once
// one is connected, FALSE with ERROR_PIPE_LISTENING when none came.
BOOL WaitForPipeClient(HANDLE pipe, DWORD milliseconds);
BOOL DisconnectNamedPipe(HANDLE pipe);
// TRUE when the pipe's server is listening, after at most a short pause
// within the time-out; FALSE with ERROR_FILE_NOT_FOUND when there is none.
BOOL WaitNamedPipeA(LPCSTR name, DWORD timeOut);
// A read that waits longer than this (real time) fails with
// ERROR_SEM_TIMEOUT; 0 waits without limit (the default).
BOOL SetPipeReadTimeout(HANDLE pipe, DWORD milliseconds);

// The client end, for CreateFileA of a "\\.\pipe\" path: ERROR_FILE_NOT_FOUND
// without a listening server, ERROR_PIPE_BUSY when its queue is full.
HANDLE OpenNamedPipeClient(LPCSTR name);
bool IsNamedPipePath(LPCSTR name);

// One message. A message longer than the buffer fails with ERROR_MORE_DATA
// after filling it; the rest of that message is lost. A closed peer gives
// ERROR_BROKEN_PIPE. Overlapped must be null.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, OVERLAPPED* overlapped);
// One message of exactly these bytes; ERROR_NO_DATA when the peer is gone.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, OVERLAPPED* overlapped);

// For CloseHandle: closes a pipe handle; false when it is none.
bool ClosePipeHandle(HANDLE handle);
std::size_t OpenPipeHandleCount();

// The socket file of a pipe name; empty for a name that is not allowed.
std::string NamedPipeSocketPath(const std::string& name);

} // namespace win
