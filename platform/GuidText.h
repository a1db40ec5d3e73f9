#pragma once
// GUIDs as setup writes them: "{4D36E97B-E325-11CE-BFC1-08002BE10318}".
#include "platform/WinTypes.h"

#include <optional>
#include <string>

namespace win {

// Upper-case hexadecimal digits in braces.
std::string GuidToText(const GUID& guid);
// Braces and letter case as they come; nothing for any other shape.
std::optional<GUID> GuidFromText(const std::string& text);

} // namespace win
