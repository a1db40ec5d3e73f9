/*
 * Runs one simulated machine behind the win::Machine interface: it finds devices by path, passes
 * their I/O controls to a Request and keeps the outcome in a state file and a block store. The
 * truth is state_; the operating-system view, endpoints, device nodes and registry are derived
 * from it. saved_ and savedBlocks_ hold what was last read or saved, and refused changes go back
 * to them. Several processes may share the files: a file lock names the one that may write, and
 * file stamps tell the others when to read again. Public methods lock mutex_, the private helpers
 * expect it held.
 */
#include "platform/sim/SimulatedMachine.h"

#include "common/RefusalNote.h"
#include "common/RegularFile.h"
#include "common/TextConversion.h"

#include "platform/DeviceNodeSnapshot.h"
#include "platform/Directories.h"
#include "platform/SystemServices.h"
#include "platform/TextCompare.h"
#include "platform/WinErrors.h"
#include "platform/sim/DescriptionLoader.h"
#include "platform/sim/DriveErase.h"
#include "platform/sim/DriverDescription.h"
#include "platform/sim/MachineDevice.h"
#include "platform/sim/MachineView.h"
#include "platform/sim/PackageInstaller.h"
#include "platform/sim/PartitionTableBlocks.h"
#include "platform/sim/StateStore.h"
#include "platform/sim/TransformationProgress.h"
#include "platform/sim/VolatileKeys.h"

#include "common/Clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

#ifndef VW_SIM_DEFAULT_MACHINE
// Used when the build names no other file. The path is relative, so it depends on the directory
// the program is started in.
#define VW_SIM_DEFAULT_MACHINE "platform/sim/machines/default.json"
#endif

namespace Sim {

namespace {
// Background work saves its progress this often (machine time) while it
// runs, so that a process killed loses no more of it.
constexpr std::uint64_t kProgressSaveInterval = 5 * Common::kFileTimePerSecond;
} // namespace

// Expects a description and blocks that are already loaded. Without a state file there is no lock
// and no stamp, and changes live in memory only. The lock object is made here, but the lock is
// first taken by TakeState, so a program that only reads does not keep others from changing the
// machine.
SimulatedMachine::SimulatedMachine(MachineDescription description, std::string stateFile, BlockStore blocks)
    : stateFile_(std::move(stateFile))
{
    state_.machine = std::move(description);
    if (!stateFile_.empty()) {
        saved_ = state_.machine;
        stamp_ = StampOf(stateFile_);
        stateLock_ = std::make_unique<StateLock>(stateFile_);
        progressSavedAt_ = Common::GetClock().GetSystemTimeAsFileTime();
    }
    state_.blocks = std::move(blocks);
    log_.SetLimit(state_.machine.commandLogLimit);
    Rebuild();
    // Disks never written yet carry the partition tables the description gives them.
    if (state_.blocks.File().empty() || !std::filesystem::exists(state_.blocks.File())) {
        // Done before the copy to savedBlocks_, so that a refused write later goes back to disks
        // that still have their partition tables.
        WritePartitionTables(state_.os, state_.blocks);
    }
    savedBlocks_ = state_.blocks;
    if (!state_.blocks.File().empty())
        blockStamp_ = StampOf(state_.blocks.File());
    // Built once from the description; no method here replaces it, which is why GetFirmwareTable
    // reads it without the mutex.
    firmware_ = BuildLegacyFirmwareRegion(state_.machine);
    for (auto& [path, resource] : DriverFileVersions(state_.machine)) {
        SetVersionResource(path, std::move(resource));
    }
}

// Must follow a change to state_.machine that can alter disks, volumes or adapters; otherwise
// opens and the disk view go on showing the old machine.
void SimulatedMachine::Rebuild()
{
    state_.RebuildOsView();
    IndexEndpoints();
    // Commands change the state far more often than anyone enumerates the
    // device nodes or reads the registry (every step of a rebuild is a
    // change): those two are built again when next asked for.
    nodesStale_ = true;
    registryStale_ = true;
}

// Called with mutex_ held. The snapshot is a new object each time it is built, so a caller still
// holding the previous one keeps a consistent list.
void SimulatedMachine::RefreshDeviceNodes()
{
    if (!nodesStale_)
        return;
    nodes_ = BuildDeviceNodes(state_.machine, state_.os);
    snapshot_ = std::make_shared<const win::DeviceNodeSnapshot>(nodes_);
    nodesStale_ = false;
}

void SimulatedMachine::RefreshRegistry()
{
    if (!registryStale_)
        return;
    registry_ = BuildRegistry(state_.machine);
    registryStale_ = false;
}

SimulatedMachine::~SimulatedMachine()
{
    // A default machine not closed by its program (CloseDefaultMachine)
    // closes during the process's exit, when the structure tables the state
    // is written with may be gone already: what is not saved then is at most
    // the last few seconds of background work.
    try {
        // Saving can throw, and an exception leaving a destructor would end the process.
        SaveProgress();
    } catch (const std::exception&) {
    }
}

// Moves erases and transformations on to the present time. The return value tells about the disks'
// contents only; a change of state is left in progressUnsaved_ for the caller to look at.
bool SimulatedMachine::AdvanceBackgroundWork()
{
    bool stateChanged = false;
    bool blocksChanged = false;
    for (Adapter& adapter : state_.machine.adapters) {
        if (!adapter.controller)
            continue;
        // A step of an erase alters both the drive's contents and its state, so both must be
        // saved.
        if (AdvanceErases(adapter, state_.blocks))
            stateChanged = blocksChanged = true;
        switch (AdvanceTransformations(*adapter.controller)) {
        case TransformationChange::Status:
            stateChanged = true;
            break;
        // Mere progress needs no rebuild of the views, unlike a change of status; it is only noted
        // as not saved yet.
        case TransformationChange::Progress:
            progressUnsaved_ = true;
            break;
        case TransformationChange::None:
            break;
        }
    }
    if (stateChanged) {
        Rebuild();
        progressUnsaved_ = true;
    }
    return blocksChanged;
}

// Locks mutex_ itself, so it must not be called by a method that already holds it.
void SimulatedMachine::SaveProgress()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // First the saved state, then the work: in the other order a reload would throw away the steps
    // just made.
    FollowSavedState();
    // Work runs on while no command comes: what it made by now is saved too.
    const bool blocksChanged = AdvanceBackgroundWork();
    if (progressUnsaved_ || blocksChanged)
        Save(blocksChanged);
}

