// Whether the running operating system is one the package supports. Every
// step is logged: a refused system is diagnosed from the verbose log alone.
#include "plugins/compinst/Source/BaseComponent.h"

#include "plugins/compinst/Source/EditionCodes.h"
#include "plugins/compinst/Source/RegistryKey.h"

#include "platform/OsIdentity.h"
#include "platform/Registry.h"
#include "platform/SystemServices.h"
#include "platform/Utf16.h"

#include <cstdio>

#define OS_LOG(format, ...) COMPONENT_LOG(*log_, 1, u"\r\nIsOSSupported: " format u"\r\n" __VA_OPT__(, ) __VA_ARGS__)

namespace {

constexpr win::DWORD kPlatformNt = 2;

const win::WCHAR* TrueFalse(bool value)
{
    return value ? u"TRUE" : u"FALSE";
}

// The first decimal number of the service-pack text; 0 without a digit.
int ServicePackNumber(const win::WCHAR* text)
{
    const win::WCHAR* at = text;
    while (*at != u'\0' && (*at < u'0' || *at > u'9')) {
        ++at;
    }
    int number = 0;
    for (; *at >= u'0' && *at <= u'9' && number < 100000; ++at) {
        number = number * 10 + (*at - u'0');
    }
    return number;
}

// The registry's "CurrentVersion" as major and minor; -1 and -1 when it
// cannot be read.
void ReadWindowsCurrentVersion(int& major, int& minor)
{
    major = minor = -1;
    CRegistryKey key(win::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
    key.SetAccessMask(win::KEY_READ);
    CStr text;
    if (!key.ReadString(u"CurrentVersion", text)) {
        return;
    }
    int readMajor = -1;
    int readMinor = -1;
    if (std::sscanf(win::Utf16ToUtf8(text.Text()).c_str(), "%d.%d", &readMajor, &readMinor) == 2) {
        major = readMajor;
        minor = readMinor;
    }
}

} // namespace

int CBaseComponent::IsOSSupported()
{
    if (supportedOs_.empty()) {
        OS_LOG(u"Yes");
        return 1;
    }
    OS_LOG(u"Calling GetSystemDirectory");
    win::WCHAR system[CompInst::kMaxPath] = {};
    win::GetSystemDirectoryW(system, CompInst::kMaxPath);
    OS_LOG(u"GetSystemDirectory call complete");
    OS_LOG(u"LoadLibrary Call for kernel32.dll");
    const CompInst::WideString kernelPath = CompInst::WideString(system) + u"/kernel32.dll";
    const win::HMODULE kernel = win::LoadLibraryW(kernelPath.c_str());
    if (kernel == nullptr) {
        OS_LOG(u"LoadLibrary Call for kernel32.dll - fails");
        return 0;
    }
    OS_LOG(u"LoadLibrary Call for kernel32.dll - succeeds");
    OS_LOG(u"Making call to GetNativeSystemInfo via GetProcAddress");
    using NativeInfo = void (*)(win::SYSTEM_INFO*);
    using ProductInfo = win::BOOL (*)(win::DWORD, win::DWORD, win::DWORD, win::DWORD, win::PDWORD);
    const auto native = reinterpret_cast<NativeInfo>(win::GetProcAddress(kernel, "GetNativeSystemInfo"));

    OS_LOG(u"Making call to GetVersionEx");
    win::OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof version;
    win::GetVersionExW(reinterpret_cast<win::OSVERSIONINFOW*>(&version));
    OS_LOG(u"Making call to GetVersionEx complete");
    const int servicePack = ServicePackNumber(version.szCSDVersion);
    OS_LOG(u"dwSPMajor is (0x%X) ", servicePack);

    const win::WCHAR* platform = u"";
    if (version.dwPlatformId == kPlatformNt) {
        OS_LOG(u"dwSPMajor is (0x%X) ", servicePack);
        win::SYSTEM_INFO info{};
        if (native != nullptr) {
            native(&info);
        } else {
            win::GetSystemInfo(&info);
        }
        OS_LOG(u"dwSPMajor is (0x%X) ", servicePack);
        switch (info.wProcessorArchitecture) {
        case win::PROCESSOR_ARCHITECTURE_IA64:
            platform = u"nt64";
            OS_LOG(u"sysinfo.wProcessorArchitecture: (nt64) PROCESSOR_ARCHITECTURE_IA64");
            break;
        case win::PROCESSOR_ARCHITECTURE_AMD64:
            platform = u"nt_x86-64";
            OS_LOG(u"sysinfo.wProcessorArchitecture: (nt_x86-64) PROCESSOR_ARCHITECTURE_AMD64");
            break;
        case win::PROCESSOR_ARCHITECTURE_INTEL:
            platform = u"nt";
            OS_LOG(u"sysinfo.wProcessorArchitecture: (nt) PROCESSOR_ARCHITECTURE_INTEL");
            break;
        case win::PROCESSOR_ARCHITECTURE_IA32_ON_WIN64:
            OS_LOG(u"sysinfo.wProcessorArchitecture: (NULL) PROCESSOR_ARCHITECTURE_IA32_ON_WIN64");
            break;
        default:
            OS_LOG(u"sysinfo.wProcessorArchitecture: (NULL) DEFAULT");
            break;
        }
    } else {
        OS_LOG(u"sysinfo.wProcessorArchitecture (NULL)");
    }

    int currentMajor = static_cast<int>(version.dwMajorVersion);
    int currentMinor = static_cast<int>(version.dwMinorVersion);
    int currentServicePack = servicePack;
    OS_LOG(u"Current.nMajor: (0x%X)", currentMajor);
    OS_LOG(u"Current.nMinor: (0x%X)", currentMinor);
    OS_LOG(u"Current.nServicePack: (0x%X)", currentServicePack);
    OS_LOG(u"GetOSMajorMinorVsn");
    int registryMajor = -1;
    int registryMinor = -1;
    ReadWindowsCurrentVersion(registryMajor, registryMinor);
    OS_LOG(u"Major: (0x%X) - Minor: (0x%X)", registryMajor, registryMinor);
    // Later releases report 6.2 to the version call; the registry knows better.
    if (registryMajor != -1 && (registryMajor > 6 || (registryMajor == 6 && registryMinor >= 3))) {
        currentMajor = registryMajor;
        currentMinor = registryMinor;
        currentServicePack = 0;
    }
    OS_LOG(u"(Major)Current.nMajor: (0x%X)", currentMajor);
    OS_LOG(u"(Minor)Current.nMinor: (0x%X)", currentMinor);
    OS_LOG(u"(ServicePack)Current.nServicePack: (0x%X)", currentServicePack);
    OS_LOG(u"(osvi)dwMajorVersion: (0x%X)", version.dwMajorVersion);
    OS_LOG(u"(osvi)dwMinorVersion: (0x%X)", version.dwMinorVersion);

    win::DWORD productType = 0;
    if (currentMajor >= 6) {
        OS_LOG(u"Retrieving GetProductInfo Address");
        const auto productInfo = reinterpret_cast<ProductInfo>(win::GetProcAddress(kernel, "GetProductInfo"));
        OS_LOG(u"GetProductInfo Address complete");
        if (productInfo != nullptr) {
            OS_LOG(u"GetProductInfo appears valid");
            productInfo(static_cast<win::DWORD>(currentMajor), static_cast<win::DWORD>(currentMinor),
                        static_cast<win::DWORD>(currentServicePack), 0, &productType);
            OS_LOG(u"GetProductInfo call complete");
        }
    }
    const int edition = CompInst::CurrentEditionCode(productType, win::GetSystemMetrics(win::SM_SERVERR2) != 0);
    OS_LOG(u"dwEdition is (0x%X)", productType);
    OS_LOG(u"Current.nEdition is (0x%X)", edition);

    bool match = false;
    for (std::size_t index = 0; index < supportedOs_.size(); ++index) {
        const SupportedOsEntry& entry = supportedOs_[index];
        OS_LOG(u"ulIndex is (0x%X)", static_cast<unsigned>(index));
        match = false;
        OS_LOG(u"ulIndex - bMatch is %s", TrueFalse(match));
        OS_LOG(u"ulIndex - SupportOS set");
        if (CompInst::CompareNoCase(entry.platform, platform) != 0) {
            continue;
        }
        match = true;
        OS_LOG(u"Check OS Name succeeds - bMatch is %s", TrueFalse(match));
        OS_LOG(u"Check OS Name succeeds - SupportedOS.szOSName is %s", entry.platform);
        OS_LOG(u"Check OS Name succeeds - CurrentOS.szOSName is %s", platform);
        if (entry.major != -1 && entry.major != currentMajor) {
            for (int line = 0; line < 3; ++line) {
                OS_LOG(u"Minor OS Version Check fails - bMatch is %s", TrueFalse(match));
            }
            match = false;
            continue;
        }
        OS_LOG(u"(loop) else - bMatch is %s", TrueFalse(match));
        if (entry.minor != -1 && entry.minor != currentMinor) {
            OS_LOG(u"Minor OS Version Check fails - bMatch is %s", TrueFalse(match));
            OS_LOG(u"SupportedOS.nMinor is (0x%X)", entry.minor);
            OS_LOG(u"CurrentOS.nMinor is (0x%X)", currentMinor);
            match = false;
        } else if (entry.servicePack != -1 && entry.servicePack > currentServicePack) {
            OS_LOG(u"Service Pack Check fails - bMatch is %s", TrueFalse(match));
            OS_LOG(u"SupportedOS.nServicePack is (0x%X)", entry.servicePack);
            OS_LOG(u"CurrentOS.nServicePack is (0x%X)", currentServicePack);
            match = false;
        } else if (((entry.editionMask & 0xFFFF) & edition) != edition) {
            OS_LOG(u"Edition Check fails - bMatch is %s", TrueFalse(match));
            match = false;
        }
        if (match) {
            OS_LOG(u"Breaking out of loop - bMatch is %s", TrueFalse(match));
            break;
        }
    }
    OS_LOG(u"FreeLibrary Call for Kernel32.dll");
    win::FreeLibrary(kernel);
    OS_LOG(u"Leaving IsOSSupported - bMatch is %s", TrueFalse(match));
    return match ? 1 : 0;
}
