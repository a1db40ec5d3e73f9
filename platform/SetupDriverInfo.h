#pragma once
// Install parameters and driver information of the devices of a
// device-information set: what driver a device has installed (description,
// maker, provider, date, version, install flags and rank), as the current
// machine's nodes record it (DeviceNode::driver).
#include "platform/SetupApi.h"

namespace win {

inline constexpr DWORD DI_NEEDRESTART = 0x00000080;
inline constexpr DWORD DI_NEEDREBOOT = 0x00000100;
inline constexpr DWORD DI_ENUMSINGLEINF = 0x00010000;
inline constexpr DWORD DI_DONOTCALLCONFIGMG = 0x00020000;
inline constexpr DWORD DI_NOFILECOPY = 0x01000000;
inline constexpr DWORD DI_FLAGSEX_INSTALLEDDRIVER = 0x04000000;
inline constexpr DWORD SPDIT_CLASSDRIVER = 1;
inline constexpr DWORD SPDIT_COMPATDRIVER = 2;

struct SP_DEVINSTALL_PARAMS_W {
    DWORD cbSize;
    DWORD Flags;
    DWORD FlagsEx;
    HWND hwndParent;
    void* InstallMsgHandler;
    PVOID InstallMsgHandlerContext;
    PVOID FileQueue;
    ULONG_PTR ClassInstallReserved;
    DWORD Reserved;
    WCHAR DriverPath[260];
};
static_assert(sizeof(SP_DEVINSTALL_PARAMS_W) == 584);

struct SP_DRVINFO_DATA_V2_W {
    DWORD cbSize;
    DWORD DriverType;
    ULONG_PTR Reserved;
    WCHAR Description[256];
    WCHAR MfgName[256];
    WCHAR ProviderName[256];
    FILETIME DriverDate;
    DWORDLONG DriverVersion;
};
static_assert(sizeof(SP_DRVINFO_DATA_V2_W) == 1568);

struct SP_DRVINFO_DETAIL_DATA_W {
    DWORD cbSize;
    FILETIME InfDate;
    DWORD CompatIDsOffset;
    DWORD CompatIDsLength;
    ULONG_PTR Reserved;
    WCHAR SectionName[256];
    WCHAR InfFileName[260];
    WCHAR DrvDescription[256];
    WCHAR HardwareID[1];
};
static_assert(sizeof(SP_DRVINFO_DETAIL_DATA_W) == 1584);

struct SP_DRVINSTALL_PARAMS {
    DWORD cbSize;
    DWORD Rank;
    DWORD Flags;
    ULONG_PTR PrivateData;
    DWORD Reserved;
};
static_assert(sizeof(SP_DRVINSTALL_PARAMS) == 32);

// The device's install parameters: Flags, FlagsEx and DriverPath are kept
// (per set and device).
BOOL SetupDiGetDeviceInstallParamsW(HDEVINFO set, SP_DEVINFO_DATA* device, SP_DEVINSTALL_PARAMS_W* params);
BOOL SetupDiSetDeviceInstallParamsW(HDEVINFO set, SP_DEVINFO_DATA* device, SP_DEVINSTALL_PARAMS_W* params);
// Builds the device's list of drivers. A class list, when the device's
// parameters have DI_ENUMSINGLEINF and a DriverPath, holds the drivers of
// that INF's models; otherwise the machine knows one driver per device, the
// installed one, so both kinds of list hold it (or nothing).
BOOL SetupDiBuildDriverInfoList(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD driverType);
// The list's entry `index`; ERROR_NO_MORE_ITEMS past its end or before it
// is built. The install parameters and detail below are known only for the
// installed driver, not for the drivers of an INF's list.
BOOL SetupDiEnumDriverInfoW(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD driverType, DWORD index,
                            SP_DRVINFO_DATA_V2_W* driver);
BOOL SetupDiGetDriverInstallParamsW(HDEVINFO set, SP_DEVINFO_DATA* device, SP_DRVINFO_DATA_V2_W* driver,
                                    SP_DRVINSTALL_PARAMS* params);
// The detail record with the driver's hardware identifier list after it;
// ERROR_INSUFFICIENT_BUFFER (fixed part filled, `requiredSize` set) when
// `detailSize` has no room for the list.
BOOL SetupDiGetDriverInfoDetailW(HDEVINFO set, SP_DEVINFO_DATA* device, SP_DRVINFO_DATA_V2_W* driver,
                                 SP_DRVINFO_DETAIL_DATA_W* detail, DWORD detailSize, PDWORD requiredSize);
BOOL SetupDiDestroyDriverInfoList(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD driverType);

} // namespace win