// Inode, size and modification time in nanoseconds together identify one saved version of a file.
// A file that cannot be examined gives an all-zero stamp, which ReloadSavedBlocks reads as
// "removed".
SimulatedMachine::FileStamp SimulatedMachine::StampOf(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {};
    return {static_cast<std::uint64_t>(status.st_ino), static_cast<std::uint64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

// Takes over what another process saved. The file is applied to a copy of the description as it
// was before any saved state, so nothing of this process's own state shines through.
bool SimulatedMachine::ReloadSavedState()
{
    // Taken before the file is read: if another save lands in between, the stamp is the older one
    // and the next comparison reads again. A file that could not be read is not tried again until
    // it changes.
    stamp_ = StampOf(stateFile_);
    if (!pristine_)
        return false;
    MachineDescription fresh = *pristine_;
    std::string error;
    if (LoadState(stateFile_, fresh, error) != StateLoad::Loaded) {
        std::fprintf(stderr, "volumewarden: the simulated machine's saved state was not read again: %s\n",
                     error.c_str());
        return false;
    }
    state_.machine = std::move(fresh);
    saved_ = state_.machine;
    progressUnsaved_ = false;
    Rebuild();
    return true;
}

void SimulatedMachine::ReloadSavedBlocks()
{
    const std::string& file = state_.blocks.File();
    blockStamp_ = StampOf(file);
    // A store removed meanwhile leaves the disks as they are read now.
    if (blockStamp_.inode == 0)
        return;
    // Loaded into a store of its own, so that a failed load leaves the present contents untouched.
    BlockStore fresh(file);
    std::string error;
    if (!fresh.Load(error)) {
        std::fprintf(stderr, "volumewarden: the simulated disks' saved contents were not read again: %s\n",
                     error.c_str());
        return;
    }
    savedBlocks_ = fresh;
    state_.blocks = std::move(fresh);
}

// Brings this process up to date before it works on the machine. A process that holds the lock
// skips this, since the others must get the lock before they save.
void SimulatedMachine::FollowSavedState()
{
    if (stateLock_ == nullptr || stateLock_->Held())
        return;
    if (StampOf(stateFile_) != stamp_)
        ReloadSavedState();
    if (!state_.blocks.File().empty() && StampOf(state_.blocks.File()) != blockStamp_)
        ReloadSavedBlocks();
}

// Makes this process the one that may write. Needs a state file, which the callers check first.
// False means the change at hand must not be saved, and the reason is worded for the user.
bool SimulatedMachine::TakeState(std::string& reason)
{
    if (stateLock_->Held())
        return true;
    pid_t holder = 0;
    std::string error;
    if (!stateLock_->Acquire(holder, error)) {
        if (!error.empty())
            reason = "the machine's state cannot be locked: " + error;
        else if (holder != 0)
            reason = "another process (id " + std::to_string(holder) + ") is changing this machine";
        else
            reason = "another process is changing this machine";
        return false;
    }
    // Saved by another process after this one last read them: the change
    // was made on a machine that is no longer the saved one.
    const bool stateMoved = StampOf(stateFile_) != stamp_;
    const bool blocksMoved = !state_.blocks.File().empty() && StampOf(state_.blocks.File()) != blockStamp_;
    if (stateMoved)
        ReloadSavedState();
    if (blocksMoved)
        ReloadSavedBlocks();
    // The lock was obtained but the files had moved on, so the change in memory rested on old data
    // and the reload has replaced it. The caller reports a failure; the lock is not given back
    // here, so a repeated command starts from the fresh state.
    if (stateMoved || blocksMoved) {
        reason = "another process changed this machine meanwhile";
        return false;
    }
    return true;
}

// Saves a change before it is reported as done. True means it is on disk, or that the machine has
// no state file. After false, memory may still hold the change: the caller must put saved_ and
// savedBlocks_ back.
bool SimulatedMachine::KeepChange(std::string& reason, bool stateChanged, bool blocksChanged)
{
    if (stateFile_.empty())
        return true;
    if (!TakeState(reason))
        return false;
    std::string error;
    // The disks first: a state that names a volume the disks do not hold
    // yet is never saved. Undone when the state then cannot be saved.
    std::optional<BlockStore> before;
    if (blocksChanged) {
        // The old contents are needed only when a state write follows that could fail after the
        // disks were written.
        if (stateChanged)
            before = savedBlocks_;
        if (!WriteBlocks(error)) {
            reason = "the machine's disks cannot be saved: " + error;
            return false;
        }
    }
    if (stateChanged && !WriteState(error)) {
        reason = "the machine's state cannot be saved: " + error;
        // The disks were already saved with the new contents, so the old ones are written over
        // them. state_.blocks is left alone here; the caller resets it from savedBlocks_.
        if (before) {
            std::string ignored;
            savedBlocks_ = std::move(*before);
            if (savedBlocks_.Save(ignored))
                blockStamp_ = StampOf(savedBlocks_.File());
        }
        return false;
    }
    return true;
}

// Expects the lock to be held. The timer starts again even when saving fails, so with a failing
// disk the periodic save of progress is tried once per interval and not at every command.
bool SimulatedMachine::WriteState(std::string& error)
{
    progressUnsaved_ = false;
    progressSavedAt_ = Common::GetClock().GetSystemTimeAsFileTime();
    if (!SaveState(stateFile_, state_.machine, error))
        return false;
    saved_ = state_.machine;
    stamp_ = StampOf(stateFile_);
    return true;
}

bool SimulatedMachine::WriteBlocks(std::string& error)
{
    if (!state_.blocks.Save(error))
        return false;
    // Copied only after a successful save, so savedBlocks_ keeps matching the file.
    savedBlocks_ = state_.blocks;
    blockStamp_ = StampOf(state_.blocks.File());
    return true;
}

// Loads in a fixed order: the description, then the saved state on top of it, then the disks. An
// empty state directory gives a machine that saves nothing. A saved state or block store that
// fails to load stops the opening; a missing state does not.
std::unique_ptr<SimulatedMachine> SimulatedMachine::Open(const std::string& descriptionText,
                                                         const std::string& stateDirectory, std::string& error)
{
    MachineDescription description;
    if (!LoadMachineDescription(descriptionText, description, error)) {
        error = "machine description: " + error;
        return nullptr;
    }
    std::string stateFile;
    BlockStore blocks;
    std::optional<MachineDescription> pristine;
    StateLoad load = StateLoad::Missing;
    if (!stateDirectory.empty()) {
        // Copied before LoadState changes the description; a later reload starts from this copy.
        pristine = description;
        stateFile = StateFilePath(stateDirectory, description.name);
        RemoveStaleTemporaries(stateFile);
        RemoveStaleTemporaries(BlockStorePath(stateDirectory, description.name));
        load = LoadState(stateFile, description, error);
        if (load == StateLoad::Failed) {
            return nullptr;
        }
        blocks = BlockStore(BlockStorePath(stateDirectory, description.name));
        if (!blocks.Load(error)) {
            return nullptr;
        }
    }
    // A machine without saved state is switched on now. A saved one goes on
    // as the last program left it: ending a program is no loss of power (a
    // power loss writes its own effects into the state, PowerLoss.h).
    if (load == StateLoad::Missing) {
        // Done before the machine is constructed, so that its copy of the saved state starts
        // without these keys too.
        LoseVolatileKeysAtPowerOn(description);
    }
    auto machine =
        std::make_unique<SimulatedMachine>(std::move(description), std::move(stateFile), std::move(blocks));
    // Without this copy ReloadSavedState gives up, so it has to be set before the machine is used.
    machine->pristine_ = std::move(pristine);
    return machine;
}

std::unique_ptr<SimulatedMachine> SimulatedMachine::OpenFile(const std::string& descriptionPath,
                                                             const std::string& stateDirectory, std::string& error)
{
    // A FIFO or a device named here would hold every program at start.
    std::string text;
    if (!Common::ReadRegularFile(descriptionPath, text)) {
        error = "machine description " + descriptionPath + " cannot be read: it is missing or not a regular file";
        return nullptr;
    }
    auto machine = Open(text, stateDirectory, error);
    // Puts the file's path into errors about the description itself: "machine description: bad
    // value" becomes "machine description m.json: bad value". The prefix has 21 characters, which
    // is what substr skips. Errors from the saved state or the disks lack the prefix and pass
    // unchanged.
    if (!machine && error.rfind("machine description: ", 0) == 0) {
        error = "machine description " + descriptionPath + ": " + error.substr(21);
    }
    return machine;
}

win::DWORD SimulatedMachine::OpenDevice(const std::string& path, win::DWORD, std::shared_ptr<win::Device>& device)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Paths are compared without regard to case by upper-casing both sides; the keys come from
    // IndexEndpoints.
    const auto found = endpoints_.find(Common::ToUpper(path));
    if (found == endpoints_.end()) {
        return win::ERROR_FILE_NOT_FOUND;
    }
    device = std::make_shared<MachineDevice>(*this, found->second);
    return win::ERROR_SUCCESS;
}

void SimulatedMachine::IndexEndpoints()
{
    // Every path that opens something, upper-cased: an open looks up its
    // path instead of walking the adapters, disks and volumes.
    endpoints_.clear();
    const auto& adapters = state_.machine.adapters;
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        Endpoint endpoint;
        endpoint.adapter = i;
        // emplace keeps the first entry, so if two adapters had the same path the lower index
        // would answer.
        endpoints_.emplace(Common::ToUpper(AdapterInterfacePath(adapters[i], i)), endpoint);
    }
    for (const OsDisk& disk : state_.os.disks) {
        Endpoint endpoint;
        endpoint.kind = Endpoint::Kind::Disk;
        endpoint.disk = disk.number;
        endpoints_.emplace(Common::ToUpper(disk.interfacePath), endpoint);
        // Written in capitals already, because lookups are made with the upper-cased path:
        // "\\.\PhysicalDrive0" finds this entry for disk 0.
        endpoints_.emplace("\\\\.\\PHYSICALDRIVE" + std::to_string(disk.number), endpoint);
    }
    for (const OsVolume& volume : state_.os.volumes) {
        Endpoint endpoint;
        endpoint.kind = Endpoint::Kind::Volume;
        endpoint.volume = volume.name;
        const std::string name = Common::ToUpper(volume.name);
        endpoints_.emplace(name, endpoint);
        // Volume names end in a backslash, but Windows programs open a volume without it; both
        // spellings lead to the same endpoint.
        endpoints_.emplace(name.substr(0, name.size() - 1), endpoint);
    }
}

