#pragma once
// The encryption manager: the node an encryption-capable controller shows
// below itself (its id followed by ":EM"), its detail entry, and the
// dashboard that shows the controller's encryption settings, each linked to
// the page that changes it.
#include "app/webui/DashboardCells.h"
#include "app/webui/OPLDeviceManager.h"

#include <string>
#include <vector>

namespace VWDOPL {

struct DashboardSection {
    DashboardSection(const std::string& name, const std::string& type) : SectionName(name), SectionType(type) {}
    // Appends a copy; the passed row is left as it was.
    void AddRow(const DashboardRow& row) { Rows.push_back(row); }
    void SetColumnCount(int count) { ColumnCount = count; }

    std::string SectionName;
    std::string SectionType; // "TABLE" or "MESSAGE"
    std::vector<DashboardRow> Rows;
    int ColumnCount = 0;
    std::string Message;
};

// The selected controller's ":EM" id (the selected id itself when it is one),
// with its alias to the controller; nothing unless exactly one controller
// that shows the node is selected.
void EnumerateEncryptionManagers(std::vector<std::string>& ids);

// The master device's dashboard: one message section until encryption is
// set up, else settings, login (not in one-button mode) and utilities.
// Empty without a master device.
std::vector<DashboardSection> GetEncryptionDashboard();

} // namespace VWDOPL

namespace VWDOPL_PRIVATE {

// "L0" of the encryption manager; nothing for a negative level.
DetailSections BuildEncryptionDashboardSections(Core::DevicePtr controller, int level);

} // namespace VWDOPL_PRIVATE
