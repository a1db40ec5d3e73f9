#pragma once
// The common ground of mirroring, splitting and joining arrays and of the
// split-mirror backups: the controller support tests, the mirror pairs and
// groups that a split may keep, and the join-and-split requests (0x5E) built
// in a logical drive's own configuration.
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/structures/DriveMap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Operations {

// Action codes of bBreakUpFlags.
inline constexpr std::uint8_t kBreakUpSplit = 1;
inline constexpr std::uint8_t kBreakUpJoin = 2;
inline constexpr std::uint8_t kBreakUpRollback = 14;
// bBIOSDisableFlag: the volume is hidden from the host.
inline constexpr std::uint64_t kHiddenFromHostBit = 0x02;
// bLogicalDriveProperty: the volume is a split-mirror backup.
inline constexpr std::uint64_t kSplitMirrorBackupBit = 0x02;

// The owning controller supports and enables split mirrors (online too,
// unless the offline capability is on), or offline at least supports
// mirror pair information. The scripting split/join switch stands in for
// the offline capability only; it never makes up for missing controller
// support.
class FilterSplitMirrorSupported : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// Roll-back support, then FilterSplitMirrorSupported for the controller.
class FilterMirrorBackupAndRollbackSupported : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// The opening of the mirror, split and backup filters: a data array that is
// not caching, on a controller in good standing.
Core::FilterReturn ApplyDataArrayOpening(const Common::shared_ptr<Core::Device>& device);

// The unique identifier of the controller's physical drive of that number;
// empty when there is none.
std::string FindPhysicalDriveUniqueId(const Core::DevicePtr& controller, std::uint16_t number);

// One class per mirror pair of the array's data drives (lower drive first
// and default), when every logical drive's mirror pair answer pairs the
// drives alike; false (nothing added) otherwise.
bool BuildMirrorPairCapabilities(const PhysicalDriveMap& dataDrives, const Core::DeviceList& logicalDrives,
                                 const Core::DevicePtr& controller, Core::Capability& root);
// One class per mirror group of three drives (the first two default), when
// every logical drive puts each drive in the same group. A group number
// beyond the answer's 96, or a group that does not hold three drives, is a
// mismatch.
bool BuildTripleMirrorGroupCapabilities(const PhysicalDriveMap& dataDrives, const Core::DeviceList& logicalDrives,
                                        const Core::DevicePtr& controller, Core::Capability& root);

// The pair or group classes of the array, or a root that carries
// "…_MIRROR_DRIVE_PAIRS_DO_NOT_MATCH".
Common::shared_ptr<Core::Capability> BuildSplitPairTree(const Core::DevicePtr& array);

// Whether the named drives keep exactly one drive of each pair (two of
// each group) of the tree and name no other drive.
bool KeepsOneSideOfEachMirror(const Common::shared_ptr<Core::Capability>& pairTree, const std::vector<std::string>& ids);

// The array tests that joining and managing a backup share: status OK (or
// spares too small), saved volumes, each OK and RAID 0, or mirrored where
// the controller supports n-way mirroring. Runs while `answer` is
// available, except that an initializing array always gets its reason.
void CheckJoinableArray(const Core::DevicePtr& array, Core::FilterReturn& answer);

// The array's logical drives by data offset, ascending; empty for null.
std::vector<Core::DevicePtr> SortedLogicalDrives(const Core::DevicePtr& array);

bool IsRaidLevel(const Core::Device& volume, const char* level);
// RAID 1 or RAID 1+0.
bool IsTwoWayMirrorLevel(const Core::Device& volume);
bool IsNWayMirroringEnabled(const Core::DevicePtr& controller);

// Each drive's "ATTR_NAME_SIGNATURE_OTHER" is the other's signature.
bool SignaturesCrossMatch(const Core::Device& a, const Core::Device& b);

// Turns a sensed configuration into a split request keeping `kept`: the
// split-off volume takes `newNumber` and a fresh signature, hidden when
// asked; a triple mirror keeps a two-way mirror, a two-way mirror none.
void FillSplitRequest(const Core::DevicePtr& controller, Schema::LogicalDriveConfigBuffer& record,
                      std::uint16_t newNumber, bool hide, const DriveMap& kept);

// Turns a sensed configuration into a join request that merges volume
// `otherNumber` in: the joined drive set, mirrored (triple where n-way
// mirroring joins a mirrored volume), with the action code given.
void FillJoinRequest(const Core::DevicePtr& controller, Schema::LogicalDriveConfigBuffer& record,
                     std::uint16_t otherNumber, bool tripleMirror, const DriveMap& joined, std::uint8_t action);

// Reads or writes one LOGICAL_DRIVE_CONFIG field of a record.
std::uint64_t ConfigField(const Schema::LogicalDriveConfigBuffer& record, const char* field);
void SetConfigField(Schema::LogicalDriveConfigBuffer& record, const char* field, std::uint64_t value);

} // namespace Operations
