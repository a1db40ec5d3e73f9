#pragma once
// Text of a fixed-width character field of a controller structure.
#include <cstddef>
#include <string>

namespace Operations {

// The field's characters up to its first NUL or `length` characters,
// whichever comes first; empty for a null pointer or a length of 0. Nothing
// is trimmed: blanks that pad the field stay.
std::string FixedFieldToString(const void* field, std::size_t length);

} // namespace Operations
