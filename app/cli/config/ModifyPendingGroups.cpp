// The modify groups this command line does not run yet: each answers as an
// unknown first parameter does. Each is replaced where its group is built.
#include "app/cli/engine/StorageCLI.h"

namespace VWDCML_PRIVATE {

void StorageCLI::ModifyControllerParameters(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyControllerSwitches(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifySepZoning(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifySurfaceScan(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyFailDrive(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyCacheRatio(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifySpares(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyLed(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyLockup(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyHbaMode(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyRaidMode(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyPortMode(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyPowerMode(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyClearConfigData(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyReadPdCtrlInfo(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyRebuildMode(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

void StorageCLI::ModifyStartRebuild(const std::string&, bool)
{
    printer_.PrintError("Invalid parameters.");
}

} // namespace VWDCML_PRIVATE
