#pragma once
// The HTML rendering of the diagnostic report: a fragment of tables that
// the report's viewer page frames. The page supplies the style classes, the
// pictures under "images/" and the functions the fragment calls
// (ScrollToKDXReportTop, ScrollToKDXReportDevice,
// ScrollToKDXReportDeviceSection, AddFilterToIcon). Every stored text is
// escaped on its way in; the fragment's own literals are written as they
// are.
#include "app/reports/ReportProperty.h"

namespace VWDRPL_PRIVATE {

// The whole fragment from the root; nothing for a root without children.
void WriteHtmlReport(Common::OutputStream& stream, Property& root);
// One node of a device section with its subtree.
void WriteHtmlDevice(Common::OutputStream& stream, const PropertyPtr& node);
// The links in front of a caption, from the top of the report down to the
// node, added in front of `label`.
void HtmlBreadcrumb(Property* node, std::string& label, const std::string& separator);

// Property rows alternate their colour across the whole process; tests
// start from the plain colour.
void ResetHtmlRowColourForTests();

} // namespace VWDRPL_PRIVATE
