#pragma once
// The capacity under which a drive is sold, in decimal units.
#include <cstdint>
#include <string>

// Below 10^12 bytes whole gigabytes ("300 GB"); from there terabytes with the
// truncated tenth shown only when it is not 0 ("1.2 TB", "2 TB"). Exactly
// 73,407,865,856 bytes is the drive sold as "72 GB".
std::string FormatMarketingCapacity(std::uint64_t bytes);
