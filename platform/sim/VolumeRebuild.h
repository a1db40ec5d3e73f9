#pragma once
// Healing a logical drive: the host puts healthy drives in the places of
// its failed members. A degraded volume rebuilds onto them in the
// background (recovering, with the blocks still to rebuild); a failed one
// can only be written anew (0x51) and then starts empty. In manual rebuild
// mode a rebuild that would start waits, ready for recovery, until the host
// sends START REBUILD (0x13).
#include "platform/sim/MachineModel.h"

#include <cstdint>
#include <vector>

namespace Sim {

inline constexpr std::uint8_t kStatusFailed = 1;
inline constexpr std::uint8_t kStatusReadyForRecovery = 4;
inline constexpr std::uint8_t kStatusRecovering = 5;

enum class RebuildRequest {
    None, // the volume has no failed member: an ordinary change
    Refused, // a healthy member dropped, another drive count or layout, or a failed volume
    Rebuild,
};

// What a change (0x54) to `drives` means for a volume; layoutKept: size,
// offset, level, groups and strip stay as they are.
RebuildRequest ClassifyRebuild(const ArrayController& c, const LogicalDrive& ld,
                               const std::vector<std::uint16_t>& drives, bool layoutKept);
// The failed members leave the volume and the rebuild begins (BeginRecovery).
void StartRebuild(const ArrayController& c, LogicalDrive& ld, const std::vector<std::uint16_t>& drives,
                  const std::vector<std::uint16_t>& spares);

// Whether the controller's automatic rebuilds are off: bit 2 of
// dwMoreConfigFlags in its stored parameters (0x63 keeps them whole).
bool RebuildsAreManual(const ArrayController& c);
// The volume's rebuild runs from now on, or, in manual rebuild mode, waits
// ready for recovery.
void BeginRecovery(const ArrayController& c, LogicalDrive& ld);
// START REBUILD: every volume ready for recovery starts rebuilding; answers
// whether one did.
bool StartWaitingRebuilds(ArrayController& c);

// A failed volume written anew (0x51) is usable again, its contents zeroed.
void RecreateIfFailed(LogicalDrive& ld);

} // namespace Sim
