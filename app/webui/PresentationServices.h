#pragma once
// What the browser's RPC methods ask of the presentation layer: device
// details, the encryption dashboard, and the removable devices a report can
// be saved to.
#include "app/webui/DashboardCells.h"
#include "app/webui/OPLDeviceManager.h"

#include <cstddef>
#include <string>
#include <vector>

namespace VWDOPL {

using VWDOPL_PRIVATE::DetailSection;
using VWDOPL_PRIVATE::DetailSections;

// The sections of a device; an empty id means the one selected device.
// Levels of 10 and more count as the level less 10; refresh re-reads the
// device first.
DetailSections GetDeviceDetails(const std::string& id, int level, bool refresh);

struct DashboardSection {
    DashboardSection() = default;
    DashboardSection(const std::string& name, const std::string& type) : SectionName(name), SectionType(type) {}
    // Appends a copy; the passed row is left as it was.
    void AddRow(const DashboardRow& row) { Rows.push_back(row); }
    void SetColumnCount(int count) { ColumnCount = count; }

    std::string SectionName;
    // "TABLE" or "MESSAGE"; the browser shows no other kind.
    std::string SectionType;
    int ColumnCount = 0;
    std::vector<DashboardRow> Rows;
    std::string Message;
};
using DashboardSections = std::vector<DashboardSection>;
// Built for the current master device.
DashboardSections GetEncryptionDashboard();

struct RemovableDevice {
    std::string id;
    std::string description;
};
std::vector<RemovableDevice> EnumerateRemovableDevices();
// 0 when every byte was written; 3 when the file cannot be created or a
// write fails.
int WriteReportToRemovableDevice(const std::string& id, const std::string& fileName, const char* bytes,
                                 std::size_t length);

} // namespace VWDOPL
