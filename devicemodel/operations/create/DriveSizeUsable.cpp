#include "devicemodel/operations/create/DriveSizeUsable.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFinder.h"

#include <limits>

namespace Operations {

namespace {

std::uint64_t Number(const Core::Device& device, const char* name)
{
    return Common::StringToUInt64(device.GetValueFor(name));
}

} // namespace

std::uint64_t RequiredBlocksPerDrive(Core::DevicePtr array)
{
    if (!array)
        return 0;
    Core::DeviceList volumes;
    Core::DeviceFinder finder(array);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.Find(volumes, Core::DeviceFinder::Subtree);
    std::uint64_t offset = 0;
    std::uint64_t blocks = 0;
    for (const Core::DevicePtr& volume : volumes) {
        const std::uint64_t start = Number(*volume, "ATTR_NAME_DATA_OFFSET");
        if (start >= offset) {
            offset = start;
            blocks = Number(*volume, "ATTR_NAME_BLOCKS_PER_DRIVE");
        }
    }
    return offset + blocks;
}

std::uint64_t SmallestSpareBlocks(Core::DevicePtr array)
{
    std::uint64_t smallest = std::numeric_limits<std::uint64_t>::max();
    Core::DeviceAssociationPtr spares;
    if (array)
        spares = array->GetAssociation("ASSOCIATION_SPARE_DRIVE");
    if (!spares)
        return smallest;
    for (auto spare = spares->DevicesBegin(); spare != spares->DevicesEnd(); ++spare) {
        if (!(*spare)->HasAttribute("ATTR_NAME_TOTAL_BLOCKS"))
            continue;
        const std::uint64_t blocks = Number(**spare, "ATTR_NAME_TOTAL_BLOCKS");
        if (blocks != 0 && blocks < smallest)
            smallest = blocks;
    }
    return smallest;
}

std::uint64_t UsableDriveBlocks(const Core::Device& drive)
{
    // A drive that reserves more than it holds has no room at all.
    const std::uint64_t total = Number(drive, "ATTR_NAME_TOTAL_BLOCKS");
    const std::uint64_t reserved = Number(drive, "ATTR_NAME_RIS_BLOCKS");
    return total > reserved ? total - reserved : 0;
}

bool IsDriveSizeUsableForArray(Core::DevicePtr drive, Core::DevicePtr array)
{
    const std::uint64_t usable = UsableDriveBlocks(*drive);
    return usable >= RequiredBlocksPerDrive(array) && usable <= SmallestSpareBlocks(array);
}

} // namespace Operations
