#pragma once
// The machine behind the platform layer. Every call of namespace win ends at
// the process's current Machine: device paths and their I/O controls, device
// nodes, registry keys, volumes, firmware tables, pauses and the clock. The
// default machine is made by the factory that the program installs (the
// simulated server); tests install their own with ScopedMachine.
#include "platform/RemovableDrive.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace win {

class DeviceNodeSnapshot;

// A registry value or device property.
struct RegistryValue {
    DWORD type = 0;                    // REG_SZ, REG_MULTI_SZ, REG_DWORD, REG_QWORD, REG_BINARY ...
    std::vector<std::string> strings;  // UTF-8; one for REG_SZ, any number for REG_MULTI_SZ
    std::uint64_t number = 0;          // REG_DWORD, REG_QWORD
    // REG_BINARY, a type without a form of its own, and texts whose bytes
    // are no UTF-8 text: the value as it was given.
    std::vector<std::uint8_t> bytes;

    static RegistryValue Text(std::string text);
    static RegistryValue MultiText(std::vector<std::string> texts);
    static RegistryValue Dword(std::uint32_t value);
    static RegistryValue Qword(std::uint64_t value);
    static RegistryValue Binary(std::vector<std::uint8_t> bytes);
    // The bytes as they are, of that type.
    static RegistryValue Typed(DWORD type, std::vector<std::uint8_t> bytes);

    // The value in its registry form: narrow or UTF-16 strings with their NULs
    // (a double NUL ends a multi-string), little-endian numbers.
    std::vector<std::uint8_t> Encode(bool wide) const;
};

// The driver installed on a device node, as the driver-information calls
// report it.
struct InstalledDriver {
    std::string description;
    std::string manufacturer;
    std::string provider;
    std::string infName;
    std::uint64_t date = 0;     // a file time
    std::uint64_t version = 0;  // four 16-bit numbers, most significant first
    DWORD flags = 0;            // the driver's install flags (DNF_...)
    DWORD rank = 0;
};

struct DeviceInterface {
    GUID interfaceClass{};
    std::string path;  // the device path that CreateFileA opens
};

// One node of the configuration manager's device tree.
struct DeviceNode {
    DEVINST devInst = 0;  // non-zero, unique
    DEVINST parent = 0;   // 0 for the root
    std::string instanceId;
    GUID setupClass{};
    bool present = true;
    std::map<DWORD, RegistryValue> properties;  // SPDRP_... -> value
    std::vector<DeviceInterface> interfaces;
    std::optional<InstalledDriver> driver;  // none: no driver installed
};

// A device that setup created under the root enumerator, as a legacy
// driver's "ROOT\LEGACY_<SERVICE>\0000" is: a device node below the root,
// present once setup has installed it, and its key under
// "SYSTEM\CurrentControlSet\Enum".
struct RootDevice {
    std::string instanceId;  // "ROOT\<name>\<4 digits>"
    GUID setupClass{};
    std::string description;
    bool installed = false;
    std::optional<InstalledDriver> driver;  // none: installed without a driver (a legacy device)
};

// A registry key: its subkey names and its values (names as stored).
struct RegistryKey {
    std::vector<std::string> subKeys;
    std::map<std::string, RegistryValue> values;
};

struct Volume {
    std::string name;  // "\\?\Volume{...}\"
    std::vector<std::string> mountPoints;
};

// What an open device path leads to.
class Device {
public:
    virtual ~Device();
    // Answers one I/O control. `input` is a copy of the caller's input (so a
    // caller may pass one buffer for both); the answer is written to `output`.
    // Returns ERROR_SUCCESS with bytesReturned set, or a Windows error.
    virtual DWORD IoControl(DWORD code, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                            DWORD& bytesReturned) = 0;
};

// How the Administrators group stands in the calling user's access token.
enum class AdministratorsGroup {
    Enabled,   // present and used in access checks
    DenyOnly,  // present, but held back (a filtered token): counts only for denials
    Absent,
};

struct OsVersion {
    OsVersion() = default;
    OsVersion(DWORD majorVersion, DWORD minorVersion) : major(majorVersion), minor(minorVersion) {}

    DWORD major = 10;
    DWORD minor = 0;
    DWORD build = 17763;
    std::string servicePack;  // "Service Pack 1"; empty for none
    WORD servicePackMajor = 0;
    WORD servicePackMinor = 0;
    BYTE productType = 3;      // VER_NT_WORKSTATION 1, DOMAIN_CONTROLLER 2, SERVER 3
    WORD suiteMask = 0x0110;   // VER_SUITE_...: terminal services, single user
    WORD architecture = 9;     // PROCESSOR_ARCHITECTURE_...
    DWORD productInfo = 7;     // GetProductInfo's product type
    bool serverR2 = false;     // GetSystemMetrics(SM_SERVERR2)
    std::string currentVersion = "6.3";  // the registry's "CurrentVersion" text
    std::string systemDirectory = "C:/Windows/system32";
};

// A file's version resource: version words and two of its texts.
struct VersionResource {
    DWORD fileVersionMS = 0;
    DWORD fileVersionLS = 0;
    DWORD productVersionMS = 0;
    DWORD productVersionLS = 0;
    std::string companyName;
    std::string internalName;
};

// A kernel driver service registered with the service manager.
struct KernelService {
    std::string name;
    std::string displayName;
    std::string imagePath;  // "System32/drivers/x.sys"
    DWORD start = 0;        // SERVICE_BOOT_START 0 ... SERVICE_DISABLED 4
};

