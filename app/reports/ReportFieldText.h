#pragma once
// The readable meaning, with its unit, of some fields of the controller's
// data structures, shown beside their raw hexadecimal values.
#include <string>

namespace VWDRPL_PRIVATE {

// `field` as the structure dictionary names it, `value` as the structure
// dumpers write it (hexadecimal text), `offset` the field's byte offset as
// decimal text (two names mean different things at different offsets).
// Empty when the field has no text; the caller keeps its own rendering.
std::string ReportFieldText(const std::string& field, const std::string& value, const std::string& offset);

} // namespace VWDRPL_PRIVATE
