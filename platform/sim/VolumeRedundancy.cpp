/*
 * Judges from drive numbers alone whether the drives a volume has lost take its data with them;
 * nothing here changes the volume. LosesData takes the level name from DecodeRaidLevel and tries
 * mirror sets first, then parity groups, and last one count over all members. FormerLayout builds
 * a cut-down LogicalDrive that LosesData can take too, so the layout a transformation leaves is
 * judged by the same rules as the current one.
 */
#include "platform/sim/VolumeRedundancy.h"

#include <algorithm>
#include <cstddef>

namespace Sim {

namespace {

std::size_t CountLost(const std::vector<std::uint16_t>& drives, const std::vector<std::uint16_t>& lost)
{
    return static_cast<std::size_t>(std::count_if(drives.begin(), drives.end(), [&](std::uint16_t drive) {
        return std::find(lost.begin(), lost.end(), drive) != lost.end();
    }));
}

// The parity groups of a RAID 50 or 60: consecutive runs of drives.
std::vector<std::vector<std::uint16_t>> ParityGroups(const LogicalDrive& ld)
{
    const std::vector<std::uint16_t>& d = ld.dataDrives;
    const std::size_t groups = ld.parityGroups == 0 ? 1 : ld.parityGroups;
    // With 8 drives in 2 groups each run holds 4. The lower bound of 1 matters when there are more
    // groups than drives: a step of 0 would keep the loop below from ever ending.
    const std::size_t perGroup = std::max<std::size_t>(1, d.size() / groups);
    std::vector<std::vector<std::uint16_t>> sets;
    for (std::size_t first = 0; first < d.size(); first += perGroup)
        sets.emplace_back(d.begin() + static_cast<std::ptrdiff_t>(first),
                          d.begin() + static_cast<std::ptrdiff_t>(std::min(d.size(), first + perGroup)));
    return sets;
}

} // namespace

std::vector<std::vector<std::uint16_t>> MirrorSets(const LogicalDrive& ld)
{
    std::vector<std::vector<std::uint16_t>> sets;
    const std::string level = DecodeRaidLevel(ld);
    const std::vector<std::uint16_t>& d = ld.dataDrives;
    if (level == "1" || level == "10") {
        // The partner sits half the list away, not next door: drives 0, 1, 2, 3 give the pairs 0-2
        // and 1-3, so the order of dataDrives decides who mirrors whom.
        const std::size_t half = d.size() / 2;
        for (std::size_t i = 0; i < half; ++i)
            sets.push_back({d[i], d[i + half]});
    } else if (level == "1KTW" || level == "10KTW") {
        for (std::size_t i = 0; i + 3 <= d.size(); i += 3)
            sets.push_back({d[i], d[i + 1], d[i + 2]});
    }
    return sets;
}

bool LosesData(const LogicalDrive& ld, const std::vector<std::uint16_t>& lost)
{
    const std::string level = DecodeRaidLevel(ld);
    const std::vector<std::vector<std::uint16_t>> mirrors = MirrorSets(ld);
    if (!mirrors.empty())
        return std::any_of(mirrors.begin(), mirrors.end(),
                           [&](const auto& set) { return CountLost(set, lost) == set.size(); });
    if (level == "50" || level == "60") {
        const std::size_t bears = level == "50" ? 1 : 2;
        const auto groups = ParityGroups(ld);
        return std::any_of(groups.begin(), groups.end(),
                           [&](const auto& group) { return CountLost(group, lost) > bears; });
    }
    const auto members = static_cast<std::uint16_t>(ld.dataDrives.size());
    // What the level bears is its members less its data drives: 4 members holding 3 drives' worth
    // of data bear 1 loss. A level without redundancy bears 0, so its first lost member loses the
    // data.
    const std::size_t bears = members - DataDriveCount(level, members, ld.parityGroups);
    return CountLost(ld.dataDrives, lost) > bears;
}

LogicalDrive FormerLayout(const LogicalDrive& ld)
{
    // Level and drives fall back separately: a transformation that recorded only one of them takes
    // the other from the current layout.
    const FormerLevel level =
        ld.originalLevel.value_or(FormerLevel{ld.faultToleranceMode, ld.distributionMode, ld.drivesConsumed, ld.parityGroups});
    LogicalDrive former;
    former.number = ld.number;
    former.faultToleranceMode = level.faultToleranceMode;
    former.distributionMode = level.distributionMode;
    former.drivesConsumed = level.drivesConsumed;
    former.parityGroups = level.parityGroups;
    former.dataDrives = ld.originalDrives.empty() ? ld.dataDrives : ld.originalDrives;
    return former;
}

} // namespace Sim
