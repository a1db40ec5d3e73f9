#pragma once
// Reads a rendered report back, piece by piece, for the event-log reader:
// the controller sections, the data-area sections inside them and the name
// and value of each item.
#include <string>

namespace VWDRPL_PRIVATE {

class ReportScanner {
public:
    virtual ~ReportScanner() = default;

    // Moves to the next controller section; its device name in `name`.
    // False at the end of the report.
    virtual bool ScanIdentifyControllerSection(std::string& name) = 0;
    // Moves to the next data-area section of the current controller. False
    // at the end of the report or where the next controller section starts
    // (that section is then the next one found).
    virtual bool ScanRISSection() = 0;
    // Reads the next item. False at the end, or for a line that holds no
    // item (that line is used up).
    virtual bool ScanDeviceItem(std::string& name, std::string& value) = 0;

    // Set by a scanner that cannot go on; the readers stop on it.
    bool failed = false;
    std::string message;
};

} // namespace VWDRPL_PRIVATE
