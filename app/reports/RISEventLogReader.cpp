#include "app/reports/RISEventLogReader.h"

namespace VWDRPL_PRIVATE {

namespace {

// Files an item under its header key; false for a name that is no header
// item.
bool StoreHeaderItem(const std::string& name, const std::string& value, std::map<std::string, std::string>& pairs)
{
    if (name == "QUILLET Version") {
        pairs["QUILLET_VERSION"] = value;
    } else if (name == "Diagnostic Module Version") {
        pairs["DAVADOD_VERSION"] = value;
    } else if (name == "Time Generated") {
        pairs["TIMESTAMP"] = value;
    } else {
        // The application's own line: its name, then " Version".
        const std::size_t at = name.rfind(" Version");
        if (name.size() < 8 || at == std::string::npos)
            return false;
        pairs["APPLICATION_NAME"] = name.substr(0, at);
        pairs["APPLICATION_VERSION"] = value;
    }
    return true;
}

} // namespace

RISEventLogReader::RISEventLogReader(Common::shared_ptr<ReportScanner> scanner_) : scanner(std::move(scanner_)) {}

bool RISEventLogReader::ReadRISHeaderPairs()
{
    if (!scanner || scanner->failed)
        return false;
    int read = 0;
    std::string name;
    std::string value;
    // The header is three items, or four when the report carries the
    // Quillet version; the first line without an item ends it.
    while (read < kMaxHeaderItems && scanner->ScanDeviceItem(name, value)) {
        if (!StoreHeaderItem(name, value, headerPairs))
            return false;
        ++read;
    }
    return read > 0;
}

bool RISEventLogReader::ReadRISAreas()
{
    std::string name;
    while (scanner->ScanIdentifyControllerSection(name)) {
        controllerNames.push_back(name);
        std::vector<RISArea>& areas = areasByController[name];
        areas.clear();
        while (scanner->ScanRISSection()) {
            RISArea area;
            ReadRISArea(area);
            areas.push_back(std::move(area));
        }
    }
    return !scanner->failed;
}

bool RISEventLogReader::ReadRISArea(RISArea& area)
{
    bool haveDevices = false;
    bool haveDump = false;
    std::string name;
    std::string value;
    while (!(haveDevices && haveDump) && scanner->ScanDeviceItem(name, value)) {
        if (name == "Device Number") {
            area.properties["DEVICE_NAMES"] = value;
            haveDevices = true;
        } else if (name == "RIS Hex Dump") {
            DecodeEventLog(reinterpret_cast<const unsigned char*>(value.data()), value.size(), area.events);
            haveDump = true;
        }
    }
    return haveDevices && haveDump;
}

} // namespace VWDRPL_PRIVATE
