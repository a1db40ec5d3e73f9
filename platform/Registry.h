#pragma once
// The registry of the current machine: reads go to the machine, writes to
// the registry store (platform/RegistryStore.h), which the default machine
// reads.
#include "platform/WinTypes.h"

#include <string>
#include <vector>

namespace win {

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000003u));

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
// Kept like any other key: the store has no keys that vanish at a restart.
inline constexpr DWORD REG_OPTION_VOLATILE = 1;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

inline constexpr DWORD REG_NOTIFY_CHANGE_NAME = 0x1;
inline constexpr DWORD REG_NOTIFY_CHANGE_ATTRIBUTES = 0x2;
inline constexpr DWORD REG_NOTIFY_CHANGE_LAST_SET = 0x4;
inline constexpr DWORD REG_NOTIFY_CHANGE_SECURITY = 0x8;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, HKEY* result);
LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved, LPSTR className,
                      LPDWORD classNameLength, FILETIME* lastWriteTime);
LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataLength);
// Closing a key ends its change notifications, signalling their events.
LSTATUS RegCloseKey(HKEY key);

// Opens the key, creating it and its parents in the store when it does not
// exist.
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR className, DWORD options, REGSAM desired,
                        SECURITY_ATTRIBUTES* security, HKEY* result, LPDWORD disposition);
// The texts of REG_MULTI_SZ data: each ended by a NUL, up to the data's
// end; the empty text that closes the list is not one of them, empty texts
// within it are (a list of pending file operations holds them).
std::vector<std::string> SplitMultiText(const char* data, std::size_t length);

// REG_SZ and REG_EXPAND_SZ (up to the first NUL of the data), REG_DWORD
// (four bytes, else ERROR_INVALID_PARAMETER), REG_QWORD (eight),
// REG_MULTI_SZ (SplitMultiText), REG_BINARY (the bytes as they are). Text
// that is no UTF-8, a single text followed by more than NULs, and other
// kinds are kept as the bytes given, with their type.
LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataLength);
// The value, or the key (which must have no subkeys, else
// ERROR_ACCESS_DENIED), from the store; ERROR_FILE_NOT_FOUND when the store
// lacks it.
LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName);
LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey);
// The store keeps no security of its own: every key stays this user's.
LSTATUS RegSetKeySecurity(HKEY key, DWORD securityInformation, LPVOID securityDescriptor);
// Asynchronous only: the event is signalled once, at the first change of
// the key (of its subtree too when asked) that the filter covers, made by
// any process, or when the key is closed. A synchronous request gives
// ERROR_NOT_SUPPORTED.
LSTATUS RegNotifyChangeKeyValue(HKEY key, BOOL watchSubtree, DWORD notifyFilter, HANDLE event, BOOL asynchronous);

} // namespace win
