// The short forms the command line accepts for words and values (46 pairs).
#include "app/cli/grammar/CommandWordTables.h"

namespace VWDCML_PRIVATE {

namespace {

// clang-format off
constexpr ShorthandPair kShorthandPairs[] = {
    {"aa", "arrayaccelerator"},
    {"mp", "modifyparitygroups"},
    {"au", "allunassigned"},
    {"nbwc", "nobatterywritecache"},
    {"ca", "caching"},
    {"npg", "numberparitygroups"},
    {"cm", "configurationmode"},
    {"pim", "parityinitializationmethod"},
    {"cr", "cacheratio"},
    {"qd", "queuedepth"},
    {"cs", "consolidatespace"},
    {"pd", "physicaldrive"},
    {"ctrl", "controller"},
    {"ps", "parallelscsi"},
    {"del", "delete"},
    {"ppto", "postprompttimeout"},
    {"dpo", "degradedperformanceoptimization"},
    {"rc", "readcache"},
    {"dwc", "drivewritecache"},
    {"r1wb", "raid1writebuffering"},
    {"dt", "drivetype"},
    {"rm", "raidmode"},
    {"enc", "enclosure"},
    {"rp", "rebuildpriority"},
    {"ep", "expandpriority"},
    {"saen", "surfaceanalysiseventnotify"},
    {"es", "elevatorsort"},
    {"sam", "spareactivationmode"},
    {"irp", "inconsistencyrepairpolicy"},
    {"pssc", "parallelsurfacescancount"},
    {"hm", "hbamode"},
    {"ssd", "surfacescandelay"},
    {"lat", "latency"},
    {"ssdpd", "ssdphysicaldrive"},
    {"ld", "logicaldrive"},
    {"ssm", "surfacescanmode"},
    {"ldl", "logicaldrivelabel"},
    {"sn", "serialnumber"},
    {"mnpd", "mnpdelay"},
    {"ss", "stripsize"},
    {"eoe", "exitonerror"},
    {"td", "tapedrive"},
    {"rdc", "readcache"},
    {"wfcr", "waitforcacheroom"},
    {"ssdopo", "ssdoverprovisioningoptimization"},
    {"x", "exit"},
};
// clang-format on

} // namespace

std::span<const ShorthandPair> ShorthandPairs()
{
    return kShorthandPairs;
}

} // namespace VWDCML_PRIVATE
