#include "app/startup/PhysicalDriveProperties.h"

#include "app/startup/DriveLocation.h"
#include "common/MarketingCapacity.h"
#include "common/TextConversion.h"

#include <cstdint>

namespace VWDCOMMON {

namespace {

class PhysicalDriveListBuilder : private DeviceRowWriter {
public:
    PhysicalDriveListBuilder(Core::DevicePtr drive, const std::string& mode)
        : DeviceRowWriter(drive, ShowConditionForMode(mode))
    {}

    PropertyList Build()
    {
        PropertyList list;
        list.PushBack(PropertySection("STR_PHYSICAL_DRIVE_DETAILS", DetailRows()));
        list.PushBack(PropertySection("STR_ORRINSSD_STATUS", SolidStateRows()));
        list.PushBack(PropertySection("STR_PHYSICAL_DRIVE_AUTHENTICATION", AuthenticationRows()));
        return list;
    }

private:
    // A spare is told apart by how it serves: active now, roaming, or shared
    // between arrays. Only the first two arrays are looked at.
    std::string DriveTypeText() const
    {
        std::string type = Value("ATTR_NAME_DRIVE_TYPE");
        if (type == "ATTR_VALUE_DRIVE_TYPE_SPARE") {
            if (Is("ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE")) {
                type = "ATTR_VALUE_DRIVE_TYPE_SPARE_ACTIVE";
            } else {
                Core::DeviceList arrays = AssociatedDevices(device_, "ASSOCIATION_SPARE_DRIVE");
                Core::DeviceIterator it = arrays.Begin();
                if (it != arrays.End()) {
                    const Core::DevicePtr first = *it;
                    ++it;
                    if (first->HasAttributeWithValue("ATTR_NAME_SPARE_REBUILD_MODE",
                                                     "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING"))
                        type = "ATTR_VALUE_DRIVE_TYPE_SPARE_ROAMING";
                    else if (it != arrays.End() &&
                             (*it)->GetValueFor("ATTR_NAME_UNIQUE_ID") != first->GetValueFor("ATTR_NAME_UNIQUE_ID"))
                        type = "ATTR_VALUE_DRIVE_TYPE_SPARE_SHARED";
                }
            }
        }
        return type == "undefined" ? std::string("NA") : type;
    }

