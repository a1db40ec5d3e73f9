#include "plugins/compinst/Source/BaseMSIComponent.h"

#include "plugins/compinst/Source/FileSearch.h"
#include "plugins/compinst/Source/SystemUtilities.h"

#include "platform/Msi.h"
#include "platform/ProcessWait.h"
#include "platform/Utf16.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

constexpr std::size_t kPropertyStringLength = 16384;
constexpr std::size_t kPackagePathLength = 520;

// The value in double quotes, a quote inside doubled as the installer reads it.
CompInst::WideString Quoted(CompInst::WideView value)
{
    CompInst::WideString out = u"\"";
    for (const char16_t c : value) {
        out += c;
        if (c == u'"') {
            out += u'"';
        }
    }
    return out + u"\"";
}

bool Succeeded(unsigned code)
{
    return code == 0 || code == win::ERROR_SUCCESS_REBOOT_REQUIRED || code == win::ERROR_SUCCESS_REBOOT_INITIATED;
}

// The current directory when it fits in a path buffer.
// The installer's own reason for its last failure; empty when it gives none.
CompInst::WideString InstallerFailureReason()
{
    const win::MSIHANDLE record = win::MsiGetLastErrorRecord();
    if (record == 0) {
        return CompInst::WideString();
    }
    win::WCHAR text[CBaseComponent::kHostMessageLength] = {};
    win::DWORD size = CBaseComponent::kHostMessageLength;
    win::MsiRecordGetStringW(record, 0, text, &size);
    win::MsiCloseHandle(record);
    return text;
}

bool CurrentDirectory(CompInst::WideString& folder)
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) {
        return false;
    }
    folder = win::Utf8ToUtf16(current.string());
    return folder.size() < CompInst::kMaxPath;
}

} // namespace

CBaseMSIComponent::~CBaseMSIComponent()
{
    installResult_.reset();
}

void CBaseMSIComponent::Term()
{
    installResult_.reset();
    CBaseComponent::Term();
}

int CBaseMSIComponent::Init()
{
    CBaseComponent::Init();
    installResult_ = std::make_unique<InstallResult>();
    COMPONENT_LOG(*log_, 1, u"Locating MSI installer... ");
    const std::vector<CompInst::WideString> packages = CompInst::FindFilesInCurrentDirectory(u"*.MSI");
    if (packages.empty()) {
        COMPONENT_LOG(*log_, 2, u"MSI Installer Not found!\r\n");
        return 0;
    }
    COMPONENT_LOG(*log_, 2, u"Found MSI Installer -> %s\r\n", packages.front().c_str());
    SetMsiPath(packages.front().c_str());
    return 1;
}

void CBaseMSIComponent::SetMsiPath(const win::WCHAR* path)
{
    CompInst::CopyBounded(packagePath_, kPackagePathLength, path == nullptr ? u"" : path);
}

