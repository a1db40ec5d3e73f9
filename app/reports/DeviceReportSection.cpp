/*
 * Turns a drive's workload counters into a block of labelled report lines, and the rule messages
 * of a device subtree into message nodes. The workload path checks the power-on hours first, since
 * the monthly rate divides by them, then converts block counts to bytes and terabytes and adds the
 * lines in a fixed order. The error path visits a device before its children and hangs each
 * message on one shared errors node. Nothing is kept between calls.
 */
#include "app/reports/DeviceReportSection.h"

#include "app/reports/DeviceErrorMessages.h"
#include "app/reports/ReportDeviceNames.h"
#include "app/reports/ReportValueFormatting.h"
#include "common/TextConversion.h"

#include <cstdint>
#include <cstdlib>

namespace VWDRPL_PRIVATE {

namespace {

// The size is the character count of the value text without a terminator, so "4380" is stored with
// size "4".
void AddWorkloadLine(const Common::shared_ptr<PropertyComposite>& block, const std::string& label,
                     const std::string& value)
{
    Common::shared_ptr<PropertyComposite> line(new PropertyComposite(ReportPropertyKey("ATTR_NAME_MEMBER")));
    line->SetAttribute("id", label);
    line->SetAttribute("size", Common::UInt64ToString(value.size()));
    line->SetAttribute("type", "char []");
    line->SetAttribute("value", value);
    block->AddChild(line);
}

std::uint64_t ReadUInt64(const Core::DevicePtr& drive, const char* name)
{
    // Starting at 0 gives a defined count when the text holds no number and the parse stores
    // nothing.
    long long value = 0;
    Common::ParseInt64(drive->GetValueFor(name), value);
    return static_cast<std::uint64_t>(value);
}

bool IsSasOrSataSsd(const std::string& interfaceText)
{
    return interfaceText == "ATTR_VALUE_INTERFACE_SAS_SSD" || interfaceText == "ATTR_VALUE_INTERFACE_SATA_SSD";
}

std::string SsdUsageRemaining(const Core::DevicePtr& drive)
{
    // Both must hold: the drive reports a utilization and its interface is one of the two SSD
    // kinds. Otherwise the line still appears, with words in place of a number.
    if (!drive->HasAttribute("ATTR_NAME_WLL_SSD_UTILIZATION") ||
        !IsSasOrSataSsd(drive->GetValueFor("ATTR_NAME_INTERFACE")))
        return "Not Applicable";
    const float used =
        static_cast<float>(std::strtod(drive->GetValueFor("ATTR_NAME_WLL_SSD_UTILIZATION").c_str(), nullptr));
    // The attribute holds the percentage used, so "2.5" is shown as "97.50".
    const float remaining = 100.0f - used;
    char buffer[256];
    FormatText256(buffer, "%01.2f", static_cast<double>(remaining));
    return buffer;
}

void AddErrorEntry(const Core::DevicePtr& device, const Common::shared_ptr<PropertyComposite>& errors,
                   const std::string& message, const std::string& severity)
{
    Common::shared_ptr<PropertyComposite> entry(new PropertyComposite("Message"));
    entry->SetAttribute("id", device->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    entry->SetAttribute("marketingName", ReportDeviceName(device));
    entry->SetAttribute("severity", severity);
    entry->SetAttribute("message", message);
    errors->AddChild(entry);
}

} // namespace

Common::shared_ptr<Core::AttributeComposite> ToAttributeComposite(const Core::AttributeValue& value)
{
    // Held gives null for a value of another type; otherwise the returned pointer shares ownership
    // of the composite.
    const auto* held = value.Held<Core::SharedAttributeComposite>();
    return held != nullptr ? *held : Common::shared_ptr<Core::AttributeComposite>();
}

Common::shared_ptr<PropertyComposite> MakeWorkloadBlock(const Core::DevicePtr& drive)
{
    const std::string hoursText = drive->GetValueFor("ATTR_NAME_WLL_POWER_ON_HOURS");
    long long hours = 0;
    Common::ParseInt64(hoursText, hours);
    if (!drive->HasAttribute("ATTR_NAME_WLL_POWER_ON_HOURS") || hours <= 0)
        return Common::shared_ptr<PropertyComposite>();

    // A year counts as 8760 hours (365 days), so 4380 hours make 6 months.
    const double months = static_cast<double>(hours) / 8760.0 * 12.0;
    // Unsigned products wrap like the drive's own 64-bit counters would.
    const std::uint64_t bytesRead = ReadUInt64(drive, "ATTR_NAME_WLL_TOTAL_LBA_READ") * 512u;
    const std::uint64_t bytesWritten = ReadUInt64(drive, "ATTR_NAME_WLL_TOTAL_LBA_WRITTEN") * 512u;
    const std::uint64_t bytesBoth = bytesRead + bytesWritten;
    // Terabytes are decimal: 2,000,000,000 blocks of 512 bytes are 1.024 TB.
    const double tbRead = static_cast<double>(bytesRead) / 1e12;
    const double tbWritten = static_cast<double>(bytesWritten) / 1e12;
    const double tbBoth = static_cast<double>(bytesBoth) / 1e12;
    const double tbPerMonth = tbBoth / months;

    Common::shared_ptr<PropertyComposite> block(new PropertyComposite(ReportPropertyKey("ATTR_NAME_STRUCTURE")));
    block->SetAttribute("id", "Workload Information");
    AddWorkloadLine(block, "Power-on Hours", hoursText);
    AddWorkloadLine(block, "Total LBA Read", drive->GetValueFor("ATTR_NAME_WLL_TOTAL_LBA_READ"));
    AddWorkloadLine(block, "Total LBA Written", drive->GetValueFor("ATTR_NAME_WLL_TOTAL_LBA_WRITTEN"));
    // A drive without the attribute gets no rating line; a rating that reads as 0 gets the line
    // with "None Available".
    if (drive->HasAttribute("ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR")) {
        const std::string rating = drive->GetValueFor("ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR");
        long long rated = 0;
        Common::ParseInt64(rating, rated);
        AddWorkloadLine(block, "Workload Rating (TB/Yr)", rated != 0 ? rating : "None Available");
    }
    AddWorkloadLine(block, "Month(s) of Operation", Common::DoubleToString(months));
    AddWorkloadLine(block, "Total Bytes Read (TB)", Common::DoubleToString(tbRead));
    AddWorkloadLine(block, "Total Bytes Written (TB)", Common::DoubleToString(tbWritten));
    AddWorkloadLine(block, "Total Combined Read/Write Bytes (TB)", Common::DoubleToString(tbBoth));
    AddWorkloadLine(block, "Workload Rate (TB/Month)", Common::DoubleToString(tbPerMonth));
    // A rate of 0.5 TB per month projects to 6 TB per year.
    AddWorkloadLine(block, "Projected Rate (TB/Year)", Common::DoubleToString(tbPerMonth * 12.0));
    AddWorkloadLine(block, "SSD Usage Remaining (%)", SsdUsageRemaining(drive));
    return block;
}

void AddDeviceErrors(const Core::DevicePtr& device, const Common::shared_ptr<PropertyComposite>& errors)
{
    // Each device has its own map, so the same text on a parent and its child gives two nodes.
    Common::map<std::string, std::string> messages;
    GetDeviceErrorMessages(device, messages);
    for (const auto& entry : messages)
        AddErrorEntry(device, errors, entry.first, entry.second);
    for (const Core::DevicePtr& child : device->ChildrenSnapshot())
        AddDeviceErrors(child, errors);
}

} // namespace VWDRPL_PRIVATE