    PropertyRows DetailRows()
    {
        PropertyRows rows;
        if (Is("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK") &&
            Is("ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"))
            Row(rows, "ATTR_NAME_STATUS", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE");
        else
            Attribute(rows, "ATTR_NAME_STATUS");
        // The erase status is listed under the status key as well.
        const std::string eraseStatus = GetAttributeOrNA("ATTR_NAME_ERASE_STATUS", device_);
        Row(rows, "ATTR_NAME_STATUS", eraseStatus);
        Attribute(rows, "ATTR_NAME_ERASE_PATTERN");
        if (eraseStatus == "ATTR_VALUE_ERASE_STATUS_COMPLETED")
            Row(rows, "ATTR_NAME_ERASE_PERCENT_COMPLETE", "100%");
        else
            Attribute(rows, "ATTR_NAME_ERASE_PERCENT_COMPLETE");
        if (Has("ATTR_NAME_SANITIZE_ESTIMATED_TIME"))
            Row(rows, "ATTR_NAME_SANITIZE_ESTIMATED_TIME", SanitizeTimeText());
        const std::string mappedSpare = MakeMappedSpareText(device_);
        if (!mappedSpare.empty())
            Row(rows, "GUI_NAME_MAPPED_SPARE_DRIVE", mappedSpare);
        Attribute(rows, "ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE");
        Row(rows, "ATTR_NAME_DRIVE_TYPE", DriveTypeText());
        const Core::DevicePtr sparedArray = FirstAssociatedDevice(device_, "ASSOCIATION_SPARE_DRIVE");
        if (sparedArray)
            AddAttributeProperty("ATTR_NAME_SPARE_REBUILD_MODE", sparedArray, rows, show_);
        else
            Row(rows, "ATTR_NAME_SPARE_REBUILD_MODE", "NA");
        for (const char* name : {"ATTR_NAME_TOTAL_BLOCKS", "ATTR_NAME_BLOCK_SIZE"})
            Attribute(rows, name);
        Row(rows, "ATTR_NAME_NATIVE_BLOCK_SIZE", GetAttributeOrNA("ATTR_NAME_NATIVE_BLOCK_SIZE", device_));
        Attribute(rows, "ATTR_NAME_INTERFACE");
        Row(rows, "STR_MODEL", GetAttributeOrNA("ATTR_NAME_DRIVE_MODEL", device_));
        for (const char* name : {"ATTR_NAME_PRODUCT_ID", "ATTR_NAME_SERIAL_NUMBER", "ATTR_NAME_FIRMWARE_REVISION",
                                 "ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION"})
            Attribute(rows, name);
        if (Has("ATTR_NAME_MULTI_DOMAIN_PATHS"))
            AddPathRows(rows);
        for (const char* name : {"ATTR_NAME_CURRENT_TEMPERATURE", "ATTR_NAME_MAXIMUM_TEMPERATURE",
                                 "ATTR_NAME_ROTATIONAL_SPEED", "ATTR_NAME_PHY_COUNT"})
            Attribute(rows, name);
        AddTransferSpeedRow(rows);
        return rows;
    }

    // Solid-state drives count the estimate in seconds, rotating ones in
    // minutes; either way the text carries the two parts of the division.
    std::string SanitizeTimeText() const
    {
        const int t = Common::DecimalTextToInt(Value("ATTR_NAME_SANITIZE_ESTIMATED_TIME"));
        const std::string parts = "|" + Common::IntToString(t / 60) + "|" + Common::IntToString(t % 60);
        const std::string interface = Value("ATTR_NAME_INTERFACE");
        if (interface == "ATTR_VALUE_INTERFACE_SAS_SSD" || interface == "ATTR_VALUE_INTERFACE_SATA_SSD")
            return "STR_SANITIZE_ESTIMATED_TIME_BLOCK" + parts;
        if (interface == "ATTR_VALUE_INTERFACE_SAS" || interface == "ATTR_VALUE_INTERFACE_SATA")
            return "STR_SANITIZE_ESTIMATED_TIME_OVERWRITE" + parts;
        return "";
    }

    // One row per path, then the number of paths that are not active.
    void AddPathRows(PropertyRows& rows)
    {
        int redundant = 0;
        for (const Core::AttributeMap& path : MultiDomainPaths(device_)) {
            const std::string text = PathEntry(path, "ATTR_NAME_PORT", "NA") + " : " +
                                     PathEntry(path, "ATTR_NAME_BOX", "NA") + " : " +
                                     PathEntry(path, "ATTR_NAME_BAY", "NA");
            if (PathEntry(path, "ATTR_NAME_IS_PATH_ACTIVE", "") == "ATTR_VALUE_IS_PATH_ACTIVE_TRUE") {
                Row(rows, "GUI_NAME_ACTIVE_PATH", text);
            } else {
                Row(rows, "GUI_NAME_REDUNDANT_PATH", text);
                ++redundant;
            }
        }
        Row(rows, "STR_ACTIVE_PATH_INDEX", Common::IntToString(redundant));
    }

    void AddTransferSpeedRow(PropertyRows& rows)
    {
        if (device_->ChildrenBegin() == device_->ChildrenEnd())
            return;
        std::string rate0;
        std::string rate1;
        for (const Core::DevicePtr& child : device_->ChildrenSnapshot()) {
            if (!child->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHY"))
                continue;
            const std::string rate = child->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK")
                                         ? child->GetValueFor("ATTR_NAME_NEGOTIATED_LINK_RATE")
                                         : std::string("ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED");
            const std::string number = child->GetValueFor("ATTR_NAME_PHY_NUMBER");
            if (number == "0")
                rate0 = rate;
            else if (number == "1")
                rate1 = rate;
        }
        const std::string phyCount = Value("ATTR_NAME_PHY_COUNT");
        if (phyCount == "1")
            Row(rows, "GUI_NAME_TRANSFER_SPEED", rate0);
        else if (phyCount == "2")
            Row(rows, "GUI_NAME_TRANSFER_SPEED", "STR_TRANSFER_RATE_2_PHYS|" + rate0 + "|" + rate1);
    }

    std::string SolidStateMessage() const
    {
        if (GetAttributeOrNA("ATTR_NAME_EXINFO_SUPPORTED", device_) != "ATTR_VALUE_EXINFO_SUPPORTED_TRUE")
            return "NA";
        if (Is("ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"))
            return "STR_MSG_SSD_SMART_TRIP";
        std::string message = "STR_OK";
        const bool days56 = Is("ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE");
        if (days56)
            message = "STR_MSG_SSD_56DAY_WARNING";
        const std::string utilization = Value("ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING");
        if (utilization == "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT")
            message = days56 ? "STR_MSG_SSD_56_DAY_5PERCENT_LIFE_REMAINING" : "STR_MSG_SSD_5PERCENT_LIFE_REMAINING";
        else if (utilization == "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT")
            message = days56 ? "STR_MSG_SSD_56_DAY_2PERCENT_LIFE_REMAINING" : "STR_MSG_SSD_2PERCENT_LIFE_REMAINING";
        return message;
    }

    PropertyRows SolidStateRows()
    {
        PropertyRows rows;
        if (Is("ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_TRUE")) {
            Row(rows, "STR_SSD_STATUS_MESSAGE", "STR_ORRINSSD_WEAR_GAUGE_LOG_FULL_WARNING");
            return rows;
        }
        Row(rows, "STR_SSD_STATUS_MESSAGE", SolidStateMessage());
        Attribute(rows, "ATTR_NAME_EXINFO_POWER_ON_HOURS");
        if (Has("ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT"))
            Row(rows, "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT",
                GetAttributeOrNA("ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", device_));
        Row(rows, "ATTR_NAME_EXINFO_SSD_UTILIZATION", GetAttributeOrNA("ATTR_NAME_EXINFO_SSD_UTILIZATION", device_));
        return rows;
    }

    PropertyRows AuthenticationRows()
    {
        PropertyRows rows;
        // A drive that reports no carrier status has not failed anything: on
        // controllers without carrier authentication every drive lacks it.
        for (const char* name : {"ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", "ATTR_NAME_CARRIER_APPLICATION_VERSION",
                                 "ATTR_NAME_CARRIER_BOOTLOADER_VERSION"})
            Row(rows, name, GetAttributeOrNA(name, device_));
        return rows;
    }
};

} // namespace

PropertyList GetPhysicalDriveProperties(Core::DevicePtr drive, std::string mode)
{
    return PhysicalDriveListBuilder(drive, mode).Build();
}

std::string MakePhysicalDriveLabel(Core::DevicePtr drive)
{
    std::string capacity = "???";
    if (drive->HasAttribute("ATTR_NAME_TOTAL_BLOCKS")) {
        long long blocks = 0;
        long long blockSize = 512;
        Common::ParseInt64(drive->GetValueFor("ATTR_NAME_TOTAL_BLOCKS"), blocks);
        if (drive->HasAttribute("ATTR_NAME_BLOCK_SIZE"))
            Common::ParseInt64(drive->GetValueFor("ATTR_NAME_BLOCK_SIZE"), blockSize);
        capacity = FormatMarketingCapacity(static_cast<std::uint64_t>(blocks) * static_cast<std::uint64_t>(blockSize));
    }
    return "STR_PDRIVE_NAME|" + capacity + "|" + drive->GetValueFor("ATTR_NAME_INTERFACE") + "|[" +
           FormatDriveLocation(drive) + "]";
}

std::string MakeMappedSpareText(Core::DevicePtr drive)
{
    if (!drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"))
        return "";
    const Core::DevicePtr spare = FirstAssociatedDevice(drive, "ASSOCIATION_ACTIVE_SPARE");
    if (!spare)
        return "";
    return MakePhysicalDriveLabel(spare) + "|" + spare->GetValueFor("ATTR_NAME_UNIQUE_ID");
}

} // namespace VWDCOMMON
