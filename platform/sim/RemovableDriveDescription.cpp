/*
 * Turns the description's list of removable drives into the drives the simulated machine reports.
 * Each entry is checked for its letter, which neither a mounted partition nor an earlier entry may
 * have, and missing settings get defaults. The disks must be read before, because their mount
 * points are compared.
 */
#include "platform/sim/RemovableDriveDescription.h"

#include "platform/sim/SimulatedMachine.h"

#include <mutex>
#include <set>

namespace Sim {

namespace {

using Json::Fail;
using Json::Index;
using Json::Join;
using nlohmann::json;

// Eight GiB, counted in KiB.
constexpr std::uint64_t kDefaultCapacityKiB = 8ull * 1024 * 1024;

std::set<char> MountedLetters(const MachineDescription& machine)
{
    std::set<char> letters;
    for (const DiskDescription& disk : machine.disks) {
        for (const PartitionDescription& partition : disk.partitions) {
            for (const std::string& mount : partition.mountPoints) {
                // Three characters are a drive root such as "C:\"; a longer path mounts a folder
                // and takes no letter.
                if (mount.size() == 3)
                    letters.insert(mount[0]);
            }
        }
    }
    return letters;
}

} // namespace

std::vector<win::RemovableDrive> ReadRemovableDrives(const json& document, const MachineDescription& machine)
{
    const std::set<char> mounted = MountedLetters(machine);
    std::set<char> taken;
    std::vector<win::RemovableDrive> drives;
    const json& list = Json::GetArray(document, "", "removableDrives");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string p = Index("removableDrives", i);
        Json::ExpectObject(list[i], p, {"letter", "label", "medium", "readOnly", "capacityKiB", "folder"});
        const std::string letter = Json::RequireString(list[i], p, "letter");
        if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z')
            Fail(Join(p, "letter"), "expected one upper-case letter");
        // The insert both tests and records the letter, so a second entry with it fails here.
        if (mounted.contains(letter[0]) || !taken.insert(letter[0]).second)
            Fail(Join(p, "letter"), "drive " + letter + ": is already in use");
        win::RemovableDrive drive;
        drive.letter = letter[0];
        drive.label = Json::GetString(list[i], p, "label", "");
        drive.hasMedium = Json::GetBool(list[i], p, "medium", true);
        drive.readOnly = Json::GetBool(list[i], p, "readOnly", false);
        // The largest capacity, 2^40 KiB, becomes 2^50 bytes and fits in 64 bits.
        drive.capacityBytes =
            Json::GetUInt(list[i], p, "capacityKiB", 0, 1ull << 40, kDefaultCapacityKiB) * 1024;
        drive.folder = Json::GetString(list[i], p, "folder", "");
        drives.push_back(std::move(drive));
    }
    return drives;
}

std::vector<win::RemovableDrive> SimulatedMachine::GetRemovableDrives()
{
    // The list is copied while the lock is held, so the caller's copy is unaffected by later
    // changes to the state.
    std::lock_guard<std::mutex> lock(mutex_);
    return state_.machine.removableDrives;
}

} // namespace Sim
