/*
 * Both visits start with ReadGroupSource, which checks the RAID level, finds the controller and
 * array above the logical drive, fetches the pair information and lists the array's data drives in
 * ascending order. The list functions then sort those drives into groups using a lookup that gives
 * each drive's word, and each resulting list becomes one child of the logical drive. They touch
 * neither devices nor commands, and they depend on the ascending order.
 */
#include "devicemodel/operations/discovery/DiscoverDriveGroups.h"

#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/AddChildToParent.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/DriveGroups.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/PairedDriveWords.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

using PairInfoBuffer = Common::copy_ptr<SysMod::MirrorDrivePairInfoTrait::Structure>;

// Mirror set numbers index an array of this size, so valid sets are 0 to 95.
constexpr std::size_t kMirrorSetQueues = 96;

// What both discoveries start from: the RAID level, the answer and the
// array's data drives. Empty when the logical drive gets no groups.
struct GroupSource {
    std::string raid;
    PairInfoBuffer answer;
    std::vector<std::uint16_t> dataDrives;
};

bool ReadGroupSource(Schema::LogicalDrive& logicalDrive, std::initializer_list<const char*> levels,
                     GroupSource& source)
{
    source.raid = logicalDrive.GetValueFor("ATTR_NAME_RAID");
    // The level is tested first, so other logical drives cost neither a tree search nor a command.
    if (std::find_if(levels.begin(), levels.end(), [&](const char* level) { return source.raid == level; }) ==
        levels.end())
        return false;
    const Core::DevicePtr self = logicalDrive.GetSharedThis();
    auto* controller = dynamic_cast<Schema::ArrayController*>(Core::FindOwningController(self).get());
    Core::DeviceFinder arrayFinder(self);
    arrayFinder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    auto* array = dynamic_cast<Schema::Array*>(arrayFinder.FindFirst(Core::DeviceFinder::Upward).get());
    if (controller == nullptr || array == nullptr || !controller->IsMirrorPairInfoSupported())
        return false;

    SysMod::SenseLogicalDriveCommand<SysMod::MirrorDrivePairInfoTrait> pairs(Schema::GetLogicalDriveNumber(logicalDrive));
    if (!pairs.SendWithRetry(&logicalDrive))
        return false;
    // The command ends with this function, so the answer is handed to `source`, where the visit
    // reads it later.
    source.answer = pairs.Data();
    const PhysicalDriveMap& data = array->GetDataDriveMap();
    // The length is in bytes, so 16 bytes cover drives 0 to 127. The second limit keeps each
    // number within the 16 bits it is stored in.
    for (std::uint64_t n = 0; n < data.GetLength() * 8 && n <= 0xFFFF; ++n) {
        if (data.IsSet(n))
            source.dataDrives.push_back(static_cast<std::uint16_t>(n));
    }
    return true;
}

Schema::DriveNumberList ToList(const std::vector<std::uint16_t>& drives)
{
    Schema::DriveNumberList list;
    for (std::uint16_t drive : drives)
        list.PushBack(drive);
    return list;
}

} // namespace

DriveLists TwoWayMirrorGroupLists(const std::vector<std::uint16_t>& drives, const PairedDriveWord& word)
{
    // There are always two lists, even when no drive has a partner, and the visit then adds two
    // groups without drives.
    DriveLists lists(2);
    for (std::uint16_t drive : drives) {
        const std::optional<std::uint16_t> partner = word(drive);
        // A drive already entered as a partner is skipped, or its pair would appear twice. With
        // pairs 1-2 and 3-4 the lists become 1, 3 and 2, 4; position n in both lists is the same
        // pair.
        if (!partner || std::find(lists[1].begin(), lists[1].end(), drive) != lists[1].end())
            continue;
        lists[0].push_back(drive);
        lists[1].push_back(*partner);
    }
    return lists;
}

