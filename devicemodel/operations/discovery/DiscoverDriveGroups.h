#pragma once
// Creates the mirror groups and parity groups of a logical drive from the
// controller's MIRROR DRIVE PAIR INFO: for each data drive its partner (two-
// way mirrors), its mirror set (triple mirrors) or its parity group (RAID 50
// and 60). A RAID 1+0 logical drive gets both kinds, each mirror pair being
// one parity group.
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace Operations {

// The drive lists of the groups, from the logical drive's data drives in
// ascending order and the answer's word for each drive (none when the answer
// holds no word for it: that drive gets no group).
using PairedDriveWord = std::function<std::optional<std::uint16_t>(std::uint16_t drive)>;
using DriveLists = std::vector<std::vector<std::uint16_t>>;

// Two-way mirrors: group 0 the first drive of each pair, group 1 its partner.
DriveLists TwoWayMirrorGroupLists(const std::vector<std::uint16_t>& drives, const PairedDriveWord& word);
// Triple mirrors: the word is the drive's mirror set; each set gives its
// lowest drive to group 2 and its highest to group 0. Empty when the sets
// are not complete.
DriveLists TripleMirrorGroupLists(const std::vector<std::uint16_t>& drives, const PairedDriveWord& word);
// Parity groups by number: the word's low byte, or for RAID 1+0
// (mirrorPairs) one group per mirror pair, numbered by its lower drive.
std::map<std::uint8_t, std::vector<std::uint16_t>> ParityGroupLists(const std::vector<std::uint16_t>& drives,
                                                                  const PairedDriveWord& word, bool mirrorPairs);

extern const OperationRow kDiscoverMirrorGroup;
extern const OperationRow kDiscoverParityGroup;

class DiscoverMirrorGroup : public CatalogueOperation<kDiscoverMirrorGroup>, public Schema::VisitorLogicalDrive {
public:
    // Always a success: without the answer or a served RAID level the drive
    // simply gets no groups.
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
    using CatalogueOperation<kDiscoverMirrorGroup>::visit;
};

class DiscoverParityGroup : public CatalogueOperation<kDiscoverParityGroup>, public Schema::VisitorLogicalDrive {
public:
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
    using CatalogueOperation<kDiscoverParityGroup>::visit;
};

} // namespace Operations
