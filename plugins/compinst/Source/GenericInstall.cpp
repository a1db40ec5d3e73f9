// The generic installation that components other than the installer
// package's inherit: by the install type of "install.xml", from the INF
// (legacy or virtual) or as a driver update of the present supported
// devices (Plug and Play), then the shell's "open" of its file.
#include "plugins/compinst/Source/BaseComponent.h"

#include "plugins/compinst/Source/Inf.h"
#include "plugins/compinst/Source/MessageTable.h"
#include "plugins/compinst/Source/Win2000PnPDriver.h"

#include "platform/Shell.h"

#include <cstdint>

namespace {

// The largest result of the shell's "open" that reports a failure.
constexpr std::intptr_t kLastShellError = 32;
constexpr win::DWORD kDeviceServiceBytes = 512;

// The service a device's installed driver runs; empty when it has none.
CStr DeviceService(const W2KDEVINST& device)
{
    win::BYTE buffer[kDeviceServiceBytes] = {};
    win::DWORD type = 0;
    if (!device.GetRegistryProperty(win::SPDRP_SERVICE, &type, buffer, sizeof buffer - sizeof(win::WCHAR), nullptr)) {
        return CStr();
    }
    return CStr(reinterpret_cast<const win::WCHAR*>(buffer));
}

} // namespace

void CBaseComponent::PutMessage(win::WCHAR* message, int row, const win::WCHAR* language)
{
    if (message != nullptr) {
        CompInst::CopyBounded(message, kHostMessageLength, CompInst::SelectLocalizedText(row, language));
    }
}

int CBaseComponent::Install(int, void*, win::WCHAR* message, int, const win::WCHAR* language)
{
    COMPONENT_LOG(*log_, 4, u"Initiating installation... ");
    int result = 0;
    switch (installType_) {
    case kLegacy:
        COMPONENT_LOG(*log_, 0, u"\r\n");
        COMPONENT_LOG(*log_, 2, u"Type=LEGACY\r\n");
        result = InstallLegacyInf();
        break;
    case kPnp:
        COMPONENT_LOG(*log_, 0, u"\r\n");
        COMPONENT_LOG(*log_, 2, u"Type=PNP\r\n");
        result = InstallPnpDriver(message, language);
        break;
    case kVirtual:
        COMPONENT_LOG(*log_, 0, u"\r\n");
        COMPONENT_LOG(*log_, 2, u"Type=LEGACY\r\n");
        result = InstallVirtual();
        break;
    default:
        PutMessage(message, CompInst::kUnknownInfType, language);
        COMPONENT_LOG(*log_, 4, u"\r\n");
        log_->Write(4, CCmpLog::kError, u"" __FILE__, __LINE__, u"%s\r\n",
                    CompInst::MessageText(CompInst::kUnknownInfType, 0));
        return 0;
    }
    if (shellExecuteFile_[0] == u'\0') {
        return result;
    }
    COMPONENT_LOG(*log_, 1, u"Executing ShellExecute command - open %s... ", shellExecuteFile_);
    const win::HINSTANCE shell = win::ShellExecuteW(nullptr, u"open", shellExecuteFile_, nullptr,
                                                    shellExecuteFolder_[0] == u'\0' ? nullptr : shellExecuteFolder_,
                                                    win::SW_HIDE);
    if (reinterpret_cast<std::intptr_t>(shell) <= kLastShellError) {
        PutMessage(message, CompInst::kShellExecuteFailed, language);
        COMPONENT_LOG(*log_, 2, u"Failed!\r\n");
        return 0;
    }
    COMPONENT_LOG(*log_, 2, u"Done.\r\n");
    return result;
}

int CBaseComponent::InstallInf(bool rootDevice)
{
    CInf inf(infPath_.c_str());
    if (!inf.IsOpen()) {
        return 0;
    }
    if (rootDevice) {
        inf.SetDeviceKind(CInf::kRootDevice);
    }
    int reboot = 0;
    const bool installed = installSection_.IsEmpty() ? inf.InstallAll(reboot)
                                                     : inf.InstallNamedSection(installSection_.c_str(), reboot, false);
    if (!installed) {
        return 0;
    }
    return rebootRequired_ || reboot ? 2 : 1;
}

int CBaseComponent::InstallLegacyInf()
{
    return InstallInf(false);
}

int CBaseComponent::InstallVirtual()
{
    return InstallInf(true);
}

int CBaseComponent::InstallPnpDriver(win::WCHAR* message, const win::WCHAR* language)
{
    win::WCHAR infService[CompInst::kMaxPath] = {};
    CInf(infPath_.c_str()).GetServiceName(nullptr, infService, CompInst::kMaxPath);
    CWin2000PnPDriver driver(infPath_.c_str(), 1);
    int present = 0;
    int leftOut = 0;
    for (const CStr& id : supportedDevices_) {
        PnpDeviceEntry entry;
        if (!FindSupportedDevice(id.c_str(), &entry)) {
            continue;
        }
        ++present;
        // The service a device's driver runs is what its driver's INF
        // installed.
        const CStr current = DeviceService(entry.device);
        if (noOverwrite_ && infService[0] != u'\0' && !current.IsEmpty() && current.CompareNoCase(infService) != 0) {
            leftOut = 1;
            continue;
        }
        driver.AddHardwareId(id.c_str());
    }
    if (present == 0) {
        PutMessage(message, CompInst::kNoSupportedDevices, language);
        return 0;
    }
    switch (driver.UpdateDriver(noOverwrite_, leftOut)) {
    case CWin2000PnPDriver::kUpdated:
        return rebootRequired_ || driver.IsRebootRequired() ? 2 : 1;
    case CWin2000PnPDriver::kNothingToUpdate:
        PutMessage(message, CompInst::kNoDevicesFound, language);
        return 0;
    case CWin2000PnPDriver::kUpdateFailed:
        PutMessage(message, CompInst::kFailedOnADevice, language);
        return 0;
    default:
        PutMessage(message, CompInst::kInstallationError, language);
        return 0;
    }
}
