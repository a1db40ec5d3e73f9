#pragma once
// Installing devices with setup: a device-information list of one class, a
// device created under the root enumerator and registered with the machine,
// its class drivers from one INF, the driver selected, and the class
// installer's install and remove functions; a device opened by its instance
// identifier. The machine keeps the devices (Machine::RegisterRootDevice).
//
// The class installer does only what the machine can hold: DIF_INSTALLDEVICE
// gives a registered device the selected driver (none: a legacy device,
// driven by its service) and makes it present; DIF_REMOVE removes it. It
// copies no files and runs no INF section; what else a class installer
// would do answers ERROR_DI_DO_DEFAULT. The driver of a present device is
// updated from an INF by UpdateDriverForPlugAndPlayDevicesW.
#include "platform/SetupDriverInfo.h"

namespace win {

using DI_FUNCTION = UINT;

inline constexpr DI_FUNCTION DIF_INSTALLDEVICE = 0x02;
inline constexpr DI_FUNCTION DIF_REMOVE = 0x05;

inline constexpr DWORD DICD_GENERATE_ID = 0x01;
inline constexpr DWORD DICD_INHERIT_CLASSDRVS = 0x02;

// An empty list; with a class, every device of it belongs to that class.
HDEVINFO SetupDiCreateDeviceInfoList(const GUID* classGuid, HWND parent);
// The setup classes of that name (ignoring case), of the standard classes
// the machine knows; `requiredSize` gets their number. ERROR_INVALID_CLASS
// for a name that names none, ERROR_INSUFFICIENT_BUFFER when `size` is short.
BOOL SetupDiClassGuidsFromNameW(LPCWSTR className, GUID* classGuidList, DWORD classGuidListSize, PDWORD requiredSize);
// A new device in the list, not yet known to the machine. With
// DICD_GENERATE_ID the name (no "\") becomes "ROOT\<NAME>\<nnnn>" with the
// first free number; otherwise the name is the whole identifier, which must
// not be in use (ERROR_DEVINST_ALREADY_EXISTS).
BOOL SetupDiCreateDeviceInfoW(HDEVINFO set, LPCWSTR deviceName, const GUID* classGuid, LPCWSTR deviceDescription,
                              HWND parent, DWORD creationFlags, SP_DEVINFO_DATA* deviceInfoData);
// Makes a created device the machine's (not yet present: see
// DIF_INSTALLDEVICE). No duplicate check is made: `flags`, `compareProc`,
// `compareContext` and `duplicate` are not used.
BOOL SetupDiRegisterDeviceInfo(HDEVINFO set, SP_DEVINFO_DATA* deviceInfoData, DWORD flags, void* compareProc,
                               void* compareContext, SP_DEVINFO_DATA* duplicate);
// Adds the machine's device of that instance identifier (ignoring case) to
// the list; ERROR_NO_SUCH_DEVINST when there is none, ERROR_CLASS_MISMATCH
// when it is of another class than the list's.
BOOL SetupDiOpenDeviceInfoW(HDEVINFO set, LPCWSTR deviceInstanceId, HWND parent, DWORD openFlags,
                            SP_DEVINFO_DATA* deviceInfoData);
// Selects an entry of the device's class-driver list from its INF (null:
// none); ERROR_INVALID_PARAMETER for a record that list did not give out.
BOOL SetupDiSetSelectedDriverW(HDEVINFO set, SP_DEVINFO_DATA* deviceInfoData, SP_DRVINFO_DATA_V2_W* driverInfoData);
BOOL SetupDiCallClassInstaller(DI_FUNCTION installFunction, HDEVINFO set, SP_DEVINFO_DATA* deviceInfoData);
// DIF_REMOVE.
BOOL SetupDiRemoveDevice(HDEVINFO set, SP_DEVINFO_DATA* deviceInfoData);

// Replaces an existing driver even with an older one.
inline constexpr DWORD INSTALLFLAG_FORCE = 0x00000001;

// The driver-update library's one function ("newdev.dll"): every present
// device with the id among its hardware or compatible ids (ignoring case)
// gets the INF's driver of the first model line naming the id, unless its
// own driver is newer and INSTALLFLAG_FORCE is not given. FALSE with the
// INF's open error, ERROR_NO_DRIVER_SELECTED when the INF names the id
// nowhere, ERROR_NO_SUCH_DEVINST when no present device has it,
// ERROR_NO_MORE_ITEMS when every one of them keeps its newer driver,
// ERROR_FILE_NOT_FOUND when a file the model's install section copies is
// not beside the INF (no device changes then), or the machine's error. No
// update here waits for a restart.
BOOL UpdateDriverForPlugAndPlayDevicesW(HWND parent, LPCWSTR hardwareId, LPCWSTR fullInfPath, DWORD installFlags,
                                        BOOL* rebootRequired);

} // namespace win
