#pragma once
// Healing a logical drive. A member lost at run time is taken over by a free
// spare of the volume, or the host puts healthy drives in the places of its
// failed members; either way the drives being rebuilt form the volume's
// replacement drive map and are rebuilt one after the other (recovering,
// with the blocks still to rebuild on the one in hand). A rebuild that would
// start while the volume transforms or is erased waits for that work to
// end. A failed volume can only be written anew (0x51) and then starts
// empty. In manual rebuild mode a rebuild that would start waits, ready for
// recovery, until the host sends START REBUILD (0x13).
#include "platform/sim/MachineModel.h"

#include <cstdint>
#include <vector>

namespace Sim {

inline constexpr std::uint8_t kStatusFailed = 1;
inline constexpr std::uint8_t kStatusInterimRecovery = 3; // degraded, no rebuild running
inline constexpr std::uint8_t kStatusReadyForRecovery = 4;
inline constexpr std::uint8_t kStatusRecovering = 5;

enum class RebuildRequest {
    None, // the volume has no failed member: an ordinary change
    Refused, // a healthy member dropped, another drive count or layout, a failed or transforming volume
    Rebuild,
};

// What a change (0x54) to `drives` means for a volume; layoutKept: size,
// offset, level, groups and strip stay as they are.
RebuildRequest ClassifyRebuild(const ArrayController& c, const LogicalDrive& ld,
                               const std::vector<std::uint16_t>& drives, bool layoutKept);
// The failed members leave the volume and the drives put in their places
// join its rebuild.
void StartRebuild(const ArrayController& c, LogicalDrive& ld, const std::vector<std::uint16_t>& drives,
                  const std::vector<std::uint16_t>& spares);

// Whether the controller's automatic rebuilds are off: bit 2 of
// dwMoreConfigFlags in its stored parameters (0x63 keeps them whole).
bool RebuildsAreManual(const ArrayController& c);
// `drive` joins the volume's rebuild: counted in the replacement map, and
// the rebuild starts when the volume is idle or degraded. A rebuild already
// running goes on with the drive in hand.
void RebuildOnto(const ArrayController& c, LogicalDrive& ld, std::uint16_t drive);
// START REBUILD: every volume ready for recovery starts rebuilding; answers
// whether one did.
bool StartWaitingRebuilds(ArrayController& c);
// Moves a running rebuild on by up to `budget` blocks, drive after drive;
// answers the blocks used. The last drive done, the volume takes the state
// its members give.
std::uint64_t AdvanceRebuild(const ArrayController& c, LogicalDrive& ld, std::uint64_t budget);

// Whether a transformation or an erase owns the volume's status: a rebuild
// waits for it.
bool BusyWithOtherWork(const LogicalDrive& ld);
// Whether the volume transforms or waits to: its data not yet moved is read
// from the layout it leaves (FormerLayout).
bool Transforming(const LogicalDrive& ld);
// The members whose data the volume cannot read from them now: failed and
// not taken over, or taken over by a drive not yet rebuilt.
std::vector<std::uint16_t> LostMembers(const ArrayController& c, const LogicalDrive& ld);
// The failed drives the volume still reads, for its failure map: its
// members and, while it transforms, the drives of the layout it leaves.
std::vector<std::uint16_t> FailedDrivesRead(const ArrayController& c, const LogicalDrive& ld);
// The status the controller answers. A transformation owns the status the
// volume keeps, but while its lost drives (of either layout) leave it
// degraded it answers interim recovery: the lost redundancy goes before the
// progress, which a host reads only with the transforming status. The work
// goes on meanwhile, its blocks left still answered, and its end settles the
// volume as its members give.
std::uint8_t AnsweredStatus(const ArrayController& c, const LogicalDrive& ld);
// Whether the volume's data is lost: its members lost past what its level
// bears, or, while it transforms, the drives of the layout it leaves lost
// past what that layout bears. A drive that layout alone uses counts as
// long as data remains to be moved from it.
bool DataLost(const ArrayController& c, const LogicalDrive& ld);
// The state the members give once the work owning the status has ended:
// OK when every member is whole, failed when the data is lost (DataLost; a
// transformation in hand then ends, leaving the new layout, and so does a
// rekey or an encryption conversion), else a rebuild onto the drives
// waiting for one, or degraded.
void SettleVolumeState(const ArrayController& c, LogicalDrive& ld);

// A volume described, or saved by an earlier build, as rebuilding without
// the drives it rebuilds: the working spares standing in for its members.
void NameRebuildDrives(const ArrayController& c, LogicalDrive& ld);

// A failed volume written anew (0x51) is usable again, its contents zeroed.
void RecreateIfFailed(LogicalDrive& ld);

} // namespace Sim