std::vector<win::DeviceNode> SimulatedMachine::GetDeviceNodes()
{
    std::lock_guard<std::mutex> lock(mutex_);
    RefreshDeviceNodes();
    return nodes_;
}

// Shares one immutable list among callers, where GetDeviceNodes copies the nodes for each call.
std::shared_ptr<const win::DeviceNodeSnapshot> SimulatedMachine::GetDeviceNodeSnapshot()
{
    std::lock_guard<std::mutex> lock(mutex_);
    RefreshDeviceNodes();
    return snapshot_;
}

std::vector<win::Volume> SimulatedMachine::GetVolumes()
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<win::Volume> volumes;
    for (const auto& volume : state_.os.volumes) {
        volumes.push_back({volume.name, volume.mountPoints});
    }
    return volumes;
}

// Returns a copy, so the caller can walk it while commands go on changing the machine.
OsView SimulatedMachine::Os() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return state_.os;
}

std::vector<std::uint8_t> SimulatedMachine::ReadDisk(std::uint32_t disk, std::uint64_t offset, std::size_t length) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Starts as zeros, so an unknown disk number reads as zeros and not as an error.
    std::vector<std::uint8_t> bytes(length, 0);
    if (const OsDisk* found = state_.os.FindDisk(disk)) {
        state_.blocks.Read(found->identity.storeUnit, offset, bytes);
    }
    return bytes;
}

