// Stand-ins until the report saving is built: no removable device, and a
// save that cannot be made.
#include "app/webui/PresentationServices.h"

namespace VWDOPL {

namespace {

constexpr int kCannotCreateFile = 3;

} // namespace

std::vector<RemovableDevice> EnumerateRemovableDevices()
{
    return {};
}

int WriteReportToRemovableDevice(const std::string&, const std::string&, const char*, std::size_t)
{
    return kCannotCreateFile;
}

} // namespace VWDOPL
