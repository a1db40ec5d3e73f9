#pragma once
// The simulated server behind the platform layer: its adapters answer the
// I/O controls of the storage drivers from the machine's state, every
// request goes into the command log, armed faults hit the requests they
// target, and every change of a controller's state is saved.
#include "platform/Machine.h"
#include "platform/RegistryTree.h"
#include "platform/sim/CommandLog.h"
#include "platform/sim/FaultInjector.h"
#include "platform/sim/MachineModel.h"
#include "platform/sim/MachineState.h"
#include "platform/sim/Request.h"
#include "platform/sim/StateLock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Sim {

struct Endpoint;

class SimulatedMachine : public win::Machine {
public:
    // A machine from a description; `stateFile` empty keeps its state in
    // memory only, as does `blocks` without a file. Construction reads no
    // state file (see Open).
    SimulatedMachine(MachineDescription description, std::string stateFile, BlockStore blocks = BlockStore());
    ~SimulatedMachine() override;

    // A machine from a description text or file, with its saved state read
    // from `stateDirectory` (empty: no persistence). Nothing when the
    // description or the state cannot be used; `error` says why.
    static std::unique_ptr<SimulatedMachine> Open(const std::string& descriptionText, const std::string& stateDirectory,
                                                  std::string& error);
    static std::unique_ptr<SimulatedMachine> OpenFile(const std::string& descriptionPath,
                                                      const std::string& stateDirectory, std::string& error);

    // win::Machine
    win::DWORD OpenDevice(const std::string& path, win::DWORD desiredAccess,
                          std::shared_ptr<win::Device>& device) override;
    std::vector<win::DeviceNode> GetDeviceNodes() override;
    std::shared_ptr<const win::DeviceNodeSnapshot> GetDeviceNodeSnapshot() override;
    std::optional<win::RegistryKey> GetRegistryKey(win::HKEY root, const std::string& path) override;
    std::vector<win::Volume> GetVolumes() override;
    std::vector<win::RemovableDrive> GetRemovableDrives() override;
    std::vector<std::uint8_t> GetFirmwareTable(win::DWORD provider, win::DWORD tableId) override;
    // The description's "firmwareVariables"; a write is saved with the state.
    win::DWORD ReadFirmwareVariable(const std::string& name, std::vector<std::uint8_t>& value) override;
    win::DWORD WriteFirmwareVariable(const std::string& name, std::span<const std::uint8_t> value) override;
    // The description's version; the user and host name are the process's.
    win::OsVersion GetOsVersion() override;
    // The description's "administrator", else the process's own standing.
    win::AdministratorsGroup GetAdministratorsGroup() override;
    // The description's "hostName", else the process's own.
    std::string GetComputerDnsName() override;
    std::optional<std::uint64_t> GetDriveFreeBytes(const std::string& root) override;
    bool QueryWmi(const std::string& wmiNamespace, const std::string& className,
                  std::vector<win::WmiObject>& objects) override;
    std::vector<win::KernelService> GetKernelServices() override;
    // Saved with the state; a change that cannot be saved is undone
    // (ERROR_IO_DEVICE).
    win::DWORD RegisterRootDevice(const win::RootDevice& device) override;
    win::DWORD InstallRootDevice(const std::string& instanceId,
                                 const std::optional<win::InstalledDriver>& driver) override;
    win::DWORD RemoveRootDevice(const std::string& instanceId) override;
    // An adapter's driver, or an installed root device's; saved likewise.
    win::DWORD UpdateDeviceDriver(const std::string& instanceId, const win::InstalledDriver& driver) override;

    CommandLog& Log() { return log_; }
    FaultInjector& Faults() { return faults_; }

    // A copy of the state; and a change of it made by a test (saved after).
    MachineDescription Snapshot() const;
    void Change(const std::function<void(MachineDescription&)>& change);

    const std::string& StateFile() const { return stateFile_; }
    // Brings background work up to the machine's clock and writes what it
    // made since the last save. It is written by itself every few seconds of
    // the machine's clock while the work runs, and when the machine closes.
    void SaveProgress();
    // The device path of an adapter, by id; empty when there is none.
    std::string AdapterPath(const std::string& adapterId) const;
    // The operating system's disks and volumes as they are now.
    OsView Os() const;
    // The bytes a disk holds from `offset` (what the host wrote, else zeros).
    std::vector<std::uint8_t> ReadDisk(std::uint32_t disk, std::uint64_t offset, std::size_t length) const;
    // The same by the disk's unit in the block store (its identity's
    // storeUnit), which outlives the disk; and a test's own write there.
    std::vector<std::uint8_t> ReadUnit(const std::string& unit, std::uint64_t offset, std::size_t length) const;
    void WriteUnit(const std::string& unit, std::uint64_t offset, std::span<const std::uint8_t> bytes);

