// The interpreter's help handler: the help line is the turn's command line
// (rebuilt from the command words when help followed a target).
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/help/HelpCommand.h"
#include "app/cli/show/CommandFlags.h"

namespace VWDCML_PRIVATE {

namespace {

// The first device the implicit target resolves to, resolved quietly. A
// target that no longer resolves must not fail the help command, so the
// error flags are put back as they were.
Core::DevicePtr FirstImplicitTargetDevice(const std::string& targetText, const CLIPrinter& printer)
{
    if (targetText.empty())
        return {};
    const bool errorFree = IsCommandErrorFree();
    const bool exitRequested = IsExitRequested();
    CLIPrinter silent = printer;
    silent.Disable();
    CTarget target(silent);
    TargetDeviceList devices;
    if (target.ParseCommandLine(targetText, TargetDeviceList(), true, false, "help"))
        target.AppendDevices(devices);
    if (errorFree)
        ClearCommandErrorFlag();
    if (!exitRequested)
        ClearExitRequested();
    return devices.Size() > 0 ? devices[0].first : Core::DevicePtr();
}

} // namespace

void StorageCLI::Help()
{
    const std::string targetText = implicitTarget_.GetTarget();
    RunHelpCommand(utilities_->commandLine, printer_, [&] { return FirstImplicitTargetDevice(targetText, printer_); });
}

} // namespace VWDCML_PRIVATE
