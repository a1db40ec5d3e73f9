#pragma once
// The report scanner over the plain-text rendering. It relies on the text
// layout: CR LF line ends; an item's name in columns 0 to 39 and its value
// from column 40; block titles "<device> : <structure>"; continuation lines
// blank in columns 0 to 39; device tables whose "Device" column starts in
// column 49. It only moves forward, with room for one line handed back.
#include "app/reports/ReportScanner.h"

#include <cstddef>
#include <memory>
#include <string>

namespace VWDRPL_PRIVATE {

class TextReportScanner : public ReportScanner {
public:
    // The size of a decoded "RIS Hex Dump" value, whatever the dump holds.
    static constexpr std::size_t kHexDumpSize = 0x28000;

    // Scans the first `size` characters of the shared text (at most its
    // length).
    TextReportScanner(std::shared_ptr<const std::string> text, std::size_t size);

    bool ScanIdentifyControllerSection(std::string& name) override;
    bool ScanRISSection() override;
    // A "Device Number" item's value becomes the comma-separated "Device"
    // column of the table below it, when one follows; a "RIS Hex Dump"
    // item's value becomes the kHexDumpSize bytes its lines decode to.
    bool ScanDeviceItem(std::string& name, std::string& value) override;

    // The next raw line, without its line end. A last line without a line
    // end counts only when it has two characters or more.
    bool SkipLine(std::string& line);
    // The handed-back line if there is one, else the next line that is not
    // empty; false at the end of the text.
    bool NextNonEmptyLine(std::string& line);

private:
    void ReadDeviceTable(std::string& value);
    void ReadHexDump(const std::string& firstLine, std::string& value);

    std::shared_ptr<const std::string> text_;
    std::size_t size_;
    std::size_t position_ = 0;
    std::string pendingLine_;
};

} // namespace VWDRPL_PRIVATE
