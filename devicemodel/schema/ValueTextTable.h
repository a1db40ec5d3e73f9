#pragma once
// Tables that turn a controller code into its attribute-value text. Each
// large table lives in a file of its own; a code without a row reads as the
// caller's fallback text.
#include <cstdint>
#include <span>

namespace Schema {

struct CodeText {
    std::uint8_t code;
    const char* text;
};

// The text of the first row with that code, else the fallback.
const char* FindCodeText(std::span<const CodeText> table, unsigned code, const char* fallback);

// Why the controller's cache is disabled (wCacheDisableCode); 14, 15 and
// codes above 31 have no row.
std::span<const CodeText> CacheDisableCodeTexts();
// Why a physical drive last failed (bLastFailureReason).
std::span<const CodeText> LastFailureReasonTexts();
// The state of a logical drive (bUnitStatus); codes above 27 have no row.
std::span<const CodeText> LogicalDriveStatusTexts();

} // namespace Schema