std::vector<std::uint8_t> SimulatedMachine::ReadUnit(const std::string& unit, std::uint64_t offset,
                                                     std::size_t length) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::uint8_t> bytes(length, 0);
    state_.blocks.Read(unit, offset, bytes);
    return bytes;
}

// Follows the saved files before writing; a reload afterwards would wipe out the new bytes. When
// the write cannot be kept, the store goes back to its last saved contents and the caller learns
// of it only through stderr.
void SimulatedMachine::WriteUnit(const std::string& unit, std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    FollowSavedState();
    state_.blocks.Write(unit, offset, bytes);
    std::string reason;
    if (!KeepChange(reason, false, true)) {
        std::fprintf(stderr, "volumewarden: the write to the simulated disk was not kept: %s\n", reason.c_str());
        state_.blocks = savedBlocks_;
    }
}

std::optional<win::RegistryKey> SimulatedMachine::GetRegistryKey(win::HKEY root, const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    RefreshRegistry();
    if (auto key = registry_.Find(root, path))
        return key;
    // Keys the machine does not describe are left to the base class.
    return win::Machine::GetRegistryKey(root, path);
}

// Only the legacy region at 0xE0000 exists; another provider or table gives an empty answer.
std::vector<std::uint8_t> SimulatedMachine::GetFirmwareTable(win::DWORD provider, win::DWORD tableId)
{
    if (provider == win::FIRMWARE_TABLE_PROVIDER_FIRM && tableId == 0xE0000) {
        return firmware_;
    }
    return {};
}

