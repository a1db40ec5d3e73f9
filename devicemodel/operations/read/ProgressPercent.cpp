/*
 * Sets a volume's blocks left against its usable blocks through PercentDone, so 250 left of 1000
 * gives 75 percent.
 */
#include "devicemodel/operations/read/ProgressPercent.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Device.h"

namespace Operations {

std::optional<double> PercentDoneFromBlocksLeft(const Core::Device& volume)
{
    if (!volume.HasAttribute("ATTR_NAME_BLOCKS_LEFT_TO_EXPAND"))
        return std::nullopt;
    return PercentDone(Common::StringToUInt64(volume.GetValueFor("ATTR_NAME_USEABLE_BLOCKS")),
                       Common::StringToUInt64(volume.GetValueFor("ATTR_NAME_BLOCKS_LEFT_TO_EXPAND")));
}

} // namespace Operations
