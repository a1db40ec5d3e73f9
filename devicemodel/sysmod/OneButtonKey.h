#pragma once
// The key text of the one-button encryption set-up: the fixed recovery
// question that the set-up stores on a controller, by which the controller
// information read recognises a controller set up that way.
//
// It is a setting, not a constant: its default is the text the library ships
// with, and a site can replace it. The text is a key and is never published,
// logged or dumped.
#include <string>
#include <string_view>

namespace Encryption {

// 255 printable characters, no line break.
inline constexpr std::size_t kOneButtonKeyLength = 255;

// The current key text (a copy; clear it after use).
std::string OneButtonKeyText();
// Replaces the key text; an empty text matches nothing.
void SetOneButtonKeyText(std::string_view text);
// Back to the shipped default.
void ResetOneButtonKeyText();

// Whether `text` is exactly the current key text. An empty key never
// matches. The comparison takes the same time wherever the texts differ.
bool MatchesOneButtonKey(std::string_view text);

} // namespace Encryption
