// The routes of the modify command in the order they are tested.
#include "app/cli/config/ModifyRoutingTable.h"

#include "app/cli/engine/StorageCLI.h"

namespace VWDCML_PRIVATE {

const ModifyRoute kModifyRoutes[] = {
    {{"drives", "drivetype"}, &StorageCLI::ModifyDriveList},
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
    {{"bootvolume"}, &StorageCLI::ModifyBootVolume},
    {{"readcache"}, &StorageCLI::ModifyReadCache},
    {{"newarray"}, &StorageCLI::ModifyNewArray},
    {{"pdrescan"}, &StorageCLI::ModifyDriveRescan},
    {{"ldrefresh"}, &StorageCLI::ModifyLogicalDriveRefresh},
    {{"consolidatespace"}, &StorageCLI::ModifyConsolidateSpace},
    {{"writepolicy", "maxlureadcmds", "maxluwritecmds"}, &StorageCLI::ModifyCacheLunParameters},
    {{"ssdorrinpath"}, &StorageCLI::ModifyTail},
    {{"encryption"}, &StorageCLI::ModifyEncryption},
    {{"instantsecureerase"}, &StorageCLI::ModifyInstantSecureErase},
    {{"unlockvolumes"}, &StorageCLI::ModifyUnlockVolumes},
    {{"ctrlpasswdstate"}, &StorageCLI::ModifyControllerPasswordState},
    {{"fwlock"}, &StorageCLI::ModifyFirmwareLock},
    {{"sparetype"}, &StorageCLI::ModifySpareType},
    {{"lockup"}, &StorageCLI::ModifyLockup},
    {{"hbamode"}, &StorageCLI::ModifyHbaMode},
    {{"raidmode"}, &StorageCLI::ModifyRaidMode},
    {{"portmode"}, &StorageCLI::ModifyPortMode},
    {{"powermode"}, &StorageCLI::ModifyPowerMode},
    {{"clearconfigdata"}, &StorageCLI::ModifyClearConfigData},
    {{"latency"}, &StorageCLI::ModifyTail},
    {{"volatileencryptionkeys"}, &StorageCLI::ModifyVolatileEncryptionKeys},
    {{"volatileencryptionkeyaction"}, &StorageCLI::ModifyVolatileKeyAction},
    {{"keymanagerauthentication"}, &StorageCLI::ModifyKeyManagerAuthentication},
    {{"readpdctrlinfo"}, &StorageCLI::ModifyReadPdCtrlInfo},
    {{"rebuildmode"}, &StorageCLI::ModifyRebuildMode},
    {{"startrebuild"}, &StorageCLI::ModifyStartRebuild},
};

const std::size_t kModifyRouteCount = sizeof(kModifyRoutes) / sizeof(kModifyRoutes[0]);

ModifyGroup FindModifyGroup(const std::string& firstName)
{
    for (const ModifyRoute& route : kModifyRoutes) {
        for (const char* name : route.names) {
            if (name != nullptr && firstName == name)
                return route.group;
        }
    }
    return nullptr;
}

} // namespace VWDCML_PRIVATE
