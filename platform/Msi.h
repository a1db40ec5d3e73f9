#pragma once
// The installer service: installing and removing a product from a package
// file with a property string, the installer's own user-interface level,
// and the package's tables through SQL views with "?" markers bound to a
// record. The calls go to the process's installer engine; without one they
// fail with ERROR_INSTALL_SERVICE_FAILURE.
#include "platform/WinTypes.h"

#include <memory>

namespace win {

using MSIHANDLE = DWORD;

inline constexpr UINT ERROR_INSTALL_SERVICE_FAILURE = 1601;
inline constexpr UINT ERROR_BAD_QUERY_SYNTAX = 1615;
inline constexpr UINT ERROR_INSTALL_PACKAGE_OPEN_FAILED = 1619;
inline constexpr UINT ERROR_INSTALL_PACKAGE_INVALID = 1620;
inline constexpr UINT ERROR_INSTALL_FAILURE = 1603;
inline constexpr UINT ERROR_SUCCESS_REBOOT_INITIATED = 1641;
inline constexpr UINT ERROR_SUCCESS_REBOOT_REQUIRED = 3010;
inline constexpr UINT ERROR_FUNCTION_FAILED = 1627;

enum INSTALLUILEVEL {
    INSTALLUILEVEL_NOCHANGE = 0,
    INSTALLUILEVEL_DEFAULT = 1,
    INSTALLUILEVEL_NONE = 2,
    INSTALLUILEVEL_BASIC = 3,
    INSTALLUILEVEL_REDUCED = 4,
    INSTALLUILEVEL_FULL = 5,
};

// Open modes of MsiOpenDatabaseW, passed in place of a path.
inline const LPCWSTR MSIDBOPEN_READONLY = reinterpret_cast<LPCWSTR>(0);
inline const LPCWSTR MSIDBOPEN_TRANSACT = reinterpret_cast<LPCWSTR>(1);

// What stands behind the calls below; each operation has the contract of
// the call of the same name.
class InstallerEngine {
public:
    virtual ~InstallerEngine();
    virtual INSTALLUILEVEL SetInternalUI(INSTALLUILEVEL level) = 0;
    virtual UINT InstallProduct(LPCWSTR packagePath, LPCWSTR commandLine) = 0;
    virtual UINT OpenDatabase(LPCWSTR path, bool transacted, MSIHANDLE* database) = 0;
    virtual UINT OpenView(MSIHANDLE database, LPCWSTR query, MSIHANDLE* view) = 0;
    virtual UINT Execute(MSIHANDLE view, MSIHANDLE parameters) = 0;
    virtual UINT Fetch(MSIHANDLE view, MSIHANDLE* record) = 0;
    virtual UINT CloseView(MSIHANDLE view) = 0;
    virtual UINT Commit(MSIHANDLE database) = 0;
    virtual UINT CloseHandle(MSIHANDLE handle) = 0;
    virtual MSIHANDLE CreateRecord(UINT fields) = 0;
    virtual UINT SetRecordString(MSIHANDLE record, UINT field, LPCWSTR value) = 0;
    virtual UINT GetRecordString(MSIHANDLE record, UINT field, LPWSTR value, DWORD* size) = 0;
    virtual MSIHANDLE LastErrorRecord() = 0;
};

// Replaces the process's engine (null removes it).
void SetInstallerEngine(std::unique_ptr<InstallerEngine> engine);

// The previous level. No parent window is kept.
INSTALLUILEVEL MsiSetInternalUI(INSTALLUILEVEL level, HWND* window);
// 0, ERROR_SUCCESS_REBOOT_REQUIRED or ERROR_SUCCESS_REBOOT_INITIATED on
// success; the installer's error otherwise.
UINT MsiInstallProductW(LPCWSTR packagePath, LPCWSTR commandLine);
// `persist` is MSIDBOPEN_READONLY or MSIDBOPEN_TRANSACT (changes are kept
// only by MsiDatabaseCommit).
UINT MsiOpenDatabaseW(LPCWSTR databasePath, LPCWSTR persist, MSIHANDLE* database);
UINT MsiDatabaseOpenViewW(MSIHANDLE database, LPCWSTR query, MSIHANDLE* view);
// `parameters` (0 for none) supplies the "?" markers in order.
UINT MsiViewExecute(MSIHANDLE view, MSIHANDLE parameters);
// ERROR_NO_MORE_ITEMS after the last record.
UINT MsiViewFetch(MSIHANDLE view, MSIHANDLE* record);
UINT MsiViewClose(MSIHANDLE view);
UINT MsiDatabaseCommit(MSIHANDLE database);
UINT MsiCloseHandle(MSIHANDLE handle);
// 0 when no record can be made.
MSIHANDLE MsiCreateRecord(UINT fields);
UINT MsiRecordSetStringW(MSIHANDLE record, UINT field, LPCWSTR value);
// `*size` holds the buffer's characters and receives the text's length
// without its NUL; ERROR_MORE_DATA when the text does not fit (the buffer
// then holds as much as fits, terminated).
UINT MsiRecordGetStringW(MSIHANDLE record, UINT field, LPWSTR value, DWORD* size);
// The record of the installer's last error in this process, whose field 0
// says what went wrong, handed once; 0 when there is none.
MSIHANDLE MsiGetLastErrorRecord();

} // namespace win
