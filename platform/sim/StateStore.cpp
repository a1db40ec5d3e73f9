/*
 * Saves what can change on a simulated machine as a JSON document and lays it over the machine's
 * description at the next start. SaveState collects the parts and passes the text to
 * WriteFileAtomically; LoadState reads them into a copy of the machine, which replaces the
 * original only when everything was accepted. The machine given to LoadState has to be filled from
 * its description already, because saved entries are matched to its adapters and devices by id. A
 * writer set for tests is asked before the disk is touched, and a mutex guards it.
 */
#include "platform/sim/StateStore.h"

#include "common/FileReplacement.h"
#include "common/RegularFile.h"
#include "platform/sim/ControllerDescription.h"
#include "platform/sim/ControllerFirmware.h"
#include "platform/sim/DescriptionLoader.h"
#include "platform/sim/DriverDescription.h"
#include "platform/sim/EnclosureFirmware.h"
#include "platform/sim/HostDescription.h"
#include "platform/sim/JsonFields.h"
#include "platform/sim/RootDevices.h"

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Sim {

namespace {

// LoadState refuses a document whose format or version differs from these, so changing either one
// makes the states saved so far unusable.
constexpr const char* kFormat = "volumewarden-simulated-controllers";
constexpr int kVersion = 1;

std::mutex& WriterMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Use this only with WriterMutex held. While it is empty, files go straight to disk.
StateWriter& Writer()
{
    static StateWriter writer;
    return writer;
}

// What the host can change on the devices of host bus adapters and NVMe
// adapters: firmware revisions, and an enclosure processor's modes.
nlohmann::json WriteDeviceStates(const MachineDescription& machine)
{
    nlohmann::json devices = nlohmann::json::object();
    for (const auto& adapter : machine.adapters) {
        nlohmann::json states = nlohmann::json::object();
        if (adapter.hba) {
            for (const auto& drive : adapter.hba->drives) {
                // Drives, tapes and enclosures share one object with their ids as keys, so an id
                // has to be unique across all three within an adapter; a second use would
                // overwrite the first.
                states[drive.id] = {{"firmware", drive.firmware}};
            }
            for (const auto& tape : adapter.hba->tapes) {
                states[tape.id] = {{"firmware", tape.firmware}, {"cdromMode", tape.cdromMode}};
            }
            for (const auto& e : adapter.hba->enclosures) {
                states[e.id] = {{"configurationMode", e.configurationMode},
                                {"zoning", e.zoning},
                                {"sasAddress", Json::HexDigits(e.sasAddress, 16)}};
                // This adds to the enclosure's object and so has to follow the assignment above,
                // which replaces the whole object.
                WriteFirmwareStore(e.firmware, e.firmwareStore, states[e.id]);
            }
        } else if (adapter.nvme) {
            // An NVMe adapter has a single entry under a fixed key, and ReadDeviceStates looks for
            // the same word.
            states["nvme"] = {{"firmware", adapter.nvme->firmware}};
        } else {
            // Adapters of other kinds get no entry here; SaveState writes array controllers in a
            // section of their own.
            continue;
        }
        devices[adapter.id] = states;
    }
    return devices;
}

// Changes only what the document mentions: a member that is absent keeps the value from the
// description. An adapter or device the machine does not have is an error, not something to skip.
void ReadDeviceStates(const nlohmann::json& devices, MachineDescription& machine)
{
    if (!devices.is_object()) {
        Json::Fail("devices", "expected an object");
    }
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        const std::string ap = "devices." + it.key();
        Adapter* adapter = nullptr;
        for (auto& a : machine.adapters) {
            if (a.id == it.key() && (a.hba || a.nvme)) {
                adapter = &a;
            }
        }
        // The code below uses `adapter` without another check and so relies on Json::Fail leaving
        // by an exception, which LoadState catches.
        if (adapter == nullptr || !it.value().is_object()) {
            Json::Fail(ap, "the machine has no host bus adapter or NVMe adapter of that id");
        }
        for (auto d = it.value().begin(); d != it.value().end(); ++d) {
            const std::string dp = ap + "." + d.key();
            const nlohmann::json& s = d.value();
            // One list of members serves every kind of device, so a member that belongs to another
            // kind, such as zoning on a drive, is accepted and has no effect.
            Json::ExpectObject(s, dp,
                               {"firmware", "configurationMode", "zoning", "cdromMode", "stagedFirmware", "sasAddress"});
            bool found = false;
            // Each matching device goes through this, so it also marks the id as known. Without a
            // saved revision the current one stays.
            auto firmware = [&](std::string& revision) {
                revision = Json::GetString(s, dp, "firmware", revision);
                found = true;
            };
            if (adapter->nvme && d.key() == "nvme") {
                firmware(adapter->nvme->firmware);
            } else if (adapter->hba) {
                for (auto& drive : adapter->hba->drives) {
                    if (drive.id == d.key()) {
                        firmware(drive.firmware);
                    }
                }
                for (auto& tape : adapter->hba->tapes) {
                    if (tape.id == d.key()) {
                        firmware(tape.firmware);
                        // Only a tape with obdr can be in this mode; for another one a saved true
                        // ends up as false.
                        tape.cdromMode = tape.obdr && Json::GetBool(s, dp, "cdromMode", tape.cdromMode);
                    }
                }
                for (auto& e : adapter->hba->enclosures) {
                    if (e.id == d.key()) {
                        firmware(e.firmware);
                        e.sasAddress = Json::FindHex(s, dp, "sasAddress", 16).value_or(e.sasAddress);
                        PowerOnEnclosure(s, dp, e);
                        // The range of 0 to 255 makes the cast to eight bits lossless.
                        e.configurationMode = static_cast<std::uint8_t>(
                            Json::GetUInt(s, dp, "configurationMode", 0, 255, e.configurationMode));
                        // The processor restarted with the machine: the
                        // stored mode is in force.
                        e.currentConfigurationMode.reset();
                        e.zoning = Json::GetBool(s, dp, "zoning", e.zoning);
                    }
                }
            }
            if (!found) {
                Json::Fail(dp, "the adapter has no device of that id");
            }
        }
    }
}

// The drivers setup updated since the description: one member per
// adapter id.
void ReadUpdatedDrivers(const nlohmann::json& drivers, MachineDescription& machine)
{
    if (!drivers.is_object())
        Json::Fail("drivers", "expected an object");
    for (auto it = drivers.begin(); it != drivers.end(); ++it) {
        const std::string path = "drivers." + it.key();
        // The id alone decides, since a driver can belong to any kind of adapter, while
        // ReadDeviceStates accepts only host bus and NVMe adapters.
        auto adapter = std::find_if(machine.adapters.begin(), machine.adapters.end(),
                                    [&](const Adapter& a) { return a.id == it.key(); });
        if (adapter == machine.adapters.end())
            Json::Fail(path, "the machine has no adapter of that id");
        ReadUpdatedDriver(it.value(), path, *adapter);
    }
}

} // namespace

