#pragma once
// The plain-text rendering of a report tree. Its layout is read back by the
// text report scanner, so the columns are fixed: names in columns 0 to 39,
// values from column 40, wrapped at 160; CR LF after every line.
#include "app/reports/ReportProperty.h"

#include <cstddef>
#include <string>

namespace VWDRPL_PRIVATE {

inline constexpr std::size_t kTextValueColumn = 40;
inline constexpr std::size_t kTextLineWidth = 160;

// The whole report from its root: the report's own properties, the device
// summary (with the consolidated errors for the diagnostic report), then one
// titled section per device.
void WriteTextReport(Common::OutputStream& stream, PropertyComposite& root, bool ssdReport);

// A block title: from `node` up to the root, an empty label becomes the
// node's "id" (and " (variation)"), and each node with a "marketingName"
// puts that name and `separator` in front.
void PathLabel(const PropertyPtr& node, std::string& label, const std::string& separator);

} // namespace VWDRPL_PRIVATE
