#include "devicemodel/schema/PhysicalDriveValueTexts.h"

#include "devicemodel/schema/ValueTextTable.h"
#include "devicemodel/structures/StructureFieldAccess.h"

namespace Schema {

namespace {

// dwRPM of a solid-state drive, and its flag in wExtraDeviceFlags.
constexpr std::uint64_t kSolidStateRpm = 1;
constexpr std::uint64_t kSolidStateFlag = 0x20;

constexpr CodeText kInterfaceTexts[] = {
    {0, "ATTR_VALUE_INTERFACE_PARALLEL"},
    {1, "ATTR_VALUE_INTERFACE_SATA"},
    {2, "ATTR_VALUE_INTERFACE_SAS"},
    {3, "ATTR_VALUE_INTERFACE_SATA_LOGICAL"},
    {4, "ATTR_VALUE_INTERFACE_SAS_LOGICAL"},
    {5, "ATTR_VALUE_INTERFACE_EXPANDER"},
    {6, "ATTR_VALUE_INTERFACE_SEP"},
    {7, "ATTR_VALUE_INTERFACE_CONTROLLER"},
    {8, "ATTR_VALUE_INTERFACE_SMP"},
    {0xFF, "ATTR_VALUE_INTERFACE_PHY_NOT_CONNECTED"},
};

// SAS link-rate codes.
constexpr CodeText kNegotiatedLinkRates[] = {
    {0, "ATTR_VALUE_NEGOTIATED_LINK_RATE_UNKNOWN"},
    {1, "ATTR_VALUE_NEGOTIATED_LINK_RATE_PHY_DISABLED"},
    {2, "ATTR_VALUE_NEGOTIATED_LINK_RATE_NEGOTIATION_FAILED"},
    {3, "ATTR_VALUE_NEGOTIATED_LINK_RATE_SATA_SPIN_UP_HOLD"},
    {8, "ATTR_VALUE_NEGOTIATED_LINK_RATE_1_5_GBPS"},
    {9, "ATTR_VALUE_NEGOTIATED_LINK_RATE_3_0_GBPS"},
    {10, "ATTR_VALUE_NEGOTIATED_LINK_RATE_6_0_GBPS"},
    {11, "ATTR_VALUE_NEGOTIATED_LINK_RATE_12_0_GBPS"},
};

constexpr CodeText kMaximumLinkRates[] = {
    {0, "ATTR_VALUE_MAXIMUM_LINK_RATE_UNKNOWN"},
    {1, "ATTR_VALUE_MAXIMUM_LINK_RATE_PHY_DISABLED"},
    {2, "ATTR_VALUE_MAXIMUM_LINK_RATE_NEGOTIATION_FAILED"},
    {3, "ATTR_VALUE_MAXIMUM_LINK_RATE_SATA_SPIN_UP_HOLD"},
    {8, "ATTR_VALUE_MAXIMUM_LINK_RATE_1_5_GBPS"},
    {9, "ATTR_VALUE_MAXIMUM_LINK_RATE_3_0_GBPS"},
    {10, "ATTR_VALUE_MAXIMUM_LINK_RATE_6_0_GBPS"},
    {11, "ATTR_VALUE_MAXIMUM_LINK_RATE_12_0_GBPS"},
};

std::uint64_t StatusField(const PhysicalDriveStatusBuffer& status, const char* field)
{
    return Structures::ReadField("PHYSICAL_DRIVE_STATUS", field, status.ByteSpan()).value_or(0);
}

} // namespace

std::string GetInterfaceValue(std::uint8_t code)
{
    return FindCodeText(kInterfaceTexts, code, "ATTR_VALUE_INTERFACE_UNKNOWN");
}

std::string GetDriveInterfaceValue(PhysicalDriveStatusBuffer status)
{
    const auto deviceType = Structures::ReadField("PHYSICAL_DRIVE_STATUS", "bDeviceType", status.ByteSpan());
    if (!deviceType)
        return "ATTR_VALUE_INTERFACE_UNKNOWN";
    const std::string text = GetInterfaceValue(static_cast<std::uint8_t>(*deviceType));
    const bool solidState = StatusField(status, "dwRPM") == kSolidStateRpm ||
                            (StatusField(status, "wExtraDeviceFlags") & kSolidStateFlag) != 0;
    if (!solidState)
        return text;
    if (text == "ATTR_VALUE_INTERFACE_SATA" || text == "ATTR_VALUE_INTERFACE_SATA_LOGICAL")
        return "ATTR_VALUE_INTERFACE_SATA_SSD";
    if (text == "ATTR_VALUE_INTERFACE_SAS" || text == "ATTR_VALUE_INTERFACE_SAS_LOGICAL")
        return "ATTR_VALUE_INTERFACE_SAS_SSD";
    return text;
}

std::string GetLastFailureReasonValue(std::uint8_t code)
{
    return FindCodeText(LastFailureReasonTexts(), code, "ATTR_VALUE_LAST_FAILURE_REASON_UNKNOWN");
}

std::string GetNegotiatedLinkRateValue(std::uint8_t code)
{
    return FindCodeText(kNegotiatedLinkRates, code, "ATTR_VALUE_NEGOTIATED_LINK_RATE_UNKNOWN");
}

std::string GetMaximumLinkRateValue(std::uint8_t code)
{
    return FindCodeText(kMaximumLinkRates, code, "ATTR_VALUE_MAXIMUM_LINK_RATE_UNKNOWN");
}

std::string GetSMRSupportValue(PhysicalDriveStatusBuffer)
{
    return "ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE";
}

} // namespace Schema
