#pragma once
// The mirror pair answer (MIRROR_DRIVE_PAIR_INFO) read by drive number: word
// n belongs to drive n, in pwPairedDrive or, where the controller names
// them, in the extended entries. A two-way mirror's word is the partner
// drive, a triple mirror's the number of the drive's mirror group.
#include "common/CopyPtr.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/sysmod/ControllerCommandTraits.h"

#include <cstdint>
#include <optional>

namespace Interface::SysMod {
class BMICDevice;
}

namespace Schema {

using PairInfoBuffer = Common::copy_ptr<Interface::SysMod::MirrorDrivePairInfoTrait::Structure>;

class PairedDriveWords {
public:
    // Keeps a reference to `answer`, which must outlive the reader.
    PairedDriveWords(Interface::SysMod::BMICDevice& transport, const PairInfoBuffer& answer);

    // Missing for a word the answer does not hold, and for every drive when
    // the extended entries are named but lie beyond the answer.
    std::optional<std::uint16_t> Get(std::uint64_t drive) const;

private:
    const PairInfoBuffer& answer_;
    std::optional<DriveMaps::PairedDrive> extended_;
    bool outside_ = false;
};

} // namespace Schema
