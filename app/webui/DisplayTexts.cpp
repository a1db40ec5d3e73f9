/*
 * Builds display texts from device attributes and from a switch held on the root device.
 */
#include "app/webui/DisplayTexts.h"

#include "app/webui/OPLState.h"
#include "common/CapacityText.h"
#include "common/TextConversion.h"

#include <algorithm>

namespace VWDOPL_PRIVATE {

std::string MockupDataSwitch(const std::string& name)
{
    const Core::DevicePtr root = GetOPLState().deviceManager.GetRootDevice();
    // Without a root device the name is returned unchanged, just as when the switch is off.
    if (!root || !root->HasAttributeWithValue("GUI_NAME_MOCKUP_DATA", "GUI_VALUE_TRUE"))
        return name;
    std::string label = name;
    std::replace(label.begin(), label.end(), '_', ' ');
    return label;
}

std::string BlocksToCapacityText(Core::DevicePtr device)
{
    if (!device)
        return BytesToCapacityText(0);
    const std::uint64_t blocks = Common::StringToUInt64(device->GetValueFor("ATTR_NAME_USEABLE_BLOCKS"));
    const std::uint64_t blockSize = Common::StringToUInt64(device->GetValueFor("ATTR_NAME_BLOCK_SIZE"));
    // For example, 2048 useable blocks of 512 bytes pass 1048576 bytes on to the formatter.
    return BytesToCapacityText(blocks * blockSize);
}

} // namespace VWDOPL_PRIVATE
