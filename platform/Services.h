#pragma once
// The service manager of this platform. A service is a unit file in the unit
// directory (Platform::GetUnitDirectory), so that systemd can run it too:
// "Description=", "ExecStart=" with the quoted program and its arguments, and
// "WantedBy=multi-user.target" for a service started automatically; the
// other settings ride along as "X-VW-" keys, which systemd ignores.
//
// A running service holds its status file in the lock directory locked and
// writes there what it last gave SetServiceStatus; a service whose process
// has gone reads as stopped. Starting runs the program detached with
// "SYSTEMD_EXEC_PID" set to its own process id, as systemd does; the stop
// control arrives as SIGTERM and every other control as a real-time signal
// carrying its code.
//
// Only the local machine is known; handles are not checked for access
// rights beyond what each call needs.
#include "platform/WinTypes.h"

namespace win {

using SC_HANDLE = void*;
using SERVICE_STATUS_HANDLE = void*;

inline constexpr DWORD SC_MANAGER_CONNECT = 0x0001;
inline constexpr DWORD SC_MANAGER_CREATE_SERVICE = 0x0002;
inline constexpr DWORD SC_MANAGER_ENUMERATE_SERVICE = 0x0004;
inline constexpr DWORD SC_MANAGER_LOCK = 0x0008;
inline constexpr DWORD SC_MANAGER_QUERY_LOCK_STATUS = 0x0010;
inline constexpr DWORD SC_MANAGER_ALL_ACCESS = 0xF003F;

inline constexpr DWORD SERVICE_QUERY_CONFIG = 0x0001;
inline constexpr DWORD SERVICE_CHANGE_CONFIG = 0x0002;
inline constexpr DWORD SERVICE_QUERY_STATUS = 0x0004;
inline constexpr DWORD SERVICE_ENUMERATE_DEPENDENTS = 0x0008;
inline constexpr DWORD SERVICE_START = 0x0010;
inline constexpr DWORD SERVICE_STOP = 0x0020;
inline constexpr DWORD SERVICE_PAUSE_CONTINUE = 0x0040;
inline constexpr DWORD SERVICE_INTERROGATE = 0x0080;
inline constexpr DWORD SERVICE_USER_DEFINED_CONTROL = 0x0100;
inline constexpr DWORD SERVICE_DELETE_ACCESS = 0x10000; // DELETE
inline constexpr DWORD SERVICE_ALL_ACCESS = 0xF01FF;

inline constexpr DWORD SERVICE_KERNEL_DRIVER = 0x01;
inline constexpr DWORD SERVICE_FILE_SYSTEM_DRIVER = 0x02;
inline constexpr DWORD SERVICE_DRIVER = 0x0B;
inline constexpr DWORD SERVICE_WIN32_OWN_PROCESS = 0x10;
inline constexpr DWORD SERVICE_WIN32_SHARE_PROCESS = 0x20;
inline constexpr DWORD SERVICE_WIN32 = 0x30;
inline constexpr DWORD SERVICE_TYPE_ALL = 0x3F;

inline constexpr DWORD SERVICE_BOOT_START = 0;
inline constexpr DWORD SERVICE_SYSTEM_START = 1;
inline constexpr DWORD SERVICE_AUTO_START = 2;
inline constexpr DWORD SERVICE_DEMAND_START = 3;
inline constexpr DWORD SERVICE_DISABLED = 4;

inline constexpr DWORD SERVICE_ERROR_IGNORE = 0;
inline constexpr DWORD SERVICE_ERROR_NORMAL = 1;

inline constexpr DWORD SERVICE_STOPPED = 1;
inline constexpr DWORD SERVICE_START_PENDING = 2;
inline constexpr DWORD SERVICE_STOP_PENDING = 3;
inline constexpr DWORD SERVICE_RUNNING = 4;
inline constexpr DWORD SERVICE_CONTINUE_PENDING = 5;
inline constexpr DWORD SERVICE_PAUSE_PENDING = 6;
inline constexpr DWORD SERVICE_PAUSED = 7;

inline constexpr DWORD SERVICE_CONTROL_STOP = 1;
inline constexpr DWORD SERVICE_CONTROL_PAUSE = 2;
inline constexpr DWORD SERVICE_CONTROL_CONTINUE = 3;
inline constexpr DWORD SERVICE_CONTROL_INTERROGATE = 4;
inline constexpr DWORD SERVICE_CONTROL_SHUTDOWN = 5;

inline constexpr DWORD SERVICE_ACCEPT_STOP = 0x01;
inline constexpr DWORD SERVICE_ACCEPT_PAUSE_CONTINUE = 0x02;
inline constexpr DWORD SERVICE_ACCEPT_SHUTDOWN = 0x04;

inline constexpr DWORD SERVICE_ACTIVE = 1;
inline constexpr DWORD SERVICE_INACTIVE = 2;
inline constexpr DWORD SERVICE_STATE_ALL = 3;

inline constexpr DWORD SERVICE_CONFIG_DESCRIPTION = 1;

inline constexpr DWORD ERROR_INVALID_SERVICE_CONTROL = 1052;
inline constexpr DWORD ERROR_SERVICE_REQUEST_TIMEOUT = 1053;
inline constexpr DWORD ERROR_SERVICE_ALREADY_RUNNING = 1056;
inline constexpr DWORD ERROR_SERVICE_DISABLED = 1058;
inline constexpr DWORD ERROR_SERVICE_DOES_NOT_EXIST = 1060;
inline constexpr DWORD ERROR_SERVICE_CANNOT_ACCEPT_CTRL = 1061;
inline constexpr DWORD ERROR_SERVICE_NOT_ACTIVE = 1062;
inline constexpr DWORD ERROR_FAILED_SERVICE_CONTROLLER_CONNECT = 1063;
inline constexpr DWORD ERROR_SERVICE_EXISTS = 1073;
inline constexpr DWORD ERROR_SERVICE_NOT_IN_EXE = 1083;
inline constexpr DWORD ERROR_RPC_SERVER_UNAVAILABLE = 1722; // RPC_S_SERVER_UNAVAILABLE

struct SERVICE_STATUS {
    DWORD dwServiceType;
    DWORD dwCurrentState;
    DWORD dwControlsAccepted;
    DWORD dwWin32ExitCode;
    DWORD dwServiceSpecificExitCode;
    DWORD dwCheckPoint;
    DWORD dwWaitHint;
};

struct QUERY_SERVICE_CONFIGA {
    DWORD dwServiceType;
    DWORD dwStartType;
    DWORD dwErrorControl;
    LPSTR lpBinaryPathName;
    LPSTR lpLoadOrderGroup;
    DWORD dwTagId;
    LPSTR lpDependencies; // names, each ended by a NUL, and one NUL more
    LPSTR lpServiceStartName;
    LPSTR lpDisplayName;
};

struct ENUM_SERVICE_STATUSA {
    LPSTR lpServiceName;
    LPSTR lpDisplayName;
    SERVICE_STATUS ServiceStatus;
};

struct SERVICE_DESCRIPTIONA {
    LPSTR lpDescription;
};

using LPSERVICE_MAIN_FUNCTIONA = void (*)(DWORD argumentCount, LPSTR* arguments);
using LPHANDLER_FUNCTION = void (*)(DWORD control);

struct SERVICE_TABLE_ENTRYA {
    LPSTR lpServiceName;
    LPSERVICE_MAIN_FUNCTIONA lpServiceProc;
};

// The manager of the local machine (a null or empty machine name; other
// machines give ERROR_RPC_SERVER_UNAVAILABLE).
SC_HANDLE OpenSCManagerA(LPCSTR machineName, LPCSTR databaseName, DWORD desiredAccess);
// ERROR_SERVICE_DOES_NOT_EXIST when there is no unit of that name.
SC_HANDLE OpenServiceA(SC_HANDLE manager, LPCSTR serviceName, DWORD desiredAccess);
BOOL CloseServiceHandle(SC_HANDLE handle);

// Writes the unit; ERROR_SERVICE_EXISTS when there is one of that name,
// ERROR_INVALID_PARAMETER for a text with a control byte (it would end the
// unit file's line). The binary path is a command line: a program in double
// quotes, or up to the first blank, then its arguments. Only
// "LocalSystem" (or none) is known as the account; no password is kept.
SC_HANDLE CreateServiceA(SC_HANDLE manager, LPCSTR serviceName, LPCSTR displayName, DWORD desiredAccess,
                         DWORD serviceType, DWORD startType, DWORD errorControl, LPCSTR binaryPathName,
                         LPCSTR loadOrderGroup, LPDWORD tagId, LPCSTR dependencies, LPCSTR serviceStartName,
                         LPCSTR password);
// Removes the unit; a running service goes on running until it stops.
BOOL DeleteService(SC_HANDLE service);
// SERVICE_CONFIG_DESCRIPTION only; a null description leaves it unchanged.
BOOL ChangeServiceConfig2A(SC_HANDLE service, DWORD infoLevel, LPVOID info);

// The configuration, its texts stored after the structure in the same
// buffer; ERROR_INSUFFICIENT_BUFFER with the size needed when it is short.
BOOL QueryServiceConfigA(SC_HANDLE service, QUERY_SERVICE_CONFIGA* config, DWORD bufferSize, LPDWORD bytesNeeded);
BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status);
// Every service of the types and states asked for, sorted by name, texts
// after the entries in the same buffer. ERROR_MORE_DATA with the size
// needed for the rest when they do not all fit (the resume handle, when
// given, says where the next call goes on).
BOOL EnumServicesStatusA(SC_HANDLE manager, DWORD serviceType, DWORD serviceState, ENUM_SERVICE_STATUSA* services,
                         DWORD bufferSize, LPDWORD bytesNeeded, LPDWORD servicesReturned, LPDWORD resumeHandle);

