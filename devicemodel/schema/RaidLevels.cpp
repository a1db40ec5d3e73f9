#include "devicemodel/schema/RaidLevels.h"

#include "devicemodel/core/OperationHelpers.h"

#include <algorithm>

namespace Schema {

namespace {

// Strip-size limit of controllers that report none.
constexpr std::uint16_t kDefaultMaxStripeSize = 512;

std::uint16_t StripeSizeAttribute(const Core::Device& controller, const char* name)
{
    const Core::AttributeValue value = controller.GetAttribute(name);
    const unsigned short* size = value.Held<unsigned short>();
    return size != nullptr ? *size : 0;
}

} // namespace

std::string GetRaidLevelValue(std::uint8_t faultToleranceMode, std::uint8_t dataDistributionMode,
                              std::uint16_t drivesConsumedForFaultTolerance)
{
    // Distribution mode 2 (multiple-block interleave) is the single-group
    // form of the parity and triple-mirror levels.
    const bool singleGroup = dataDistributionMode == 2;
    switch (faultToleranceMode) {
    case 0:
        return "ATTR_VALUE_RAID_0";
    case 1:
        return "ATTR_VALUE_RAID_4";
    case 2:
        return drivesConsumedForFaultTolerance == 1 ? "ATTR_VALUE_RAID_1" : "ATTR_VALUE_RAID_10";
    case 3:
        return singleGroup ? "ATTR_VALUE_RAID_5" : "ATTR_VALUE_RAID_50";
    case 4:
        return "ATTR_VALUE_RAID_51";
    case 5:
        return singleGroup ? "ATTR_VALUE_RAID_6" : "ATTR_VALUE_RAID_60";
    case 6:
        if (!singleGroup)
            return std::string();
        return drivesConsumedForFaultTolerance < 3 ? "ATTR_VALUE_RAID_1KTW" : "ATTR_VALUE_RAID_10KTW";
    default:
        return std::string();
    }
}

bool GetDataDriveCountForRaid(const std::string& raidLevel, std::uint16_t driveCount, std::uint8_t parityGroupCount,
                              std::uint16_t& dataDriveCount)
{
    const unsigned n = driveCount;
    const unsigned g = parityGroupCount;
    auto write = [&dataDriveCount](unsigned count) { dataDriveCount = static_cast<std::uint16_t>(count); };

    if (raidLevel == "ATTR_VALUE_RAID_61") {
        write(n / 2 - 2);
        return n >= 8 && n % 2 == 0;
    }
    if (raidLevel == "ATTR_VALUE_RAID_60") {
        const bool valid = n >= 8 && g >= 2 && n % g == 0 && n / g >= 4;
        if (valid)
            write(n - 2 * g);
        return valid;
    }
    if (raidLevel == "ATTR_VALUE_RAID_6") {
        write(n - 2);
        return n >= 4;
    }
    if (raidLevel == "ATTR_VALUE_RAID_51") {
        write(n / 2 - 1);
        return n >= 6 && n % 2 == 0;
    }
    if (raidLevel == "ATTR_VALUE_RAID_50") {
        const bool valid = n >= 6 && g >= 2 && n % g == 0 && n / g >= 3;
        if (valid)
            write(n - g);
        return valid;
    }
    if (raidLevel == "ATTR_VALUE_RAID_5" || raidLevel == "ATTR_VALUE_RAID_4") {
        write(n - 1);
        return n >= 3;
    }
    if (raidLevel == "ATTR_VALUE_RAID_1E")
        return false;
    if (raidLevel == "ATTR_VALUE_RAID_10") {
        write(n / 2);
        return n >= 4 && n % 2 == 0;
    }
    if (raidLevel == "ATTR_VALUE_RAID_10KTW") {
        write(n / 3);
        return n >= 6 && n % 3 == 0;
    }
    if (raidLevel == "ATTR_VALUE_RAID_1") {
        write(n / 2);
        return n == 2;
    }
    if (raidLevel == "ATTR_VALUE_RAID_1KTW") {
        write(n / 3);
        return n == 3;
    }
    if (raidLevel == "ATTR_VALUE_RAID_0") {
        write(n);
        return n >= 1;
    }
    return false;
}

std::uint16_t GetMaxStripeSizeForRaid(Core::DevicePtr device)
{
    Core::DevicePtr controller = Core::FindOwningController(device);
    if (!controller)
        return kDefaultMaxStripeSize;
    const std::uint16_t largest = std::max(StripeSizeAttribute(*controller, "ATTR_NAME_RAID_45_STRIPE_SIZE"),
                                           StripeSizeAttribute(*controller, "ATTR_NAME_RAID_6_STRIPE_SIZE"));
    return largest != 0 ? largest : kDefaultMaxStripeSize;
}

} // namespace Schema
