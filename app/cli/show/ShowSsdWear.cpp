// The wear and utilisation lines of a solid-state drive.
#include "app/cli/show/CShowOp.h"

#include "app/cli/show/DisplayTexts.h"
#include "common/TextConversion.h"

#include <cstdlib>
#include <cstring>

namespace VWDCML_PRIVATE {

namespace {

const char kSsdRecordIndent[] = "         ";

struct SsdWarning {
    const char* attribute;
    const char* trueValue;
    const char* text;
};

const SsdWarning kNvmeHealthWarnings[] = {
    {"ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD",
     "ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_TRUE",
     "NVMe SSD - available spare space below threshold."},
    {"ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD",
     "ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_TRUE",
     "NVMe SSD - temperature exceeded critical threshold."},
    {"ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED", "ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_TRUE",
     "NVMe SSD - device reliability has been degraded due to significant media related errors or any internal "
     "error that degrades the device's reliabiity."},
    {"ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE", "ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_TRUE",
     "NVMe SSD - media in read only mode."},
    {"ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED",
     "ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_TRUE",
     "NVMe SSD - volatile memory backup device failed."},
};

bool IsSolidState(const Core::DevicePtr& drive)
{
    return drive->HasAttributeWithValue("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD") ||
           drive->HasAttributeWithValue("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD") ||
           drive->HasAttributeWithValue("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME");
}

// 100 minus the used share, in single precision as the gauge reports it;
// a share above 100 gives a negative remainder.
std::string UsageRemainingText(const std::string& usedText)
{
    const float used = static_cast<float>(std::atof(usedText.c_str()));
    char buffer[64];
    std::memset(buffer, 0, sizeof buffer);
    FormatInto64(buffer, "%01.2f", static_cast<double>(100.0f - used));
    return buffer;
}

} // namespace

void CShowOp::PrintSsdWearInfo(DevicePtr drive)
{
    if (!IsSolidState(drive))
        return;
    const std::string indent = kSsdRecordIndent;
    if (!drive->HasAttributeWithValue("ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE")) {
        printer.PrintLine(indent + "SSD Smart Trip Wearout: " + LookupCLIString("ATTR_VALUE_STATUS_NOT_SUPPORTED"));
        return;
    }
    if (drive->HasAttribute("ATTR_NAME_EXINFO_SSD_UTILIZATION"))
        printer.PrintLine(indent + "Usage remaining: " +
                          UsageRemainingText(GetAttributeDisplayText(drive, "ATTR_NAME_EXINFO_SSD_UTILIZATION")) + "%");
    PrintAttributeLine(drive, "ATTR_NAME_EXINFO_POWER_ON_HOURS", "Power On Hours: ", "\n", 3, 0);
    PrintAttributeLine(drive, "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT",
                       "Estimated Life Remaining based on workload to date: ", " days\n", 3, 0);
    PrintAttributeLine(drive, "ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", "SSD Smart Trip Wearout: ", "\n", 3, 0);

    if (drive->HasAttributeWithValue("ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT",
                                     "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"))
        printer.PrintLine(indent + "SSD Status Message: SSD is approaching the maximum usage limit for writes (wear "
                                   "out) and should be replaced immediately.");
    if (drive->HasAttributeWithValue("ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE"))
        printer.PrintLine(indent + "SSD has less than an estimated 56 days of life remaining before wearout and "
                                   "should be replaced as soon as possible.");
    if (drive->HasAttributeWithValue("ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING",
                                     "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT"))
        printer.PrintLine(indent + "SSD has less than 2% life remaining before wearout.");
    else if (drive->HasAttributeWithValue("ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING",
                                          "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT"))
        printer.PrintLine(indent + "SSD has less than 5% life remaining before wearout.");
    if (drive->HasAttributeWithValue("ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_TRUE"))
        printer.PrintLine(indent + "The OrrinSSD Wear Gauge log is full. Wear gauge parameters are not available.");

    if (!drive->HasAttributeWithValue("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"))
        return;
    for (const SsdWarning& warning : kNvmeHealthWarnings)
        if (drive->HasAttributeWithValue(warning.attribute, warning.trueValue))
            printer.PrintLine(indent + warning.text);
}

} // namespace VWDCML_PRIVATE
