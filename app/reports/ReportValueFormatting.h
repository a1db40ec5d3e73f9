#pragma once
// How the diagnostic report turns stored identifiers and values into words:
// the lookups over the report's text tables with their fallbacks, the time
// stamp, byte counts in powers of 1024, percentages, renderings by attribute
// name, and the identifier transforms. Pure text functions; none fails.
#include "devicemodel/core/AttributeValue.h"
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDRPL_PRIVATE {

// The property key of an attribute name; the name itself without a row.
std::string ReportPropertyKey(const std::string& name);

// The display text of a name/value pair. Without a table row: a structure
// or field name (ATTR_NAME_NAME) becomes words; a value starting "0x" is
// lower-cased, and a long run of equal zero elements is shortened to
// "All Zeroes (N x [0x00])"; any other value is cut at its first character
// outside 0x20..0x7E. `group` is the attribute group holding the pair
// (ATTR_NAME_STRUCTURE, ATTR_NAME_MEMBER, ...) or empty.
std::string ReportAttributeText(const std::string& name, const std::string& value, const std::string& group);

// The local time of the installed clock, with English names whatever the
// process locale: "Sunday December 07, 2025 1:05:09PM".
std::string FormatReportTime();

// Unit steps of ScaleByteCount: 0 bytes, 3 KiB, 6 MiB, 9 GiB, 12 TiB, 15 PiB.
// `step` 0 picks the largest step the count reaches; 3..15 force that step;
// anything else gives 0. The tenth is truncated, never rounded; it is shown
// with `alwaysDecimal`, or when it is not 0 and `hideFraction` is clear.
std::string ScaleByteCount(long long bytes, int& step, bool alwaysDecimal, bool hideFraction);
// The scaled count with " KiB" .. " PiB", or the short " KB" .. " PB" with
// `decimalUnits` (still powers of 1024); bytes below 1024 have no unit.
std::string FormatByteSize(long long bytes, bool alwaysDecimal, bool decimalUnits);


// The value rendered by its attribute name: sizes from block counts, one-
// based numbers, percentages, the monitoring delay; `deviceType` is the
// owning device's ATTR_NAME_TYPE. Names without a rule keep the value.
std::string FormatReportAttributeValue(const std::string& name, const std::string& value,
                                       const std::string& deviceType);

// The readable name and value of a named value (a pair of name and value);
// any other entry reads as an empty name and value.
std::string ReportAttributeNameText(const Core::AttributeValue& entry);
std::string ReportAttributeValueText(const Core::AttributeValue& entry, Core::DevicePtr device);

// "ATTR_NAME_CACHE_SIZE" gives "Attr Name Cache Size": underscores start
// words (runs give one separator, none at either end).
std::string IdentifierToWords(const std::string& identifier, const std::string& separator);
// "RAMFirmwareRev" gives "RAM Firmware Rev", "Port2Status" "Port 2 Status".
std::string SplitCamelCase(const std::string& text);
// Without "ATTR_NAME_".
std::string StripNamePrefix(const std::string& name);
// The value without as many characters as the name has plus one, when the
// name starts "ATTR_NAME_" and the value "ATTR_VALUE_" and is longer; the
// middle is not compared ("ATTR_VALUE_STATUS_OK" gives "_OK").
std::string StripValuePrefix(const std::string& name, const std::string& value);
// Hexadecimal text (white space and "0x" allowed) as unsigned decimal text;
// "0" when it holds no number.
std::string HexTextToDecimal(const std::string& text);

bool TextEqualsAttributeValue(const std::string& text, const Core::AttributeValue& value);

// snprintf into a caller's buffer of 256 bytes; longer output is cut.
int FormatText256(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace VWDRPL_PRIVATE
