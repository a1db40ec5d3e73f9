#include "devicemodel/operations/discovery/DiscoverDriveGroups.h"

#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/discovery/AddChildToParent.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/DriveGroups.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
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

constexpr std::uint64_t kDirectPairedDriveWords = 256;
constexpr std::size_t kMirrorSetQueues = 96;

// Word n of the answer for drive n: from pwPairedDrive, or from the extended
// entries where the controller names them. A word the answer does not hold
// is missing, and its drive gets no group.
class PairedDriveWords {
public:
    PairedDriveWords(SysMod::BMICDevice& transport, const PairInfoBuffer& answer) : answer_(answer)
    {
        const std::uint64_t extendedOffset =
            Structures::ReadField("MIRROR_DRIVE_PAIR_INFO", "wOffsetToExtendedPairedDrive", answer.ByteSpan())
                .value_or(0);
        if (extendedOffset == 0)
            return;
        DriveMaps::PairedDrive entries(transport, answer);
        if (!entries.IsExtendedLayout())
            return;
        if (entries.LiesWithin(answer))
            extended_.emplace(entries);
        else
            outside_ = true;
    }

    std::optional<std::uint16_t> Get(std::uint64_t drive) const
    {
        if (outside_)
            return std::nullopt;
        if (extended_) {
            if (drive >= extended_->GetEntryCount())
                return std::nullopt;
            return ReadWord(extended_->GetWordItem(drive));
        }
        if (drive >= kDirectPairedDriveWords || drive * 2 + 2 > answer_.Size())
            return std::nullopt;
        return ReadWord(answer_.Bytes() + drive * 2);
    }

private:
    const PairInfoBuffer& answer_;
    std::optional<DriveMaps::PairedDrive> extended_;
    // The extended entries are named but lie beyond the answer.
    bool outside_ = false;
};

// What both discoveries start from: the RAID level, the answer and the
// array's data drives. Empty when the logical drive gets no groups.
struct GroupSource {
    std::string raid;
    PairInfoBuffer answer;
    std::vector<std::uint16_t> dataDrives;
    std::uint64_t driveBitCount = 0;
};

bool ReadGroupSource(Schema::LogicalDrive& logicalDrive, std::initializer_list<const char*> levels,
                     GroupSource& source)
{
    source.raid = logicalDrive.GetValueFor("ATTR_NAME_RAID");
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
    source.answer = pairs.Data();
    const PhysicalDriveMap& data = array->GetDataDriveMap();
    source.driveBitCount = data.GetLength() * 8;
    for (std::uint64_t n = 0; n < source.driveBitCount && n <= 0xFFFF; ++n) {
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

// Each mirror set gives its lowest drive to group 2, the middle one to
// group 1 and the highest to group 0. Incomplete sets give no groups at all.
bool BuildTripleMirrorGroups(const GroupSource& source, const PairedDriveWords& words,
                             std::vector<std::uint16_t> (&groups)[3])
{
    std::deque<std::uint16_t> sets[kMirrorSetQueues];
    std::size_t count = 0;
    for (std::uint16_t drive : source.dataDrives) {
        const std::optional<std::uint16_t> set = words.Get(drive);
        if (!set)
            continue;
        if (*set >= kMirrorSetQueues)
            return false;
        sets[*set].push_back(drive);
        ++count;
    }
    if (count % 3 != 0)
        return false;
    for (std::size_t q = 0; q < count / 3; ++q) {
        if (sets[q].size() < 3)
            return false;
        for (int group = 2; group >= 0; --group) {
            groups[group].push_back(sets[q].front());
            sets[q].pop_front();
        }
    }
    return true;
}

} // namespace

Core::OperationReturn DiscoverMirrorGroup::visit(Schema::LogicalDrive& logicalDrive)
{
    Core::OperationReturn result;
    GroupSource source;
    if (!ReadGroupSource(logicalDrive,
                         {"ATTR_VALUE_RAID_1", "ATTR_VALUE_RAID_1KTW", "ATTR_VALUE_RAID_10", "ATTR_VALUE_RAID_10KTW"},
                         source))
        return result;
    const PairedDriveWords words(logicalDrive, source.answer);

    if (source.raid == "ATTR_VALUE_RAID_1KTW" || source.raid == "ATTR_VALUE_RAID_10KTW") {
        std::vector<std::uint16_t> groups[3];
        if (!BuildTripleMirrorGroups(source, words, groups))
            return result;
        for (std::uint8_t group = 0; group < 3; ++group)
            AddChildToParent(*this, logicalDrive, Core::DevicePtr(new Schema::MirrorGroup(group, ToList(groups[group]))));
        return result;
    }

    // The first drive of every pair in group 0, its partner in group 1.
    std::vector<std::uint16_t> first;
    std::vector<std::uint16_t> second;
    for (std::uint16_t drive : source.dataDrives) {
        const std::optional<std::uint16_t> partner = words.Get(drive);
        if (!partner || std::find(second.begin(), second.end(), drive) != second.end())
            continue;
        first.push_back(drive);
        second.push_back(*partner);
    }
    AddChildToParent(*this, logicalDrive, Core::DevicePtr(new Schema::MirrorGroup(0, ToList(first))));
    AddChildToParent(*this, logicalDrive, Core::DevicePtr(new Schema::MirrorGroup(1, ToList(second))));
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
    const PairedDriveWords words(logicalDrive, source.answer);

    std::map<std::uint8_t, std::vector<std::uint16_t>> groups;
    if (source.raid == "ATTR_VALUE_RAID_10") {
        // Every mirror pair is one parity group, numbered by its lower drive.
        std::vector<bool> taken(source.driveBitCount, false);
        std::uint8_t group = 0;
        for (std::uint16_t drive : source.dataDrives) {
            if (taken[drive])
                continue;
            taken[drive] = true;
            const std::optional<std::uint16_t> partner = words.Get(drive);
            if (!partner)
                continue;
            groups[group++] = {drive, *partner};
            if (*partner < taken.size())
                taken[*partner] = true;
        }
    } else {
        for (std::uint16_t drive : source.dataDrives) {
            if (const std::optional<std::uint16_t> word = words.Get(drive))
                groups[static_cast<std::uint8_t>(*word & 0xFF)].push_back(drive);
        }
    }
    for (const auto& [group, drives] : groups)
        AddChildToParent(*this, logicalDrive, Core::DevicePtr(new Schema::ParityGroup(group, ToList(drives))));
    return result;
}

} // namespace Operations
