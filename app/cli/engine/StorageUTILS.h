#pragma once
// The state a command turn shares between the interpreter and every command
// handler: the parameters still to be taken, the devices the target
// resolved to, the command line, a printer and the facade.
#include "app/cli/engine/CommandUtilities.h"
#include "app/cli/facade/CMFacade.h"
#include "app/cli/show/CLIPrinter.h"
#include "common/Pair.h"
#include "common/SharedPtr.h"
#include "common/Vector.h"

#include <string>

namespace Core {
class Device;
}

namespace VWDCML_PRIVATE {

// A resolved target device and whether it was refreshed in this command.
using TargetDevice = Common::pair<Common::shared_ptr<Core::Device>, bool>;
using TargetDeviceList = Common::vector<TargetDevice>;

class StorageUTILS {
public:
    explicit StorageUTILS(const CLIPrinter& printer) : printer(printer), facade(printer) {}
    virtual ~StorageUTILS() = default;
    StorageUTILS(const StorageUTILS&) = delete;
    StorageUTILS& operator=(const StorageUTILS&) = delete;

    // Reports the first parameter no handler took: the command line, then
    // its name in the error form. Values of secret parameters are never
    // shown. Answers whether one was left.
    bool RejectUnusedParameters();
    // RejectUnusedParameters for a branch: a leftover also stops it.
    bool CheckUnusedParameters(bool& stop);
    // Unless stopped: a value equal to none of the non-empty allowed texts
    // is printed as the error (the typed word is the message) and stops.
    // Answers whether the value passed.
    bool RequireAllowedValue(bool& stop, const std::string& value, const std::string& first,
                             const std::string& second = {}, const std::string& third = {},
                             const std::string& fourth = {});
    // Work meant for one device refuses a target of several before anything
    // is asked or sent: it would be done on the first alone and answered for
    // all. `subject` names the work ("The create command"), `kinds` what may
    // be named instead ("controller or array"). Answers whether it refused.
    bool RefuseSeveralTargets(const std::string& subject, const std::string& kinds) const;

    // The show command's narrowing of the targets (TargetFilters.cpp).
    // Answers the "?" query or keeps the drives of the typed interface;
    // false when the command must stop (the list is then unchanged).
    bool FilterTargetsByDriveType(const std::string& driveType);
    // Keeps the unassigned drives whose operation offers the typed value of
    // the attribute; the others go without a message.
    void FilterTargetsByErasePattern(const std::string& attributeName, const std::string& operationName,
                                     const std::string& typed);

    // Switches the array accelerator (the controller cache) on ("enable",
    // "default") or off ("disable") for one logical drive, answers "?" and
    // says why it cannot. Prints its outcome; used by modify and create.
    // Answers false when it refused or the controller did not take it.
    bool ModifyArrayAccelerator(Common::shared_ptr<Core::Device> drive, const std::string& value);
    // Prints the RAID options when the typed level is a query or is not
    // among them (`found`); answers whether it printed.
    bool CheckRaidOption(const std::string& raid, bool found, const std::string& raidOptions);
    // Brings one failed logical drive back; any other target is refused
    // with an error, so the caller goes on with the next. Answers whether
    // the drive took it.
    bool ReenableLogicalDrive(const Common::shared_ptr<Core::Device>& device);

    ParameterList parameters;
    TargetDeviceList devices;
    std::string commandLine;
    CLIPrinter printer;
    CMFacade facade;
    bool syntaxError = false;
};

// The command line as it may be shown: the value of every parameter that
// carries a secret replaced by "****".
std::string MaskSecretValues(const std::string& commandLine);

} // namespace VWDCML_PRIVATE