win::DWORD SimulatedMachine::ReadFirmwareVariable(const std::string& name, std::vector<std::uint8_t>& value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A machine without firmware variables answers as Windows does on legacy BIOS, which callers
    // can tell from a variable that is merely missing.
    if (!state_.machine.firmwareVariables)
        return win::ERROR_INVALID_FUNCTION;
    const auto found = state_.machine.firmwareVariables->find(name);
    if (found == state_.machine.firmwareVariables->end())
        return win::ERROR_ENVVAR_NOT_FOUND;
    value = found->second;
    return win::ERROR_SUCCESS;
}

win::DWORD SimulatedMachine::WriteFirmwareVariable(const std::string& name, std::span<const std::uint8_t> value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    FollowSavedState();
    if (!state_.machine.firmwareVariables)
        return win::ERROR_INVALID_FUNCTION;
    // An empty value deletes the variable, as in the Windows call. Deleting one that does not
    // exist succeeds too.
    if (value.empty())
        state_.machine.firmwareVariables->erase(name);
    else
        (*state_.machine.firmwareVariables)[name].assign(value.begin(), value.end());
    std::string reason;
    if (!KeepChange(reason)) {
        std::fprintf(stderr, "volumewarden: the firmware variable was not written: %s\n", reason.c_str());
        Common::NoteRefusal(reason);
        state_.machine = saved_;
        return win::ERROR_IO_DEVICE;
    }
    return win::ERROR_SUCCESS;
}

