#pragma once
// The capacity of a volume in two units: power-of-two first, power-of-ten in
// parentheses. The unit words are part of the text, not display keys.
#include <cstdint>
#include <string>

// Below 2^30 bytes whole numbers, truncated: "512 MiB (536 MB)". From there
// GiB and GB, from 2^40 bytes TiB and TB, each with two decimals rounded
// half up: "1.00 GiB (1.07 GB)", "1024.00 GiB (1099.51 GB)".
std::string BytesToCapacityText(std::uint64_t bytes);
