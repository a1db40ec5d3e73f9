/*
 * Turns the raw text of one structure field into readable words, mostly a number with its unit,
 * choosing the rule by the field's name and for a few names by its offset as well. ReportFieldText
 * tries the rules from top to bottom and returns at the first that fits; the value is parsed only
 * when that rule asks for a number. An empty result means that no rule applies or that an address
 * was too short.
 */
#include "app/reports/ReportFieldText.h"

#include "app/reports/ReportValueFormatting.h"
#include "common/MarketingCapacity.h"
#include "common/TextConversion.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace VWDRPL_PRIVATE {

namespace {

// Fields shown as plain decimal numbers.
constexpr std::string_view kCountFields[] = {
    "bBackedOutWriteDrives",
    "bBayCount",
    "bBoxIndex",
    "bBussesForICL",
    "bCacheBatteryCount",
    "bConfiguredLogicalDrives",
    "bControllerSlotNumber",
    "bDrivesPerBus",
    "bEnclosureCount",
    "bEntrySize",
    "bExpanderCount",
    "bExternalPortCount",
    "bFibreChipCount",
    "bInternalPortCount",
    "bMaxCoalesceCommands",
    "bMaxErrorLogEntries",
    "bMemorySizeShiftFactor",
    "bMinimumRequestsForImplicitPathChange",
    "bPCISlot",
    "bPhysicalBay",
    "bPhysicalBox",
    "bSCSIBus",
    "bSCSIChipCount",
    "bSCSIID",
    "bSCSIInitiatorID",
    "bSCSILUN",
    "bSCSITargetID",
    "bSEPCount",
    "bSnapshotRISCounter",
    "dwErrorsLogged",
    "dwFixedStructureLength",
    "dwHotPlugCount",
    "dwIRQDeglitchCount",
    "dwInitiatorCount",
    "dwInterruptCount",
    "dwMaximumBlocks",
    "dwTotalStructureLength",
    "wAlarmCount",
    "wBadTargetCount",
    "wBatteryCount",
    "wBusFaults",
    "wDriveRebuildCount",
    "wEntryCount",
    "wExtendedLogicalUnitCount",
    "wFailedBatteries",
    "wMaxDriverRequests",
    "wMaximumLogicalDevicesSupported",
    "wMaximumPhysicalDevicesSupported",
    "wMaximumPhysicalDrivesPerLogicalUnit",
    "wPHYCount",
    "wParityReadErrors",
    "wParityWriteErrors",
    "wSeekCount",
    "wSpinRetries",
};

// Compared as views: the lengths first, so that the many fields without a
// meaning of their own are passed over without reading their names.
bool FieldIsOneOf(std::string_view field, std::initializer_list<std::string_view> names)
{
    return std::any_of(names.begin(), names.end(), [&](std::string_view name) { return field == name; });
}

bool IsCountField(std::string_view field)
{
    return std::any_of(std::begin(kCountFields), std::end(kCountFields),
                       [&](std::string_view name) { return field == name; });
}

// The digits of the first eight "0x" elements of a byte array, written as
// "0x11 0x22 ...": 16 hexadecimal digits of a SAS address or world-wide id.
std::string AddressDigits(const std::string& value)
{
    // Eight elements of four characters and the seven blanks between them take 8 * 4 + 7 = 39
    // characters.
    if (value.size() < 39)
        return "";
    std::string digits;
    // An element and its blank take five characters, so the digit pairs start at 2, 7, 12 and so
    // on up to 37. The last pair ends at index 38, just inside the length checked above; elements
    // after the eighth are ignored.
    for (std::size_t position = 2; position <= 37; position += 5)
        digits += value.substr(position, 2);
    return digits;
}

// Expects decimal text, which is why the caller passes decimal() and not the raw hexadecimal
// value.
std::string ConnectionModeText(const std::string& decimal)
{
    if (TextEqualsAttributeValue(decimal, Core::AttributeValue(0u)))
        return "RAID";
    if (TextEqualsAttributeValue(decimal, Core::AttributeValue(1u)))
        return "HBA";
    if (TextEqualsAttributeValue(decimal, Core::AttributeValue(2u)))
        return "Mixed";
    return "Unknown";
}

} // namespace

std::string ReportFieldText(const std::string& fieldName, const std::string& value, const std::string& offset)
{
    const std::string_view field = fieldName;
    // Most members have no meaning of their own: their value is not parsed.
    const auto parsed = [&value] {
        unsigned long long number = 0;
        // The text is read as hexadecimal with or without "0x", up to the first character that
        // does not fit: "0x200" gives 512. Text that does not start with a number counts as zero,
        // so a rule then shows 0 and not an error.
        if (std::sscanf(value.c_str(), "%llx", &number) != 1)
            number = 0;
        return number;
    };
    const auto decimal = [&] { return Common::UInt64ToString(parsed()); };
    const auto bytes = [&](unsigned long long unit) { return static_cast<long long>(parsed() * unit); };

    if (field == "wBlockSize")
        return decimal() + " Bytes Per Block";
    if (field == "dwTotalBlocks")
        return FormatMarketingCapacity(parsed() * 512u);
    // The size is counted in blocks of 512 bytes: 0x800 is 2048 blocks, or 1048576 bytes.
    if (field == "dwRISSize")
        return FormatByteSize(bytes(512), false, false);
    if (field == "dwExpansionMemorySize")
        return FormatByteSize(bytes(1024), false, false);
    if (FieldIsOneOf(field, {"wDaughterboardSizeInMB", "dwMaximumSafeFullStripeSizeMB"}))
        return FormatByteSize(bytes(1048576), false, false);
    // Timers counted in tenths of a second.
    if (FieldIsOneOf(field, {"wSurfaceDelay", "dwDuration", "dwElapsed"}) ||
        (field == "wTimerRemaining" && offset == "98"))
        return Common::UInt64ToString(parsed() / 10) + " second(s)";
    // The same name wTimerRemaining stands for tenths of a second at offset 98 and for minutes at
    // offset 2, so only the offset tells them apart; at another offset it gets no text. Offsets
    // are compared as text, so "02" would not match.
    if (field == "wMNPDelay" || (field == "wTimerRemaining" && offset == "2"))
        return decimal() + " minute(s)";
    if (field == "dwMaxCoalesceDelay")
        return decimal() + " microseconds";
    if (FieldIsOneOf(field, {"bPercentWriteCache", "bPercentReadCache", "bDefaultPercentReadCache",
                             "bDefaultPercentWriteCache", "bInitializationPercentageComplete"}))
        return decimal() + "%";
    // Offsets are recognised by the start of their name, so a new one needs no entry in
    // kCountFields.
    if (field.starts_with("dwOffsetTo") || field.starts_with("wOffsetTo") || IsCountField(field))
        return decimal();
    // These take the raw text, since parsing a byte array as one number would stop after its first
    // element.
    if (FieldIsOneOf(field, {"bSASAddress", "bWWID", "bWWIDNumber"}) || (field == "bPortName" && offset == "36"))
        return AddressDigits(value);
    if (FieldIsOneOf(field, {"bConnectionMode", "bConnectorMode"}))
        return ConnectionModeText(decimal());
    return "";
}

} // namespace VWDRPL_PRIVATE
