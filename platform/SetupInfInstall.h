#pragma once
// Installing an INF section with setup: its registry part ("AddReg" and
// "DelReg" lines naming add-registry and delete-registry sections), and its
// services ("AddService" and "DelService" lines) through the service
// manager. Files are not copied here (the caller copies them), and the parts
// this platform has nothing for (log configurations, INI files, INI to
// registry, profile items, bit registry values, server registration) are
// refused with ERROR_NOT_SUPPORTED when the flags ask for them and the
// section has them.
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

// Installs the parts of the section the flags name. An add-registry line is
// "root, subkey, value name, flags, value": root HKLM, HKCU, or HKR for
// `relativeKeyRoot`; a text, expandable text, list of texts or 32-bit
// number (binary values and appending are not supported). The message
// handler and device arguments are not used.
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
