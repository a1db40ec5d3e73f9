/*
 * Turns the RAID level and parity group count, which volumes carry as text attributes, into drive
 * minimums, drive steps and block totals. The functions keep no state: each reads its attributes
 * anew and returns a plain number or a yes or no, so they can be called in any order. Many take a
 * flag that chooses between two ways of changing a RAID 50 or 60 volume: keep the number of groups
 * and change their size, or keep the size and change the number of groups. Group counts of 0 and
 * totals beyond 64 bits are handled here, as callers compare the results directly.
 */
#include "devicemodel/operations/transform/ArrayDriveCounts.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"

#include <algorithm>
#include <limits>
#include <string>

namespace Operations {

namespace {

constexpr std::uint16_t kNoMinimum = 65535;

std::uint16_t GroupsOf(const Core::Device& volume)
{
    return Common::StringToUInt16(volume.GetValueFor("ATTR_NAME_PARITY_GROUP_COUNT"));
}

// Rounds up through the remainder instead of adding y - 1 first, which could overflow for a large
// x. 7 / 2 gives 3 + 1 = 4. y must not be 0.
std::uint64_t CeilDivide(std::uint64_t x, std::uint64_t y)
{
    return x / y + (x % y != 0 ? 1 : 0);
}

} // namespace

std::uint64_t NumericAttribute(const Core::Device& device, const char* name)
{
    return Common::StringToUInt64(device.GetValueFor(name));
}

std::uint32_t LeastCommonMultiple(std::uint32_t a, std::uint32_t b)
{
    // A step of 0 would never move its side forward and the loop could not end.
    const std::uint32_t stepA = a == 0 ? 1 : a;
    const std::uint32_t stepB = b == 0 ? 1 : b;
    std::uint32_t x = stepA;
    std::uint32_t y = stepB;
    // The smaller side always moves, so the first meeting point is the smallest common multiple.
    // For 4 and 6: x goes to 8, y to 12, x to 12.
    while (x != y) {
        if (x < y)
            x += stepA;
        else
            y += stepB;
    }
    return x;
}

bool IsMirroredPairLevel(const std::string& raid)
{
    return raid == "ATTR_VALUE_RAID_1" || raid == "ATTR_VALUE_RAID_10";
}

std::uint32_t GrowthStepWithMirroredPairs(std::uint32_t step, bool mirroredPairs)
{
    // Step 3 becomes 6 and step 4 stays 4. Step 1 is left alone, so a mirrored pair by itself does
    // not force an even count.
    return mirroredPairs && step > 1 ? LeastCommonMultiple(step, 2) : step;
}

std::uint16_t MinimumDrivesForVolume(const Core::DevicePtr& volume, std::uint16_t n, bool removeParityGroups)
{
    const std::string raid = volume->GetValueFor("ATTR_NAME_RAID");
    if (raid == "ATTR_VALUE_RAID_0")
        return 1;
    if (raid == "ATTR_VALUE_RAID_1" || raid == "ATTR_VALUE_RAID_10")
        return 2;
    if (raid == "ATTR_VALUE_RAID_5" || raid == "ATTR_VALUE_RAID_1KTW" || raid == "ATTR_VALUE_RAID_10KTW")
        return 3;
    if (raid == "ATTR_VALUE_RAID_6")
        return 4;
    if (raid == "ATTR_VALUE_RAID_50" || raid == "ATTR_VALUE_RAID_60") {
        const std::uint16_t g = GroupsOf(*volume);
        if (g == 0)
            return kNoMinimum;
        // Groups keep their n / g drives and at least two groups must remain: 12 drives in 3
        // groups give 2 * 4 = 8.
        if (removeParityGroups)
            return static_cast<std::uint16_t>(2 * (n / g));
        // Here the number of groups stays and each shrinks to the least its level allows: 3 drives
        // for RAID 50, 4 for RAID 60. Two RAID 60 groups need 8.
        return static_cast<std::uint16_t>((raid == "ATTR_VALUE_RAID_50" ? 3 : 4) * g);
    }
    return kNoMinimum;
}

std::uint16_t DriveStepForVolume(const Core::DevicePtr& volume, std::uint16_t n, bool removeParityGroups)
{
    const std::string raid = volume->GetValueFor("ATTR_NAME_RAID");
    if (raid == "ATTR_VALUE_RAID_1" || raid == "ATTR_VALUE_RAID_10")
        return 2;
    if (raid == "ATTR_VALUE_RAID_1KTW" || raid == "ATTR_VALUE_RAID_10KTW")
        return 3;
    if (raid == "ATTR_VALUE_RAID_50" || raid == "ATTR_VALUE_RAID_60") {
        // Removing groups takes one whole group of n / g drives at a time; otherwise every group
        // gives up one drive, which makes g. With 12 drives in 3 groups the steps are 4 and 3.
        const std::uint16_t g = GroupsOf(*volume);
        if (removeParityGroups)
            return g == 0 ? 1 : static_cast<std::uint16_t>(n / g);
        return g;
    }
    return 1;
}

std::uint64_t RequiredBlocksForDriveCount(const Core::DevicePtr& array, std::uint16_t currentDriveCount,
                                          std::uint16_t newDriveCount, bool keepParityGroupSize)
{
    constexpr std::uint64_t kEverything = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t n = newDriveCount;
    std::uint64_t total = 0;
    // Saturating sum: the test subtracts instead of adding, so it cannot wrap itself. Once one
    // volume counts as kEverything, the total stays there.
    auto add = [&total](std::uint64_t blocks) {
        total = blocks > kEverything - total ? kEverything : total + blocks;
    };
    for (const Core::DevicePtr& volume : FindLogicalDrives(array)) {
        const std::string raid = volume->GetValueFor("ATTR_NAME_RAID");
        const std::uint64_t b = Common::StringToUInt64(volume->GetValueFor("ATTR_NAME_USEABLE_BLOCKS"));
        std::uint16_t g = GroupsOf(*volume);
        // Derives the new number of groups from the unchanged group size: 12 drives in 3 groups
        // hold 4 each, so 8 drives make 2 groups. The last condition avoids dividing by 0 when
        // there are more groups than drives.
        if (keepParityGroupSize && g != 0 && currentDriveCount / g != 0)
            g = static_cast<std::uint16_t>(newDriveCount / (currentDriveCount / g));
        std::uint64_t parity = 0;
        if (raid == "ATTR_VALUE_RAID_0") {
            add(b);
            continue;
        } else if (raid == "ATTR_VALUE_RAID_1" || raid == "ATTR_VALUE_RAID_10") {
            add(2 * b);
            continue;
        } else if (raid == "ATTR_VALUE_RAID_1KTW" || raid == "ATTR_VALUE_RAID_10KTW") {
            add(3 * b);
            continue;
        } else if (raid == "ATTR_VALUE_RAID_5") {
            parity = 1;
        } else if (raid == "ATTR_VALUE_RAID_6") {
            parity = 2;
        } else if (raid == "ATTR_VALUE_RAID_50") {
            parity = g;
        } else if (raid == "ATTR_VALUE_RAID_60") {
            parity = 2ull * g;
        } else {
            continue;
        }
        // Also catches fewer drives than parity needs, where the unsigned subtraction below would
        // wrap to a huge divisor. Otherwise each drive holds an equal, rounded-up share: RAID 5
        // with 1000 blocks on 4 drives needs 4 * 334 = 1336.
        if (n <= parity)
            add(kEverything);
        else
            add(n * CeilDivide(b, n - parity));
    }
    return total;
}

bool AreSparesLargeEnoughAfterRemoval(Schema::Array& array, const Core::DevicePtr& searchRoot,
                                      const DriveMap& toRemove)
{
    // Starts at the largest value, so if no data drive remains every spare with a known size
    // compares as smaller and the answer is false.
    std::uint64_t smallest = std::numeric_limits<std::uint64_t>::max();
    Core::DeviceList drives;
    Core::DeviceFinder finder(searchRoot);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    finder.Find(drives, Core::DeviceFinder::Subtree);
    for (const Core::DevicePtr& drive : drives) {
        const std::uint64_t number = Common::StringToUInt64(drive->GetValueFor("ATTR_NAME_DEVICE_NUMBER"));
        if (drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA") &&
            !toRemove.IsSet(number) && array.GetDataDriveMap().IsSet(number) &&
            drive->HasAttribute("ATTR_NAME_TOTAL_BLOCKS"))
            smallest = std::min<std::uint64_t>(smallest, Common::StringToUInt64(drive->GetValueFor("ATTR_NAME_TOTAL_BLOCKS")));
    }
    // Needs a second pass, because the smallest remaining data drive is known only after all
    // drives have been seen. A spare of equal size passes, and one without a size attribute is not
    // judged.
    for (const Core::DevicePtr& drive : drives) {
        const std::uint64_t number = Common::StringToUInt64(drive->GetValueFor("ATTR_NAME_DEVICE_NUMBER"));
        if (drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE") &&
            array.GetSpareDriveMap().IsSet(number) && drive->HasAttribute("ATTR_NAME_TOTAL_BLOCKS") &&
            Common::StringToUInt64(drive->GetValueFor("ATTR_NAME_TOTAL_BLOCKS")) < smallest)
            return false;
    }
    return true;
}

} // namespace Operations