int CBaseMSIComponent::Install(int silent, void*, win::WCHAR* message, int, const win::WCHAR*)
{
    int result = 1;
    int legacyRemoved = 0;
    int legacyFound = 0;
    int force = 0;
    COMPONENT_LOG(*log_, 4, u"Initiating MSI installation... \r\n");
    if (!skip_) {
        COMPONENT_LOG(*log_, 4, u"    - Checking for previous version... ");
        const int relation = CheckPreviousVersion(legacyFound);
        if (legacyFound) {
            if (RunLegacyUninstall() == 0) {
                COMPONENT_LOG(*log_, 4,
                              u"\r\n\r\nAn error occurred uninstalling the previous non-MSI version of the "
                              u"component.\r\n");
                return 0;
            }
            legacyRemoved = 1;
        }
        if (relation == -1) {
            COMPONENT_LOG(*log_, 4, u"\r\n\r\nAn error occurred processing the MSI -> %s.\r\n", packagePath_);
            return 0;
        }
        if (relation == 1) {
            force = 1;
        }
    }
    SetMsiUiLevel(silent);
    const unsigned code = InstallMsi(nullptr, force);
    if (code == 0) {
        result = 1;
    } else if (code == win::ERROR_SUCCESS_REBOOT_INITIATED || code == win::ERROR_SUCCESS_REBOOT_REQUIRED) {
        result = 2;
    } else if (code == kNoPackage) {
        const CompInst::WideString text = CompInst::FormatWide(
            u"A valid MSI was not specified or could not be found in the current component %s\r\n", componentNumber_);
        if (message != nullptr) {
            CompInst::CopyBounded(message, kHostMessageLength, text);
        }
        COMPONENT_LOG(*log_, 4, u"%s", text.c_str());
        result = 0;
    } else {
        const CompInst::WideString reason = InstallerFailureReason();
        if (message != nullptr) {
            CompInst::CopyBounded(message, kHostMessageLength, reason);
        }
        if (!reason.empty()) {
            COMPONENT_LOG(*log_, 4, u"    - %s\r\n", reason.c_str());
        }
        result = 0;
    }
    if (!skip_ && (result == 1 || result == 2)) {
        COMPONENT_LOG(*log_, 4, u"Reading status of MSI installation...\r\n");
        if (ReadInstallStatus(message) == 0) {
            result = 0;
            if (message != nullptr && message[0] != u'\0') {
                COMPONENT_LOG(*log_, 4, u"    - %s\r\n", message);
            } else {
                COMPONENT_LOG(*log_, 4, u"    - Invalid result string!\r\n");
            }
            if (installResult_ && installResult_->failureText[0] != u'\0') {
                COMPONENT_LOG(*log_, 4, u"    - %s\r\n", installResult_->failureText);
            } else {
                COMPONENT_LOG(*log_, 4, u"    - Invalid report file fail string!\r\n");
            }
            RollbackMsi();
        } else if (legacyRemoved) {
            // After a legacy uninstaller ran, the system needs a restart.
            result = 2;
        }
    }
    return result;
}

unsigned CBaseMSIComponent::InstallMsi(const win::WCHAR* commandLine, int force)
{
    if (packagePath_[0] == u'\0') {
        return kNoPackage;
    }
    COMPONENT_LOG(*log_, 1, u"Adding properties to MSI %s...\r\n", packagePath_);
    if (!skip_) {
        COMPONENT_LOG(*log_, 1, u"    - CPNUM=%s ... ", componentNumber_);
        SetMsiProperty(u"CPNUM", componentNumber_); // a package that refuses it still installs
        COMPONENT_LOG(*log_, 2, u"Added.\r\n");
    }
    COMPONENT_LOG(*log_, 1, u"    - REBOOT=ReallySuppress ... ");
    CompInst::WideString properties = u"REBOOT=ReallySuppress ";
    COMPONENT_LOG(*log_, 2, u"Added.\r\n");
    if (commandLine != nullptr && *commandLine != u'\0') {
        COMPONENT_LOG(*log_, 1, u"    - Command line provided [%s]\r\n", commandLine);
        properties = commandLine;
    } else {
        COMPONENT_LOG(*log_, 1, u"    - ACTION=INSTALL ... ");
        properties += u"ACTION=INSTALL ";
        COMPONENT_LOG(*log_, 2, u"Added.\r\n");
        COMPONENT_LOG(*log_, 1, u"    - KEYFILE=%s ... ", keyFile_.c_str());
        properties += u"KEYFILE=" + Quoted(keyFile_.Text()) + u" ";
        COMPONENT_LOG(*log_, 2, u"Added.\r\n");
        CompInst::WideString current;
        if (CurrentDirectory(current)) {
            COMPONENT_LOG(*log_, 1, u"    - CURRENTDIR=%s ... ", current.c_str());
            properties += u"CURRENTDIR=" + Quoted(current) + u" ";
            COMPONENT_LOG(*log_, 2, u"Added.\r\n");
        }
        COMPONENT_LOG(*log_, 1, force ? u"    - ISFORCE=TRUE ... " : u"    - ISFORCE=FALSE ... ");
        properties += force ? u"ISFORCE=\"TRUE\" " : u"ISFORCE=\"FALSE\" ";
        COMPONENT_LOG(*log_, 2, u"Added.\r\n");
        COMPONENT_LOG(*log_, 1, u"    - ALLUSERS=1 ... ");
        properties += u"ALLUSERS=\"1\" ";
        COMPONENT_LOG(*log_, 2, u"Added.\r\n");
        if (!extraProperties_.IsEmpty()) {
            properties += extraProperties_.Text() + u" ";
        }
    }
    if (properties.size() >= kPropertyStringLength) {
        properties.resize(kPropertyStringLength - 1);
    }
    COMPONENT_LOG(*log_, 4, u"Executing MSI...%s... ", packagePath_);
    const unsigned code = win::MsiInstallProductW(packagePath_, properties.c_str());
    COMPONENT_LOG(*log_, 4, Succeeded(code) ? u"Done.\r\n" : u"Failed!\r\n");
    return code;
}

