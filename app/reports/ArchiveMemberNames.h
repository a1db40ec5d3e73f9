#pragma once
// The part of an archive member's name that tells which controller the
// member comes from.
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDRPL_PRIVATE {

// "slot_" + slot when the controller knows its slot, else "sn_" + serial
// number when it has one, else empty. Device texts keep only letters,
// digits, "_" and "-"; any other character becomes "_", so no text can
// reach outside the member name.
std::string ControllerMemberPart(Core::Device& controller);

// The text with every character but [A-Za-z0-9_-] replaced by "_".
std::string MemberNameSafeText(const std::string& text);
// Whether the text is a member-name part as it stands.
bool IsMemberNameSafe(const std::string& text);

} // namespace VWDRPL_PRIVATE
