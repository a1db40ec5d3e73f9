// The drive capacities sold under a rounded label: 36 block counts, 26 labels.
#include "app/cli/show/MarketingSizeTable.h"

#include "app/cli/show/SizeFormatting.h"

namespace VWDCML_PRIVATE {

namespace {

// clang-format off
constexpr MarketingSizeRow kMarketingSizes[] = {
    {636508, "330", kUnitMB},
    {644700, "330", kUnitMB},
    {1082808, "550", kUnitMB},
    {1091000, "550", kUnitMB},
    {2042808, "1.05", kUnitGB},
    {2051000, "1.05", kUnitGB},
    {4110000, "2.1", kUnitGB},
    {8371888, "4.3", kUnitGB},
    {8377808, "4.3", kUnitGB},
    {8380080, "4.3", kUnitGB},
    {8386000, "4.3", kUnitGB},
    {17765308, "9.1", kUnitGB},
    {17765332, "9.1", kUnitGB},
    {71132960, "36", kUnitGB},
    {117210240, "60", kUnitGB},
    {117231408, "60", kUnitGB},
    {143374738, "72", kUnitGB},
    {195371568, "100", kUnitGB},
    {234441648, "120", kUnitGB},
    {286749488, "146", kUnitGB},
    {292968750, "150", kUnitGB},
    {312581808, "160", kUnitGB},
    {390721968, "200", kUnitGB},
    {488397168, "250", kUnitGB},
    {585929308, "300", kUnitGB},
    {585937500, "300", kUnitGB},
    {781250000, "400", kUnitGB},
    {781422768, "400", kUnitGB},
    {879097968, "450", kUnitGB},
    {976773168, "500", kUnitGB},
    {1172123568, "600", kUnitGB},
    {1465149168, "750", kUnitGB},
    {1562824368, "800", kUnitGB},
    {1953525168, "1", kUnitTB},
    {3907029168, "2", kUnitTB},
    {5860533168, "3", kUnitTB},
};
// clang-format on

} // namespace

// The span views the constant table itself, so nothing is copied, it stays valid for the whole
// run, and its length follows the array when rows are added. Rows ascend by block count and no
// count occurs twice, but labels repeat: 636508 and 644700 are both "330" in kUnitMB. Read number
// and unit together, since "1" with kUnitTB follows "800" with kUnitGB.
std::span<const MarketingSizeRow> MarketingSizeRows()
{
    return kMarketingSizes;
}

} // namespace VWDCML_PRIVATE
