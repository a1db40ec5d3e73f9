#pragma once
// The two pages that view a report archive's renderings in a browser: the
// diagnostic report page, with "<!.DiagHtmlOutput>" where the HTML
// rendering goes, and the SSD wear report page, which draws the script
// rendering beside it. Both with CR LF line ends.
#include <string>

namespace VWDRPL_PRIVATE {

inline constexpr const char* kDiagHtmlOutputTag = "<!.DiagHtmlOutput>";

const std::string& DiagnosticReportViewerPage();
const std::string& SSDWearReportViewerPage();

} // namespace VWDRPL_PRIVATE