// One object of a WMI query with its text properties.
struct WmiObject {
    std::map<std::string, std::string> properties;
};

class Machine {
public:
    virtual ~Machine();

    // Opens a device path; returns ERROR_SUCCESS and the device, or a Windows
    // error (ERROR_FILE_NOT_FOUND for a path that names nothing).
    virtual DWORD OpenDevice(const std::string& path, DWORD desiredAccess, std::shared_ptr<Device>& device) = 0;

    virtual std::vector<DeviceNode> GetDeviceNodes();
    // The device nodes with their indexes, shared by every call until the
    // nodes change; by default made from GetDeviceNodes on each call.
    virtual std::shared_ptr<const DeviceNodeSnapshot> GetDeviceNodeSnapshot();
    // The key of that path below a root key; nothing when it does not exist.
    virtual std::optional<RegistryKey> GetRegistryKey(HKEY root, const std::string& path);
    virtual std::vector<Volume> GetVolumes();
    // None by default.
    virtual std::vector<RemovableDrive> GetRemovableDrives();
    // The firmware table; empty when there is none.
    virtual std::vector<std::uint8_t> GetFirmwareTable(DWORD provider, DWORD tableId);
    // Firmware environment variables, by name. ERROR_INVALID_FUNCTION when
    // the firmware keeps none (the default: a legacy firmware), else
    // ERROR_ENVVAR_NOT_FOUND for a name it does not hold.
    virtual DWORD ReadFirmwareVariable(const std::string& name, std::vector<std::uint8_t>& value);
    virtual DWORD WriteFirmwareVariable(const std::string& name, std::span<const std::uint8_t> value);

    // The host: by default enabled for root and absent for other users, the
    // host name (no resolver lookup; empty when it cannot be read), 10.0.
    virtual AdministratorsGroup GetAdministratorsGroup();
    virtual std::string GetComputerDnsName();
    virtual OsVersion GetOsVersion();

    // Version resources of files, by path (compared ignoring case, "\\" as
    // "/"): the table every machine keeps, filled by its description and by
    // installations. Nothing for a file without one, nor for a host file
    // ("/...") that is not there.
    virtual std::optional<VersionResource> GetVersionResource(const std::string& path);
    virtual void SetVersionResource(const std::string& path, VersionResource resource);
    // The bytes free on a drive root ("C:/"); nothing when the machine has
    // no such drive (the caller then asks the host's file system).
    virtual std::optional<std::uint64_t> GetDriveFreeBytes(const std::string& root);
    // The objects of "SELECT * FROM className" in a namespace; false when
    // the query fails (none by default).
    virtual bool QueryWmi(const std::string& wmiNamespace, const std::string& className,
                          std::vector<WmiObject>& objects);
    // The kernel driver services the machine registers (none by default).
    virtual std::vector<KernelService> GetKernelServices();

    // Setup's root-enumerated devices, kept with the machine's state. A
    // registration fails with ERROR_DEVINST_ALREADY_EXISTS for an instance
    // identifier in use (ignoring case); an installation or removal with
    // ERROR_NO_SUCH_DEVINST for one that is not. A machine without a device
    // manager (the default) answers ERROR_NOT_SUPPORTED.
    virtual DWORD RegisterRootDevice(const RootDevice& device);
    virtual DWORD InstallRootDevice(const std::string& instanceId, const std::optional<InstalledDriver>& driver);
    virtual DWORD RemoveRootDevice(const std::string& instanceId);
    // Gives a present device, of the machine's own or a root device setup
    // installed, another driver; kept with the state like the root devices.
    // ERROR_NO_SUCH_DEVINST for an instance identifier of no present device;
    // ERROR_NOT_SUPPORTED on a machine without a device manager.
    virtual DWORD UpdateDeviceDriver(const std::string& instanceId, const InstalledDriver& driver);

    // Pauses and the clock; by default the process's one clock.
    virtual void Sleep(DWORD milliseconds);
    virtual std::uint64_t GetSystemTimeAsFileTime();

private:
    std::mutex versionMutex_;
    std::map<std::string, VersionResource> versionResources_;  // by normalised path
};

// A machine with nothing in it: every path is unknown.
class EmptyMachine : public Machine {
public:
    DWORD OpenDevice(const std::string& path, DWORD desiredAccess, std::shared_ptr<Device>& device) override;
};

// The process's current machine: the one a ScopedMachine installed, else the
// default machine (made once by the default-machine factory, or an
// EmptyMachine when no factory is installed).
Machine& GetMachine();

// Installs the factory of the default machine and drops a default machine
// made before, so that the next GetMachine makes a new one.
void SetDefaultMachineFactory(std::function<std::unique_ptr<Machine>()> factory);

// Drops the default machine (the factory stays); tests.
void ResetDefaultMachine();

// Makes a machine current for the lifetime of the object (tests). Scopes nest.
class ScopedMachine {
public:
    explicit ScopedMachine(Machine& machine);
    explicit ScopedMachine(std::unique_ptr<Machine> machine);
    ~ScopedMachine();
    ScopedMachine(const ScopedMachine&) = delete;
    ScopedMachine& operator=(const ScopedMachine&) = delete;

    Machine& Get() const { return *machine_; }

private:
    std::unique_ptr<Machine> owned_;
    Machine* machine_;
    Machine* previous_;
};

} // namespace win