win::DWORD SimulatedMachine::ChangeRootDevices(
    const std::function<win::DWORD(std::vector<win::RootDevice>&)>& change)
{
    return ChangeDevices([&](MachineDescription& machine) { return change(machine.rootDevices); });
}

// The common path of the device changes: follow the saved state, apply, save, and go back to
// saved_ if saving fails. Called with mutex_ held. When the function passed in returns an error
// nothing is restored, so it must check before it changes anything.
win::DWORD SimulatedMachine::ChangeDevices(const std::function<win::DWORD(MachineDescription&)>& change)
{
    FollowSavedState();
    if (const win::DWORD error = change(state_.machine); error != win::ERROR_SUCCESS)
        return error;
    // Device changes show in the device nodes and the registry, so marking these two is enough and
    // the disks and endpoints are not rebuilt.
    nodesStale_ = true;
    registryStale_ = true;
    std::string reason;
    if (!KeepChange(reason)) {
        std::fprintf(stderr, "volumewarden: the device change was not kept: %s\n", reason.c_str());
        Common::NoteRefusal(reason);
        state_.machine = saved_;
        return win::ERROR_IO_DEVICE;
    }
    return win::ERROR_SUCCESS;
}

namespace {

// Instance ids are compared without regard to case. Returns end() when there is none.
std::vector<win::RootDevice>::iterator FindRootDevice(std::vector<win::RootDevice>& devices, const std::string& id)
{
    return std::find_if(devices.begin(), devices.end(), [&](const win::RootDevice& device) {
        return Common::ToUpper(device.instanceId) == Common::ToUpper(id);
    });
}

} // namespace

win::DWORD SimulatedMachine::RegisterRootDevice(const win::RootDevice& device)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return ChangeRootDevices([&](std::vector<win::RootDevice>& devices) {
        // Ids must stay unique, since the other methods act on the first match.
        if (FindRootDevice(devices, device.instanceId) != devices.end())
            return win::ERROR_DEVINST_ALREADY_EXISTS;
        devices.push_back(device);
        return win::ERROR_SUCCESS;
    });
}

win::DWORD SimulatedMachine::InstallRootDevice(const std::string& instanceId,
                                               const std::optional<win::InstalledDriver>& driver)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return ChangeRootDevices([&](std::vector<win::RootDevice>& devices) {
        const auto found = FindRootDevice(devices, instanceId);
        // The device must have been registered before; installing does not create it.
        if (found == devices.end())
            return win::ERROR_NO_SUCH_DEVINST;
        found->installed = true;
        found->driver = driver;
        return win::ERROR_SUCCESS;
    });
}

win::DWORD SimulatedMachine::RemoveRootDevice(const std::string& instanceId)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return ChangeRootDevices([&](std::vector<win::RootDevice>& devices) {
        const auto found = FindRootDevice(devices, instanceId);
        if (found == devices.end())
            return win::ERROR_NO_SUCH_DEVINST;
        devices.erase(found);
        return win::ERROR_SUCCESS;
    });
}

// Looks for the instance id among the adapters first, then among the root devices, where only an
// installed one can take a driver.
win::DWORD SimulatedMachine::UpdateDeviceDriver(const std::string& instanceId, const win::InstalledDriver& driver)
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<std::pair<std::string, win::VersionResource>> driverFile;
    const win::DWORD error = ChangeDevices([&](MachineDescription& machine) {
        for (std::size_t i = 0; i < machine.adapters.size(); ++i) {
            Adapter& adapter = machine.adapters[i];
            if (Common::ToUpper(AdapterInstanceId(adapter, i)) != Common::ToUpper(instanceId))
                continue;
            UpdateDriverInstallation(adapter, driver);
            // The driver file carries the new version too.
            driverFile = DriverFileVersion(machine.os.systemDirectory, adapter);
            return win::ERROR_SUCCESS;
        }
        const auto found = FindRootDevice(machine.rootDevices, instanceId);
        if (found == machine.rootDevices.end() || !found->installed)
            return win::ERROR_NO_SUCH_DEVINST;
        found->driver = driver;
        return win::ERROR_SUCCESS;
    });
    // The file's version is published only once the change has been kept, so a refused update
    // leaves the old version visible.
    if (error == win::ERROR_SUCCESS && driverFile)
        SetVersionResource(driverFile->first, std::move(driverFile->second));
    return error;
}

