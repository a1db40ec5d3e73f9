#pragma once
// Capacities of sizes counted in 512-byte blocks, in power-of-two units.
// Callers pair the two: "[" unit key "|" amount "]" inside a larger text.
#include <string>

// "STR_TIB" above 2^31 blocks, "STR_GIB" above 2^21, else "STR_MIB"; both
// limits are strict (exactly 2^21 blocks is still "STR_MIB"). With `percent`
// set, "_PERCENT" is appended.
std::string CapacityUnitKey(double blocks, bool percent);

// The amount in the unit a key names, truncated, never rounded up: tera- and
// gigabyte keys keep one decimal ("1.5"), megabyte keys none ("1024"). The
// decimal keys "STR_TB", "STR_GB" and "STR_MB" count in the same power-of-two
// units as their binary partners. Any other key gives the empty text.
std::string FormatCapacityForUnit(double blocks, const std::string& unitKey);
