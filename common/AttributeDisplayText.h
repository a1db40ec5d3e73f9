#pragma once
// The display texts of attribute values, the same in every output: a value
// becomes a display-string key with "|" arguments ("STR_MIB|2") or stays as
// it is. Nothing here fails; a text that is not a number reads as 0.
#include <string>

// Array numbers as letters (0 A, 25 Z, 26 a), drive and bus numbers counted
// from 1, block counts as unit keys, percentages truncated to their decimals;
// names without a rule keep the value unchanged.
std::string FormatAttributeValueForDisplay(const std::string& name, const std::string& value);

// The block count as "STR_KIB|n" or "STR_MIB|n", truncated; any other key
// keeps the count as it is.
std::string FormatBlocksAsUnitKey(const std::string& blocks, const std::string& unitKey);

// The number truncated (never rounded up) to `decimals` digits, then "%":
// 45.678 with 2 gives "45.67%", 0.29 with 2 gives "0.28%" because the
// product is formed in double precision.
std::string FormatPercentText(const std::string& number, int decimals);

// Decimal gigabytes with one truncated tenth ("STR_GB|500.1"); a few block
// counts of old drives give their labelled sizes ("STR_MB|330").
std::string FormatMarketingSizeKey(const std::string& totalBlocks);