win::OsVersion SimulatedMachine::GetOsVersion()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return state_.machine.os;
}

std::optional<std::uint64_t> SimulatedMachine::GetDriveFreeBytes(const std::string& root)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the asked root is upper-cased, so the description's keys must be in capitals to be
    // found: "c:\" looks for "C:\".
    const auto found = state_.machine.driveFreeBytes.find(Common::ToUpper(root));
    if (found == state_.machine.driveFreeBytes.end()) {
        return std::nullopt;
    }
    return found->second;
}

// False stands for a WMI that cannot be reached or an unknown namespace. A class that is not
// simulated gives true with no objects, like a query without results.
bool SimulatedMachine::QueryWmi(const std::string& wmiNamespace, const std::string& className,
                                std::vector<win::WmiObject>& objects)
{
    std::lock_guard<std::mutex> lock(mutex_);
    objects.clear();
    if (!state_.machine.wmiAvailable || Common::ToUpper(wmiNamespace) != "ROOT\\CIMV2") {
        return false;
    }
    if (Common::ToUpper(className) == "WIN32_COMPUTERSYSTEM") {
        win::WmiObject system;
        system.properties["Model"] = state_.machine.computerModel;
        system.properties["Name"] = state_.machine.name;
        objects.push_back(std::move(system));
    }
    return true;
}

std::vector<win::KernelService> SimulatedMachine::GetKernelServices()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return KernelServices(state_.machine);
}

win::AdministratorsGroup SimulatedMachine::GetAdministratorsGroup()
{
    // The setting is copied under the lock and the lock released before the base class is asked,
    // so the mutex is not held during that call.
    std::optional<bool> administrator;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        administrator = state_.machine.administrator;
    }
    if (!administrator)
        return win::Machine::GetAdministratorsGroup();
    return *administrator ? win::AdministratorsGroup::Enabled : win::AdministratorsGroup::Absent;
}

std::string SimulatedMachine::GetComputerDnsName()
{
    std::optional<std::string> hostName;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        hostName = state_.machine.hostName;
    }
    return hostName ? *hostName : win::Machine::GetComputerDnsName();
}

MachineDescription SimulatedMachine::Snapshot() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return state_.machine;
}

// The function runs with mutex_ held, so it must not call back into methods of this machine that
// lock it; the mutex is not recursive.
void SimulatedMachine::Change(const std::function<void(MachineDescription&)>& change)
{
    std::lock_guard<std::mutex> lock(mutex_);
    change(state_.machine);
    Rebuild();
    Save();
}

// Gives an empty text for an unknown adapter id.
std::string SimulatedMachine::AdapterPath(const std::string& adapterId) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto& adapters = state_.machine.adapters;
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        if (adapters[i].id == adapterId) {
            return AdapterInterfacePath(adapters[i], i);
        }
    }
    return {};
}