    // For the machine's devices: one I/O control on a node.
    win::DWORD HandleIoControl(const Endpoint& endpoint, win::DWORD code, std::span<const std::uint8_t> input,
                               std::span<std::uint8_t> output, win::DWORD& bytesReturned);

private:
    // A state file as last seen: a save by any process replaces it.
    struct FileStamp {
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp StampOf(const std::string& path);

    // The process that first changes the state holds it until it ends;
    // false, with the reason, when another process holds it or saved a
    // change since this one read the state or the disks (which are then
    // read again).
    bool TakeState(std::string& reason);
    // A process that does not hold the state reads it and the disks'
    // contents again whenever another process has saved them.
    void FollowSavedState();
    bool ReloadSavedState();
    void ReloadSavedBlocks();
    // Saves the change a host command made to the state, the disks or both;
    // false, with the reason, when it cannot be kept (the command is refused
    // and undone, and nothing of it stays in the files).
    bool KeepChange(std::string& reason, bool stateChanged = true, bool blocksChanged = false);
    // Changes the root devices (the mutex is held) and keeps the change;
    // the change's own error, ERROR_IO_DEVICE when it cannot be kept.
    win::DWORD ChangeRootDevices(const std::function<win::DWORD(std::vector<win::RootDevice>&)>& change);
    // The same for any change of the machine's devices.
    win::DWORD ChangeDevices(const std::function<win::DWORD(MachineDescription&)>& change);
    // Saves what background work changed, when this process may.
    void Save(bool blocksChanged = false);
    // Write the state or the disks (this process holds the state); what a
    // refused change returns to is then what was written.
    bool WriteState(std::string& error);
    bool WriteBlocks(std::string& error);
    // Moves every controller's background work up to the clock; true when
    // the disks changed with it.
    bool AdvanceBackgroundWork();
    void Rebuild();
    void IndexEndpoints();
    // Build the device nodes or the registry again when a change made them
    // stale; the mutex is held.
    void RefreshDeviceNodes();
    void RefreshRegistry();

    mutable std::mutex mutex_;
    MachineState state_;
    std::string stateFile_;
    std::unordered_map<std::string, Endpoint> endpoints_;  // by upper-cased path
    std::vector<win::DeviceNode> nodes_;
    std::shared_ptr<const win::DeviceNodeSnapshot> snapshot_;  // of nodes_
    win::RegistryTree registry_;
    bool nodesStale_ = true;
    bool registryStale_ = true;
    bool progressUnsaved_ = false;
    // The description the saved state is read over, for reading it again;
    // set by Open.
    std::optional<MachineDescription> pristine_;
    // The machine as it was last saved or read: what a refused change
    // returns to.
    MachineDescription saved_;
    FileStamp stamp_;
    // The same for the disks' contents.
    BlockStore savedBlocks_;
    FileStamp blockStamp_;
    std::unique_ptr<StateLock> stateLock_;
    std::uint64_t progressSavedAt_ = 0;  // machine clock, file time
    std::vector<std::uint8_t> firmware_;
    CommandLog log_;
    FaultInjector faults_;
};

// The description of the default machine: $VW_MACHINE, else the one shipped
// with the simulator.
std::string DefaultMachinePath();

// Makes the simulated machine the default machine of the platform layer: the
// first use of the platform opens DefaultMachinePath() with the state of
// Platform::GetStateDirectory(). The simulated installer engine
// (PackageInstaller) is installed too, with its journal in that folder. When
// the machine cannot be opened the reason goes to standard error and
// LastOpenError(), and the platform has an empty machine.
void InstallAsDefaultMachine();
std::string LastOpenError();

// For a program's clean exit, while everything a save needs still lives:
// closes the default machine, which brings its background work up to the
// clock and saves it. The platform has an empty machine after.
void CloseDefaultMachine();

} // namespace Sim
