// "show eula", and the master key block shown after a key was set.
#include "app/cli/encryption/EncryptionChecks.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/CLIStringRows.h"
#include "common/TextConversion.h"
#include "platform/HostInformation.h"

#include <cstring>

namespace VWDCML_PRIVATE {

namespace {

// The vendor identifications of the controllers the agreement applies to.
bool AgreementApplies(const Core::DevicePtr& controller)
{
    const std::string vendor = Common::Trim(controller->GetValueFor("ATTR_NAME_CONTROLLER_VENDOR_ID"));
    return vendor == "QS" || vendor == "QSN";
}

} // namespace

void StorageCLI::ShowEula()
{
    const Core::DevicePtr device = FirstTarget(utilities_->devices);
    if (CheckIsController(printer_, device) && CheckEncryptionSupported(printer_, device) &&
        CheckNotHbaMode(printer_, device) && device->HasAttribute("ATTR_NAME_ENCRYPTION_MODE")) {
        if (!AgreementApplies(device)) {
            printer_.Print("Not Applicable\n");
            return;
        }
        std::string agreement;
        for (const CLIStringRow& row : AgreementRows())
            agreement += LookupCLIString(row.identifier) + "\n";
        printer_.Print(agreement);
        return;
    }
    printer_.PrintError("This controller does not support encryption.");
}

void StorageCLI::PrintMasterKeyInfo(const Core::DevicePtr& device, [[maybe_unused]] const std::string& masterKey)
{
    // "Unknown" stays when the name cannot be read; the last byte always
    // ends the text.
    char host[128] = {};
    std::memcpy(host, "Unknown", sizeof "Unknown");
    win::DWORD size = sizeof host;
    win::GetComputerNameExA(win::ComputerNameDnsHostname, host, &size);
    host[sizeof host - 1] = '\0';
    const Core::DevicePtr controller = FindNamedControllerAncestor(device);
    std::string text = "Master Key Info:\n" + LookupCLIString("ATTR_NAME_HOST_NAME") + ": " + host +
                       "\nController Name: " + GetCLIDeviceName(controller, 0);
    if (controller->HasAttribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER"))
        text += "\nController Serial Number: " + controller->GetValueFor("ATTR_NAME_CONTROLLER_SERIAL_NUMBER");
    // The administrator has just typed the key; printed, it would stay in the
    // console's transcript and in every answer that carries the output.
    text += "\nMaster Key: ****\n";
    printer_.Print(text);
}

} // namespace VWDCML_PRIVATE