int CBaseMSIComponent::SetMsiUiLevel(int silent)
{
    if (silent) {
        COMPONENT_LOG(*log_, 1, u"Setting MSI internal UI to 'NONE'.\r\n");
        win::MsiSetInternalUI(win::INSTALLUILEVEL_NONE, nullptr);
    } else {
        COMPONENT_LOG(*log_, 1, u"Setting MSI internal UI to 'BASIC'.\r\n");
        win::MsiSetInternalUI(win::INSTALLUILEVEL_BASIC, nullptr);
    }
    return 1;
}

unsigned CBaseMSIComponent::RollbackMsi()
{
    COMPONENT_LOG(*log_, 4, u"Rolling back installation...on MSI %s... ", packagePath_);
    const unsigned code = win::MsiInstallProductW(packagePath_, u"REMOVE=\"ALL\"");
    COMPONENT_LOG(*log_, 4, code == 0 ? u"Done.\r\n" : u"Failed!\r\n");
    return code;
}

CStr CBaseMSIComponent::FindCpXml()
{
    const std::vector<CompInst::WideString> files = CompInst::FindFilesInCurrentDirectory(u"CP0*.XML");
    return files.empty() ? CStr() : CStr(files.front());
}

int CBaseMSIComponent::FileExists(const win::WCHAR* path)
{
    if (path == nullptr || *path == u'\0') {
        return 0;
    }
    CompInst::WideString expanded;
    if (!ExpandEnvironment(path, 16384, expanded)) {
        return 0;
    }
    struct stat status {};
    if (::stat(win::Utf16ToUtf8(expanded).c_str(), &status) == 0) {
        return 1;
    }
    // A file we may not look at is still there.
    return errno == EACCES ? 1 : 0;
}

int CBaseMSIComponent::CheckPreviousVersion(int& legacyFound)
{
    if (!IsFile(keyFile_.c_str())) {
        COMPONENT_LOG(*log_, 4, u"Checking for Previous Version of %s - Does not exist.\r\n\r\n", keyFile_.c_str());
        return 0;
    }
    legacyFound = 0;
    legacyUninstaller_[0] = u'\0';
    win::WCHAR uninstaller[CompInst::kMaxPath] = {};
    CompInst::WideString expanded;
    if (GetMsiProperty(u"LEGACYUNINST", uninstaller) && ExpandEnvironment(uninstaller, CompInst::kMaxPath, expanded)) {
        legacyFound = FileExists(expanded.c_str());
        CompInst::CopyBounded(legacyUninstaller_, CompInst::kMaxPath, expanded);
    }
    switch (CompareInstalledVersion()) {
    case 0:
        COMPONENT_LOG(*log_, 4, u"Version Older\r\n");
        return 3;
    case 1:
        COMPONENT_LOG(*log_, 4, u"Version Same.\r\n");
        return 1;
    case 2:
        COMPONENT_LOG(*log_, 4, u"Version Newer.\r\n");
        return 2;
    default:
        COMPONENT_LOG(*log_, 4, u"Version Unknown\r\n");
        return 0;
    }
}

int CBaseMSIComponent::RunLegacyUninstall()
{
    const std::string program = win::Utf16ToUtf8(legacyUninstaller_);
    const std::string folder = std::filesystem::path(program).parent_path().string();
    // The path is the program itself, never a command line for a shell.
    const int exitCode = Platform::RunProcessAndWait({program, "/s"}, folder);
    if (exitCode == 1 || exitCode == 2) {
        std::error_code error;
        std::filesystem::remove(program, error);
    }
    return exitCode;
}
