// The modify groups this command line does not run yet: each answers as an
// unknown first parameter does. Each is replaced where its group is built.
#include "app/cli/engine/StorageCLI.h"

namespace VWDCML_PRIVATE {

// Answers modify groups with one fixed error line and does nothing else. No function here reads
// its arguments, the parameter list or the targets, so no device operation is started and even "?"
// as a value gets the same line. The functions of the (const std::string&, bool) shape match
// ModifyGroup and are named in kModifyRoutes, which needs a definition of each to link. The last
// two take other parameters, so they cannot stand in that table, and they report through
// ReportUnavailable instead.
void StorageCLI::ModifyDriveList(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyLogicalDriveLabel(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyDriveWriteCache(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyLogicalDriveNumber(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

// Four first parameters are routed here: raid, numberparitygroups, stripesize and stripsize. All
// of them share this answer until the group is built.
void StorageCLI::ModifyRaidLevel(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyLogicalDriveSize(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyCaching(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyStopErase(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyEnableErasedDrive(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyErase(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyReenable(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyNoBatteryWriteCache(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyBootController(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

// The kinds of target this group accepts are held in the oneOf text of its route, not here, so the
// wording stays in the table when this body is replaced.
void StorageCLI::ModifyBootVolume(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyReadCache(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyNewArray(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyDriveRescan(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyLogicalDriveRefresh(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyConsolidateSpace(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

// Reached by writepolicy, maxlureadcmds and maxluwritecmds; a body put here has to tell them apart
// by the first parameter's name, which is unnamed for now.
void StorageCLI::ModifyCacheLunParameters(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyEncryption(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyInstantSecureErase(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyUnlockVolumes(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyControllerPasswordState(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyFirmwareLock(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyVolatileEncryptionKeys(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyVolatileKeyAction(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyKeyManagerAuthentication(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

// Not a ModifyGroup: three flags and no parameter name, so it is called directly and passes its
// own name to ReportUnavailable.
void StorageCLI::ModifyDrives(bool, bool, bool)
{
    ReportUnavailable("ModifyDrives");
}

void StorageCLI::MigrateLogicalDrive(const Core::DevicePtr&, const std::string&, const std::string&, const std::string&,
                                     bool)
{
    ReportUnavailable("MigrateLogicalDrive");
}

} // namespace VWDCML_PRIVATE