// Runs the program detached and returns once it has connected as a
// service (ERROR_SERVICE_REQUEST_TIMEOUT when it ends or 30 seconds pass
// first). Arguments are not passed on.
BOOL StartServiceA(SC_HANDLE service, DWORD argumentCount, LPCSTR* arguments);
// Delivers the control and returns when the service has handled it, with
// its status then (ERROR_SERVICE_NOT_ACTIVE for a stopped service,
// ERROR_SERVICE_REQUEST_TIMEOUT after 30 seconds without an answer).
BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status);

// In the service's own process. Fails at once with
// ERROR_FAILED_SERVICE_CONTROLLER_CONNECT unless the service manager started
// this process; else runs the first entry's main function on a thread,
// turns the controls that arrive into handler calls on the calling thread,
// and returns once the main function has returned.
BOOL StartServiceCtrlDispatcherA(const SERVICE_TABLE_ENTRYA* table);
// Null with ERROR_SERVICE_NOT_IN_EXE outside the dispatcher's service.
SERVICE_STATUS_HANDLE RegisterServiceCtrlHandlerA(LPCSTR serviceName, LPHANDLER_FUNCTION handler);
BOOL SetServiceStatus(SERVICE_STATUS_HANDLE handle, SERVICE_STATUS* status);

} // namespace win
