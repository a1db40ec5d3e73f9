// The routes of the modify command in the order they are tested.
#include "app/cli/config/ModifyRoutingTable.h"

#include "app/cli/engine/StorageCLI.h"

namespace VWDCML_PRIVATE {

// Maps the first parameter of a modify command to the StorageCLI member function that handles it.
// FindModifyRoute walks the rows from the top and returns the first whose names include the given
// word; FindModifyGroup narrows that row to its function pointer. The table is constant and
// nothing here changes it, so the pointers handed out stay valid for the whole run and are not
// owned by the caller. No name stands in two rows at present, so the order decides nothing until a
// duplicate is added, when the upper row would win.
const ModifyRoute kModifyRoutes[] = {
    {{"drives", "drivetype"}, &StorageCLI::ModifyDriveList, "array or logical drive"},
    {{"rebuildpriority"}, &StorageCLI::ModifyControllerParameters},
    {{"elevatorsort"}, &StorageCLI::ModifyTail},
    {{"degradedperformanceoptimization"}, &StorageCLI::ModifyTail},
    {{"inconsistencyrepairpolicy"}, &StorageCLI::ModifyTail},
    {{"waitforcacheroom"}, &StorageCLI::ModifyControllerSwitches},
    {{"surfaceanalysiseventnotify"}, &StorageCLI::ModifyControllerSwitches},
    {{"raid1writebuffering"}, &StorageCLI::ModifyControllerSwitches},
    {{"spareactivationmode"}, &StorageCLI::ModifyControllerParameters},
    {{"mnpdelay"}, &StorageCLI::ModifyControllerParameters},
    {{"queuedepth"}, &StorageCLI::ModifyTail},
    {{"postprompttimeout"}, &StorageCLI::ModifyControllerParameters},
    {{"configurationmode"}, &StorageCLI::ModifyTail},
    {{"sepzoning"}, &StorageCLI::ModifySepZoning},
    {{"expandpriority"}, &StorageCLI::ModifyTail},
    {{"rightphys"}, &StorageCLI::ModifyTail},
    {{"replacemissingspares"}, &StorageCLI::ModifyTail},
    {{"parallelsurfacescancount", "surfacescandelay", "surfacescanmode"}, &StorageCLI::ModifySurfaceScan},
    {{"failpd", "disablepd"}, &StorageCLI::ModifyFailDrive},
    {{"cacheratio"}, &StorageCLI::ModifyCacheRatio},
    {{"spares"}, &StorageCLI::ModifySpares},
    {{"led"}, &StorageCLI::ModifyLed},
    {{"logicaldrivelabel"}, &StorageCLI::ModifyLogicalDriveLabel},
    {{"drivewritecache"}, &StorageCLI::ModifyDriveWriteCache},
    {{"number"}, &StorageCLI::ModifyLogicalDriveNumber},
    {{"raid", "numberparitygroups", "stripesize", "stripsize"}, &StorageCLI::ModifyRaidLevel},
    {{"size"}, &StorageCLI::ModifyLogicalDriveSize},
    {{"arrayaccelerator", "caching"}, &StorageCLI::ModifyCaching},
    {{"stoperase"}, &StorageCLI::ModifyStopErase},
    {{"enableeraseddrive"}, &StorageCLI::ModifyEnableErasedDrive},
    {{"erase"}, &StorageCLI::ModifyErase},
    {{"reenable"}, &StorageCLI::ModifyReenable},
    {{"nobatterywritecache"}, &StorageCLI::ModifyNoBatteryWriteCache},
    {{"bootcontroller"}, &StorageCLI::ModifyBootController},
    {{"bootvolume"}, &StorageCLI::ModifyBootVolume, "controller, logical drive or physical drive"},
    {{"readcache"}, &StorageCLI::ModifyReadCache},
    {{"newarray"}, &StorageCLI::ModifyNewArray, "logical drive"},
    {{"pdrescan"}, &StorageCLI::ModifyDriveRescan},
    {{"ldrefresh"}, &StorageCLI::ModifyLogicalDriveRefresh},
    {{"consolidatespace"}, &StorageCLI::ModifyConsolidateSpace},
    {{"writepolicy", "maxlureadcmds", "maxluwritecmds"}, &StorageCLI::ModifyCacheLunParameters},
    {{"ssdorrinpath"}, &StorageCLI::ModifyTail},
    {{"encryption"}, &StorageCLI::ModifyEncryption, "controller"},
    {{"instantsecureerase"}, &StorageCLI::ModifyInstantSecureErase},
    {{"unlockvolumes"}, &StorageCLI::ModifyUnlockVolumes, "controller"},
    {{"ctrlpasswdstate"}, &StorageCLI::ModifyControllerPasswordState},
    {{"fwlock"}, &StorageCLI::ModifyFirmwareLock},
    {{"sparetype"}, &StorageCLI::ModifySpareType, "array"},
    {{"lockup"}, &StorageCLI::ModifyLockup, "controller"},
    {{"hbamode"}, &StorageCLI::ModifyHbaMode, "controller"},
    {{"raidmode"}, &StorageCLI::ModifyRaidMode, "controller"},
    {{"portmode"}, &StorageCLI::ModifyPortMode},
    {{"powermode"}, &StorageCLI::ModifyPowerMode},
    {{"clearconfigdata"}, &StorageCLI::ModifyClearConfigData, "controller or physical drive"},
    {{"latency"}, &StorageCLI::ModifyTail},
    {{"volatileencryptionkeys"}, &StorageCLI::ModifyVolatileEncryptionKeys, "logical drive"},
    {{"volatileencryptionkeyaction"}, &StorageCLI::ModifyVolatileKeyAction, "logical drive"},
    {{"keymanagerauthentication"}, &StorageCLI::ModifyKeyManagerAuthentication, "controller"},
    {{"readpdctrlinfo"}, &StorageCLI::ModifyReadPdCtrlInfo},
    {{"rebuildmode"}, &StorageCLI::ModifyRebuildMode, "controller"},
    {{"startrebuild"}, &StorageCLI::ModifyStartRebuild, "controller"},
};

// Taken from the array itself, so a new row is counted without further edits. Code that sees only
// the header's extern declaration has an array of unknown size and needs this count to walk it.
const std::size_t kModifyRouteCount = sizeof(kModifyRoutes) / sizeof(kModifyRoutes[0]);

// The whole word must match, in the same case: "raid" finds the ModifyRaidLevel row and does not
// stop at "raidmode" or "raid1writebuffering". For "stripesize" the scan reaches that same row and
// matches its third name.
const ModifyRoute* FindModifyRoute(const std::string& firstName)
{
    for (const ModifyRoute& route : kModifyRoutes) {
        for (const char* name : route.names) {
            // Rows with fewer than four names leave the rest of the array null, and comparing a
            // std::string with a null pointer is undefined, so the null test has to come first.
            if (name != nullptr && firstName == name)
                return &route;
        }
    }
    return nullptr;
}

// Gives up the row's oneOf text. A caller that must check or describe the allowed target kinds
// needs FindModifyRoute.
ModifyGroup FindModifyGroup(const std::string& firstName)
{
    const ModifyRoute* route = FindModifyRoute(firstName);
    // A null member pointer means the name is unknown; the caller has to test it before calling
    // through it.
    return route != nullptr ? route->group : nullptr;
}

} // namespace VWDCML_PRIVATE
