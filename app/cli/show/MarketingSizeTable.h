#pragma once
// The exact block counts of drive models and the capacity each is sold as.
#include <cstdint>
#include <span>

namespace VWDCML_PRIVATE {

struct MarketingSizeRow {
    std::uint64_t blocks;
    const char* number; // "1.05"
    int unit; // a SizeUnit code
};

std::span<const MarketingSizeRow> MarketingSizeRows();

} // namespace VWDCML_PRIVATE
