#pragma once
// Installing an INF section with setup: its INI part ("UpdateInis" and
// "UpdateIniFields" lines naming INI update sections, carried out on the
// profile files of PrivateProfile.h), its registry part ("AddReg",
// "DelReg", "Ini2Reg" and "BitReg" lines naming their sections), and its
// services ("AddService" and "DelService" lines) through the service
// manager. Files are not copied here (the caller copies them), and the parts
// this platform has nothing for (log configurations, profile items such as
// start-menu shortcuts, server registration of libraries) are refused with
// ERROR_NOT_SUPPORTED when the flags ask for them and the section has them.
#include "platform/SetupInf.h"
#include "platform/SetupApi.h"

namespace win {

inline constexpr UINT SPINST_LOGCONFIG = 0x00000001;
inline constexpr UINT SPINST_INIFILES = 0x00000002;
inline constexpr UINT SPINST_REGISTRY = 0x00000004;
inline constexpr UINT SPINST_INI2REG = 0x00000008;
inline constexpr UINT SPINST_FILES = 0x00000010;
inline constexpr UINT SPINST_BITREG = 0x00000020;
inline constexpr UINT SPINST_REGSVR = 0x00000040;
inline constexpr UINT SPINST_UNREGSVR = 0x00000080;
inline constexpr UINT SPINST_PROFILEITEMS = 0x00000100;

// Flags of an add-registry line (field 4).
inline constexpr DWORD FLG_ADDREG_BINVALUETYPE = 0x00000001;
inline constexpr DWORD FLG_ADDREG_NOCLOBBER = 0x00000002;
inline constexpr DWORD FLG_ADDREG_DELVAL = 0x00000004;
inline constexpr DWORD FLG_ADDREG_APPEND = 0x00000008;
inline constexpr DWORD FLG_ADDREG_KEYONLY = 0x00000010;
inline constexpr DWORD FLG_ADDREG_OVERWRITEONLY = 0x00000020;
inline constexpr DWORD FLG_ADDREG_TYPE_MULTI_SZ = 0x00010000;
inline constexpr DWORD FLG_ADDREG_TYPE_EXPAND_SZ = 0x00020000;
inline constexpr DWORD FLG_ADDREG_TYPE_DWORD = 0x00010001;

// Flags of a bit-registry line (field 4): set the mask's bits, else clear.
inline constexpr DWORD FLG_BITREG_SETBITS = 0x00000001;
// Flags of an INI update line (field 5).
inline constexpr DWORD FLG_INIFILES_MATCHVALUE = 0x00000001;
inline constexpr DWORD FLG_INIFILES_REPLACEONLY = 0x00000002;
// Flags of an INI field update line (field 6).
inline constexpr DWORD FLG_INIFIELDS_WILDCARDS = 0x00000001;
inline constexpr DWORD FLG_INIFIELDS_COMMASEPARATED = 0x00000002;
// Flags of an INI-to-registry line (field 6).
inline constexpr DWORD FLG_INI2REG_MOVE = 0x00000001;

// Installs the parts of the section the flags name. An add-registry line is
// "root, subkey, value name, flags, value": root HKLM, HKCU, or HKR for
// `relativeKeyRoot`; a text, expandable text, list of texts (appended to,
// with FLG_ADDREG_APPEND, by the texts it lacks), 32-bit number, or bytes in
// hexadecimal, one a field (FLG_ADDREG_BINVALUETYPE), stored with the type
// the flags' high word names (REG_BINARY for none). A bit-registry line
// is "root, subkey, value name, flags, mask, byte index". INI files are
// named as "%10%\name" (the system root, $SystemRoot), "%11%", "%12%",
// "%24%" ($SystemDrive), a path, or a bare name in the system root; their
// lines (entries written in quotes, "key=value"):
// - UpdateInis "file, section, old entry, new entry, flags": without an old
//   entry the new one is written; without a new one the old one deleted;
//   with both the old one gives way to the new one, which is added even
//   where the old one is missing unless FLG_INIFILES_REPLACEONLY. The old
//   entry is found by its key (with FLG_INIFILES_MATCHVALUE, and value).
// - UpdateIniFields "file, section, key, old field, new field, flags": the
//   value is a list of fields (blank-separated, or comma-separated with
//   FLG_INIFIELDS_COMMASEPARATED), each compared and written whole ("=" is
//   part of a field); the old field is replaced by the new one or removed
//   without one, the new one appended when no old one is given; with
//   FLG_INIFIELDS_WILDCARDS a "*" stands for any run of characters. A value
//   written in quotes is written back in them.
// - Ini2Reg "file, section, key, root, subkey, flags": the key (every key
//   without one) becomes a text value of that name, from its first line;
//   FLG_INI2REG_MOVE takes that line out of the INI file.
// An INI file that is a FIFO, a folder or a symbolic link is neither read
// nor written: its line fails with ERROR_ACCESS_DENIED. A missing one reads
// as empty. A number too big for its 32 bits fails its line with
// ERROR_INVALID_DATA, and the reason goes to the log.
// The message handler and device arguments are not used.
BOOL SetupInstallFromInfSectionW(HWND owner, HINF inf, LPCWSTR sectionName, UINT flags, HKEY relativeKeyRoot,
                                 LPCWSTR sourceRootPath, UINT copyFlags, void* msgHandler, void* context,
                                 HDEVINFO deviceInfoSet, SP_DEVINFO_DATA* deviceInfoData);

// Each "AddService = name, flags, install section[, event-log section[, log
// type[, event source]]]" creates the service from its install section
// (ServiceType, StartType, ErrorControl, ServiceBinary; LoadOrderGroup,
// Dependencies, DisplayName, Description and AddReg when given), writes its
// "SYSTEM\CurrentControlSet\Services\<name>" key (the install section's
// AddReg relative to it) and the event source's key (the event-log
// section's AddReg relative to it). "DelService = name" deletes one. A
// service already there is left as it is and answered ERROR_SERVICE_EXISTS
// after the other lines; any other failure ends it at once
// (ERROR_SECTION_NOT_FOUND or ERROR_LINE_NOT_FOUND for a section or a
// required line missing).
BOOL SetupInstallServicesFromInfSectionW(HINF inf, LPCWSTR sectionName, DWORD flags);

} // namespace win