DriveLists TripleMirrorGroupLists(const std::vector<std::uint16_t>& drives, const PairedDriveWord& word)
{
    std::deque<std::uint16_t> sets[kMirrorSetQueues];
    std::size_t count = 0;
    for (std::uint16_t drive : drives) {
        const std::optional<std::uint16_t> set = word(drive);
        if (!set)
            continue;
        // This check must come before the number is used as an index.
        if (*set >= kMirrorSetQueues)
            return {};
        sets[*set].push_back(drive);
        ++count;
    }
    if (count % 3 != 0)
        return {};
    DriveLists lists(3);
    // With count / 3 sets expected, sets 0 up to that number must each hold three drives. As the
    // total is exactly three times that, none can hold more and no higher set can hold any.
    for (std::size_t q = 0; q < count / 3; ++q) {
        if (sets[q].size() < 3)
            return {};
        // Drives 0, 2, 4 in set 0 and 1, 3, 5 in set 1 give group 2 the drives 0, 1, group 1 the
        // drives 2, 3 and group 0 the drives 4, 5.
        for (int group = 2; group >= 0; --group) {
            lists[group].push_back(sets[q].front());
            sets[q].pop_front();
        }
    }
    return lists;
}

std::map<std::uint8_t, std::vector<std::uint16_t>> ParityGroupLists(const std::vector<std::uint16_t>& drives,
                                                                  const PairedDriveWord& word, bool mirrorPairs)
{
    std::map<std::uint8_t, std::vector<std::uint16_t>> groups;
    if (!mirrorPairs) {
        for (std::uint16_t drive : drives) {
            // Only the low byte counts: a word of 0x0102 puts the drive in group 2.
            if (const std::optional<std::uint16_t> value = word(drive))
                groups[static_cast<std::uint8_t>(*value & 0xFF)].push_back(drive);
        }
        return groups;
    }
    std::vector<std::uint16_t> taken;
    std::uint8_t group = 0;
    for (std::uint16_t drive : drives) {
        if (std::find(taken.begin(), taken.end(), drive) != taken.end())
            continue;
        const std::optional<std::uint16_t> partner = word(drive);
        if (!partner)
            continue;
        // Numbers are given in order of discovery: pairs 0-3 and 1-2 become group 0 with drives 0,
        // 3 and group 1 with drives 1, 2. Drives 2 and 3 are then skipped as taken.
        groups[group++] = {drive, *partner};
        taken.push_back(*partner);
    }
    return groups;
}

Core::OperationReturn DiscoverMirrorGroup::visit(Schema::LogicalDrive& logicalDrive)
{
    Core::OperationReturn result;
    GroupSource source;
    if (!ReadGroupSource(logicalDrive,
                         {"ATTR_VALUE_RAID_1", "ATTR_VALUE_RAID_1KTW", "ATTR_VALUE_RAID_10", "ATTR_VALUE_RAID_10KTW"},
                         source))
        return result;
    const Schema::PairedDriveWords words(logicalDrive, source.answer);
    const PairedDriveWord word = [&words](std::uint16_t drive) { return words.Get(drive); };
    const bool tripleMirror = source.raid == "ATTR_VALUE_RAID_1KTW" || source.raid == "ATTR_VALUE_RAID_10KTW";
    const DriveLists lists = tripleMirror ? TripleMirrorGroupLists(source.dataDrives, word)
                                          : TwoWayMirrorGroupLists(source.dataDrives, word);
    // Incomplete triple mirror sets give no lists at all, so nothing is added.
    for (std::size_t group = 0; group < lists.size(); ++group) {
        AddChildToParent(*this, logicalDrive,
                         Core::DevicePtr(new Schema::MirrorGroup(static_cast<std::uint8_t>(group), ToList(lists[group]))));
    }
    return result;
}

Core::OperationReturn DiscoverParityGroup::visit(Schema::LogicalDrive& logicalDrive)
{
    Core::OperationReturn result;
    GroupSource source;
    if (!ReadGroupSource(logicalDrive,
                         {"ATTR_VALUE_RAID_50", "ATTR_VALUE_RAID_60", "ATTR_VALUE_RAID_10", "ATTR_VALUE_RAID_10KTW"},
                         source))
        return result;
    const Schema::PairedDriveWords words(logicalDrive, source.answer);
    const PairedDriveWord word = [&words](std::uint16_t drive) { return words.Get(drive); };
    // Only plain RAID 10 is grouped by pairs. For ATTR_VALUE_RAID_10KTW the word is the mirror
    // set, so the three drives of a set share one parity group.
    for (const auto& [group, drives] : ParityGroupLists(source.dataDrives, word, source.raid == "ATTR_VALUE_RAID_10"))
        AddChildToParent(*this, logicalDrive, Core::DevicePtr(new Schema::ParityGroup(group, ToList(drives))));
    return result;
}

} // namespace Operations
