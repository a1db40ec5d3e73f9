#pragma once
// Drive lists as the command line takes them: comma-separated addresses
// ("1I:1:3", "1:3") and ranges of them ("1:1-1:6"), with every range
// expanded into the addresses it covers.
#include <string>

namespace VWDCML_PRIVATE {

class CLIPrinter;

// The list upper-cased, each range replaced by its addresses (each followed
// by "*" with `mark`, so that a consumer may pass over one that names no
// drive). "all" and "allunassigned" come back unchanged; single addresses
// are not checked here. A malformed range is reported through the printer
// and gives the empty text.
std::string ParseDriveList(const CLIPrinter& printer, const std::string& text, bool mark);

} // namespace VWDCML_PRIVATE
