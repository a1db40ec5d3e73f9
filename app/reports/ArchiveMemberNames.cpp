/*
 * Turns device texts into archive name parts; one character test serves both the replacing and the
 * checking function, so whatever MemberNameSafeText returns passes IsMemberNameSafe.
 */
#include "app/reports/ArchiveMemberNames.h"

#include <algorithm>

namespace VWDRPL_PRIVATE {

namespace {

bool IsMemberNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

} // namespace

std::string MemberNameSafeText(const std::string& text)
{
    // The length stays the same: "Bay 1/2" becomes "Bay_1_2".
    std::string safe = text;
    std::replace_if(
        safe.begin(), safe.end(), [](char c) { return !IsMemberNameCharacter(c); }, '_');
    return safe;
}

bool IsMemberNameSafe(const std::string& text)
{
    // An empty text passes too, as all_of is true for an empty range.
    return std::all_of(text.begin(), text.end(), IsMemberNameCharacter);
}

std::string ControllerMemberPart(Core::Device& controller)
{
    if (controller.HasAttribute("ATTR_NAME_SLOT")) {
        const std::string slot = controller.GetValueFor("ATTR_NAME_SLOT");
        // An unknown slot falls through to the serial number.
        if (slot != "ATTR_VALUE_SLOT_UNKNOWN")
            return "slot_" + MemberNameSafeText(slot);
    }
    if (controller.HasAttribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER"))
        return "sn_" + MemberNameSafeText(controller.GetValueFor("ATTR_NAME_CONTROLLER_SERIAL_NUMBER"));
    return "";
}

} // namespace VWDRPL_PRIVATE
