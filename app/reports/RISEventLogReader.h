#pragma once
// Reads the controllers' event logs back out of a rendered report: the
// report's header items, then each controller section's data areas with
// their device lists and decoded events.
#include "app/reports/RISEventLog.h"
#include "app/reports/ReportScanner.h"
#include "common/SharedPtr.h"

#include <map>
#include <string>
#include <vector>

namespace VWDRPL_PRIVATE {

class RISEventLogReader {
public:
    // The header items the reader takes at most.
    static constexpr int kMaxHeaderItems = 4;

    explicit RISEventLogReader(Common::shared_ptr<ReportScanner> scanner);

    // Reads the report's header items into headerPairs, stopping after four
    // or at the first line that holds no item. False when no item comes
    // first, or an item is not one of the known header items.
    bool ReadRISHeaderPairs();
    // Collects every controller section and its areas. False only when the
    // scanner reports a failure.
    bool ReadRISAreas();
    // Reads items until the area's "Device Number" and "RIS Hex Dump" items
    // were both read; false when the report ends before.
    bool ReadRISArea(RISArea& area);

    Common::shared_ptr<ReportScanner> scanner;
    std::map<std::string, std::string> headerPairs;
    std::vector<std::string> controllerNames; // in the order met
    std::map<std::string, std::vector<RISArea>> areasByController;
};

} // namespace VWDRPL_PRIVATE