// Runs one command under the lock, then settles what it left behind: a refused change is undone, a
// change not kept yet is saved, a kept one only needs the views rebuilt, and mere progress is
// saved from time to time. Waiting comes last, with the lock released.
win::DWORD SimulatedMachine::HandleIoControl(const Endpoint& endpoint, win::DWORD code,
                                             std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                                             win::DWORD& bytesReturned)
{
    std::unique_lock<std::mutex> lock(mutex_);
    FollowSavedState();
    Request request(state_, log_, faults_, endpoint);
    // Lets the request save a change while it is still running, so that the command can answer an
    // error when the change cannot be kept.
    request.SetChangeKeeper([this](bool stateChanged, bool blocksChanged, std::string& reason) {
        if (KeepChange(reason, stateChanged, blocksChanged))
            return true;
        std::fprintf(stderr, "volumewarden: the simulated controller refused a change: %s (%s)\n", reason.c_str(),
                     stateFile_.c_str());
        Common::NoteRefusal(reason);
        return false;
    });
    const win::DWORD result = request.Run(code, input, output, bytesReturned);
    if (request.ChangeRefused()) {
        // The controller answered an error: nothing of the change remains.
        state_.machine = saved_;
        // Machine and disks go back together; restoring one alone would leave a state that does
        // not fit the contents.
        state_.blocks = savedBlocks_;
        Rebuild();
    } else if ((request.StateChanged() || request.BlocksChanged()) && !request.ChangeKept()) {
        // Background work the command moved on (an erase, a volume's end).
        if (request.StateChanged())
            Rebuild();
        Save(request.BlocksChanged());
    } else if (request.StateChanged()) {
        Rebuild();
    } else if (request.ProgressMoved()) {
        // The blocks left follow from the time and change nothing the host
        // sees: written every few seconds of work, not on every command.
        progressUnsaved_ = true;
        // With a save at second 0, a command at second 3 only marks the progress, and one at
        // second 6 writes it.
        if (Common::GetClock().GetSystemTimeAsFileTime() - progressSavedAt_ >= kProgressSaveInterval)
            Save();
    }
    if (request.TimeoutMilliseconds() != 0) {
        // A device that never answers: the request waits out its time-out.
        lock.unlock();
        // Sleeping with the mutex held would stall commands to every other device of the machine.
        Sleep(request.TimeoutMilliseconds());
    }
    if (const std::shared_ptr<CommandHold> hold = request.Hold()) {
        // The machine goes on serving others while this caller waits.
        if (lock.owns_lock())
            lock.unlock();
        hold->Wait();
    }
    return result;
}

// Saves background work as well as it can. Unlike KeepChange it tells the caller nothing: a failed
// write goes to stderr and the work stays in memory.
void SimulatedMachine::Save(bool blocksChanged)
{
    if (stateFile_.empty()) {
        return;
    }
    std::string reason;
    // Another process holding the state computes the same work and saves
    // it itself; only the holder writes the disks' contents.
    if (!TakeState(reason))
        return;
    std::string error;
    // A failure to save the disks does not stop the state from being written.
    if (blocksChanged && !WriteBlocks(error)) {
        std::fprintf(stderr, "volumewarden: simulated disk contents not saved: %s\n", error.c_str());
    }
    if (!WriteState(error)) {
        // Background work goes on from memory; the loss is reported.
        std::fprintf(stderr, "volumewarden: simulated controller state not saved: %s\n", error.c_str());
    }
}

// An empty VW_MACHINE counts as not set.
std::string DefaultMachinePath()
{
    const char* chosen = std::getenv("VW_MACHINE");
    if (chosen != nullptr && *chosen != '\0') {
        return chosen;
    }
    return VW_SIM_DEFAULT_MACHINE;
}

namespace {
// Made on first use, so the mutex and the text below exist whenever the factory runs, whatever the
// order in which static objects are initialized.
std::mutex& OpenErrorMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::string& OpenError()
{
    static std::string error;
    return error;
}
} // namespace

// Registers the package installer and a factory; the machine itself is opened when the factory is
// called, and its description path and state directory are looked up at that moment.
void InstallAsDefaultMachine()
{
    win::SetInstallerEngine(
        std::make_unique<PackageInstaller>(PackageInstaller::DefaultJournalPath(), PackageInstaller::DefaultStatePath()));
    win::SetDefaultMachineFactory([]() -> std::unique_ptr<win::Machine> {
        std::string error;
        auto machine = SimulatedMachine::OpenFile(DefaultMachinePath(), Platform::GetStateDirectory(), error);
        {
            std::lock_guard<std::mutex> lock(OpenErrorMutex());
            // Kept for LastOpenError. Each opening replaces the previous text, under a mutex
            // because it may be read from another thread.
            OpenError() = error;
        }
        if (!machine) {
            std::fprintf(stderr, "volumewarden: the simulated machine did not start: %s\n", error.c_str());
            // Callers get a machine in any case: when opening fails it is an empty one, and
            // LastOpenError tells why.
            return std::make_unique<win::EmptyMachine>();
        }
        // Comes after construction, which sets the driver files' versions from the description.
        PackageInstaller::RestoreInstalledVersions(*machine, PackageInstaller::DefaultStatePath());
        return machine;
    });
}

std::string LastOpenError()
{
    std::lock_guard<std::mutex> lock(OpenErrorMutex());
    return OpenError();
}

void CloseDefaultMachine()
{
    // Without a factory the machine is not opened again by a late caller.
    win::SetDefaultMachineFactory(nullptr);
}

} // namespace Sim