std::string StateFilePath(const std::string& stateDirectory, const std::string& machineName)
{
    // The directory "states" and the machine "lab" give states/sim-lab.state.json.
    return (std::filesystem::path(stateDirectory) / ("sim-" + machineName + ".state.json")).string();
}

// Missing means there is no file, which is no error and leaves `error` alone. Failed sets `error`
// and leaves the machine as it was. Only Loaded changes the machine.
StateLoad LoadState(const std::string& path, MachineDescription& machine, std::string& error)
{
    const std::string hint = "; remove it to start the machine from its description";
    // Neither a link nor a FIFO in its place: the one would be replaced by
    // the next save, the other would hold every program at start.
    std::string text;
    if (!Common::ReadRegularFile(path, text, false)) {
        if (errno == ENOENT) {
            return StateLoad::Missing;
        }
        error = "state file " + path + " " + Common::RegularFileProblem(errno) + hint;
        return StateLoad::Failed;
    }
    try {
        nlohmann::json document;
        try {
            document = nlohmann::json::parse(text);
        } catch (const nlohmann::json::parse_error& e) {
            // Rethrown with a plainer text; the outer handler then adds the path and the hint, as
            // for every other failure.
            throw DescriptionError(std::string("not a JSON document: ") + e.what());
        }
        Json::ExpectObject(document, "", {"format", "version", "machine", "controllers", "devices", "firmwareVariables",
                                             "rootDevices", "drivers"});
        if (Json::GetString(document, "", "format", "") != kFormat) {
            Json::Fail("format", "not a state file of the simulated machine");
        }
        // A missing version reads as 0, which is not the expected 1, so it is refused like a wrong
        // one.
        if (Json::GetUInt(document, "", "version", 0, 1000, 0) != kVersion) {
            Json::Fail("version", "unknown version");
        }
        if (Json::GetString(document, "", "machine", "") != machine.name) {
            Json::Fail("machine", "saved for another machine than \"" + machine.name + "\"");
        }
        if (!document.contains("controllers") || !document.at("controllers").is_object()) {
            Json::Fail("controllers", "expected an object");
        }
        // Read everything first: a state that fails half-way changes nothing.
        MachineDescription updated = machine;
        const auto& saved = document.at("controllers");
        for (auto it = saved.begin(); it != saved.end(); ++it) {
            bool found = false;
            for (std::size_t i = 0; i < updated.adapters.size(); ++i) {
                Adapter& adapter = updated.adapters[i];
                if (adapter.id == it.key() && adapter.controller) {
                    // The saved controller replaces the described one as a whole, so its firmware
                    // can boot only after this. A controller the document does not mention stays
                    // as described.
                    adapter.controller = ReadControllerDescription(it.value(), "controllers." + it.key(), adapter, i);
                    BootControllerFirmware(adapter);  // power-on
                    found = true;
                }
            }
            if (!found) {
                Json::Fail("controllers." + it.key(), "the machine has no array controller of that id");
            }
        }
        // The sections from here on are optional, and one that is absent leaves the machine's own
        // values in place.
        if (Json::Has(document, "devices")) {
            ReadDeviceStates(document.at("devices"), updated);
        }
        if (Json::Has(document, "firmwareVariables")) {
            // Variables are accepted only where the description already gives the firmware some; a
            // state cannot add them to a machine without any.
            if (!updated.firmwareVariables)
                Json::Fail("firmwareVariables", "the machine's firmware keeps no variables");
            updated.firmwareVariables = ReadFirmwareVariables(document, "");
        }
        if (Json::Has(document, "rootDevices")) {
            updated.rootDevices = ReadRootDevices(document.at("rootDevices"), "rootDevices");
        }
        if (Json::Has(document, "drivers")) {
            ReadUpdatedDrivers(document.at("drivers"), updated);
        }
        machine = std::move(updated);
    } catch (const std::exception& failure) {
        error = "state file " + path + " is not usable: " + failure.what() + hint;
        return StateLoad::Failed;
    }
    return StateLoad::Loaded;
}

