// Stand-ins until the detail panes, the encryption dashboard and the report
// saving are built: no sections, no dashboard, no removable device, and a
// save that cannot be made.
#include "app/webui/PresentationServices.h"

namespace VWDOPL {

namespace {

constexpr int kCannotCreateFile = 3;

} // namespace

DetailSections GetDeviceDetails(const std::string&, int, bool)
{
    return {};
}

DashboardSections GetEncryptionDashboard()
{
    return {};
}

std::vector<RemovableDevice> EnumerateRemovableDevices()
{
    return {};
}

int WriteReportToRemovableDevice(const std::string&, const std::string&, const char*, std::size_t)
{
    return kCannotCreateFile;
}

} // namespace VWDOPL
