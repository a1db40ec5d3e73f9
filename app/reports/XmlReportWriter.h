#pragma once
// The XML rendering of the diagnostic report: an element per node, named
// after it, with its attributes in name order and its children nested.
// Every attribute value is escaped, so any device text parses back as it
// was (characters XML cannot hold become U+FFFD).
#include "app/reports/ReportProperty.h"

namespace VWDRPL_PRIVATE {

// The node's element at `depth` (three blanks each), CR LF after every tag.
void WriteXml(Common::OutputStream& stream, Property& node, int format, bool ssdReport, unsigned depth);

} // namespace VWDRPL_PRIVATE