bool SaveState(const std::string& path, const MachineDescription& machine, std::string& error)
{
    nlohmann::json document = {{"format", kFormat}, {"version", kVersion}, {"machine", machine.name}};
    // Set even when no adapter has a controller, because LoadState refuses a document without this
    // object.
    document["controllers"] = nlohmann::json::object();
    for (const auto& adapter : machine.adapters) {
        if (adapter.controller) {
            document["controllers"][adapter.id] = WriteControllerDescription(*adapter.controller);
        }
    }
    document["devices"] = WriteDeviceStates(machine);
    if (machine.firmwareVariables)
        document["firmwareVariables"] = WriteFirmwareVariables(*machine.firmwareVariables);
    if (!machine.rootDevices.empty())
        document["rootDevices"] = WriteRootDevices(machine.rootDevices);
    nlohmann::json drivers = nlohmann::json::object();
    for (const auto& adapter : machine.adapters) {
        // Only drivers that were updated are saved; the rest come from the description again at
        // the next load.
        if (adapter.installation.updated)
            drivers[adapter.id] = WriteUpdatedDriver(adapter);
    }
    if (!drivers.empty())
        document["drivers"] = std::move(drivers);
    std::string text;
    try {
        text = document.dump(2) + "\n";
    } catch (const std::exception& failure) {
        // A text that is not UTF-8 cannot be saved; the last good state stays.
        error = "state not written: " + std::string(failure.what());
        return false;
    }
    return WriteFileAtomically(path, text, error);
}

// An empty writer brings back writing to disk.
void SetStateWriterForTests(StateWriter writer)
{
    std::lock_guard<std::mutex> guard(WriterMutex());
    Writer() = std::move(writer);
}

// Cleans up after writers that ended before their rename. For sim-lab.state.json, a file ending in
// ".tmp.4711.a1B2c3" leaves "4711.a1B2c3" behind the prefix. The dot and what follows make 7
// characters, so they are cut off and process 4711 is looked up.
void RemoveStaleTemporaries(const std::string& path)
{
    const std::filesystem::path target(path);
    const std::string prefix = target.filename().string() + ".tmp.";
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::error_code ec;
    std::vector<std::filesystem::path> stale;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // "<pid>.<six characters>", or "<pid>" as older versions named them.
        std::string digits = name.substr(prefix.size());
        if (const std::size_t dot = digits.find('.'); dot != std::string::npos && digits.size() - dot == 7)
            digits.resize(dot);
        // Nine digits at most keep the number within a 32-bit pid_t: 999999999 still fits.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t writer = static_cast<pid_t>(std::stol(digits));
        // A writer that still runs may be about to rename its file.
        const bool gone = ::kill(writer, 0) != 0 && errno == ESRCH;
        // Signal 0 sends nothing and only tests whether the process exists. Only ESRCH counts as
        // gone: a refusal for lack of permission means that the process is running. This process's
        // own files are left alone too.
        if (writer == ::getpid() || !gone)
            continue;
        stale.push_back(entry.path());
    }
    // Removal waits until the listing is finished, so the folder does not change under the
    // iterator. A file that cannot be removed is passed over.
    for (const auto& file : stale)
        std::filesystem::remove(file, ec);
}

bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error)
{
    {
        // The lock is held while the writer runs, so a writer that calls this function or
        // SetStateWriterForTests would block itself. The inner scope releases it before the disk
        // work starts.
        std::lock_guard<std::mutex> guard(WriterMutex());
        if (Writer()) {
            // A writer that returns no value declines the file, which then goes to disk as usual.
            if (const std::optional<bool> written = Writer()(path, content, error))
                return *written;
        }
    }
    const std::filesystem::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) {
        // A folder that already exists is no error here.
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) {
            error = "cannot create " + target.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    // The state holds password digests and the disks what the host wrote:
    // only the owner reads them, whatever the umask, and a name planted where
    // the temporary file goes is never written through.
    Common::FileReplacement file(path);
    if (!file.IsOpen()) {
        error = "cannot create a temporary file beside " + path + ": " + std::strerror(errno);
        return false;
    }
    // Replace is not reached after a failed Write, so a partly written text never takes the place
    // of the last good file.
    if (!file.Write(content) || !file.Replace(0600, true)) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace Sim
