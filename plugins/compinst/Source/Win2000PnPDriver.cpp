#include "plugins/compinst/Source/Win2000PnPDriver.h"

#include "plugins/compinst/Source/SystemUtilities.h"

#include "platform/OsIdentity.h"
#include "platform/PrivateProfile.h"
#include "platform/SetupInf.h"
#include "platform/SystemServices.h"
#include "platform/Utf16.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr std::size_t kPnpSectionNamesLength = 4096;
constexpr std::size_t kFieldLength = CompInst::kMaxPath;

using UpdateDriverFunction = win::BOOL (*)(win::HWND, win::LPCWSTR hardwareId, win::LPCWSTR infPath,
                                           win::DWORD installFlags, win::BOOL* rebootRequired);

CompInst::WideString Field(const win::INFCONTEXT& line, win::DWORD index)
{
    win::WCHAR text[kFieldLength] = {};
    if (!win::SetupGetStringFieldW(&line, index, text, kFieldLength, nullptr)) {
        return {};
    }
    return text;
}

bool HasLines(win::HINF inf, const win::WCHAR* section)
{
    win::INFCONTEXT line{};
    return win::SetupFindFirstLineW(inf, section, nullptr, &line) != 0;
}

bool CopyReplacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code error;
    // Clear what could stop the replacement (a read-only target).
    if (std::filesystem::exists(to, error)) {
        std::filesystem::permissions(to, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, error);
    }
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error) && !error;
}

} // namespace

CStr CompressedFileName(const win::WCHAR* name)
{
    CompInst::WideString text(name == nullptr ? u"" : name);
    const std::size_t dot = text.rfind(u'.');
    if (dot == CompInst::WideString::npos) {
        return CStr(text + u"._");
    }
    if (text.size() - dot > 3) {
        text.back() = u'_';
        return CStr(text);
    }
    return CStr(text + u"_");
}

CWin2000PnPDriver::CWin2000PnPDriver(const win::WCHAR* infFileName, int force)
    : infFileName_(infFileName == nullptr ? u"" : infFileName), force_(force)
{}

void CWin2000PnPDriver::AddListed(std::vector<CStr>& list, const CStr& text)
{
    if (std::none_of(list.begin(), list.end(), [&](const CStr& listed) { return listed.Text() == text.Text(); })) {
        list.push_back(text);
    }
}

void CWin2000PnPDriver::AddHardwareId(const win::WCHAR* id)
{
    AddListed(hardwareIds_, CStr(id == nullptr ? u"" : id));
}

void CWin2000PnPDriver::AddFile(const win::WCHAR* name)
{
    if (name == nullptr || *name == u'\0') {
        return;
    }
    const CStr file(name);
    if (std::any_of(files_.begin(), files_.end(), [&](const CStr& listed) { return listed.Text() == file.Text(); })) {
        return;
    }
    files_.push_back(file);
    AddListed(files_, CompressedFileName(name));
}

bool CWin2000PnPDriver::StageFiles(const win::WCHAR* folder)
{
    AddFile(infFileName_.c_str());
    const CompInst::WideString infPath = u"./" + infFileName_.Text();
    const win::HINF inf = win::SetupOpenInfFileW(infPath.c_str(), nullptr, win::INF_STYLE_WIN4, nullptr);
    if (inf != win::INVALID_HANDLE_VALUE) {
        for (const char16_t* key :
             {u"CatalogFile", u"CatalogFile.nt", u"CatalogFile.ntx86", u"CatalogFile.ntia64", u"CatalogFile.ntamd64"}) {
            win::INFCONTEXT line{};
            if (win::SetupFindFirstLineW(inf, u"Version", key, &line)) {
                AddFile(Field(line, 1).c_str());
            }
        }
        std::vector<win::WCHAR> names(kPnpSectionNamesLength);
        win::GetPrivateProfileSectionNamesW(names.data(), kPnpSectionNamesLength, infPath.c_str());
        std::vector<CompInst::WideString> fileSections;
        for (const win::WCHAR* section = names.data(); *section != u'\0';
             section += CompInst::WideLength(section) + 1) {
            win::INFCONTEXT line{};
            for (bool found = win::SetupFindFirstLineW(inf, section, u"CopyFiles", &line); found;
                 found = win::SetupFindNextMatchLineW(&line, u"CopyFiles", &line)) {
                for (win::DWORD index = 1; index <= win::SetupGetFieldCount(&line); ++index) {
                    const CompInst::WideString field = Field(line, index);
                    if (!field.empty() && field.front() == u'@') {
                        AddFile(field.substr(1).c_str()); // a single file, not a section
                    } else if (!field.empty() && HasLines(inf, field.c_str())) {
                        fileSections.push_back(field);
                    }
                }
            }
        }
        for (const CompInst::WideString& section : fileSections) {
            win::INFCONTEXT line{};
            for (bool found = win::SetupFindFirstLineW(inf, section.c_str(), nullptr, &line); found;
                 found = win::SetupFindNextLine(&line, &line)) {
                const CompInst::WideString source = win::SetupGetFieldCount(&line) >= 2 ? Field(line, 2) : u"";
                AddFile(source.empty() ? Field(line, 1).c_str() : source.c_str());
            }
        }
    }
    const std::filesystem::path target(win::Utf16ToUtf8(folder == nullptr ? u"" : folder));
    std::error_code error;
    std::filesystem::create_directories(target, error);
    bool copied = true;
    for (const CStr& file : files_) {
        const std::string name = win::Utf16ToUtf8(file.Text());
        copied = CopyReplacing(name, target / name) && copied;
    }
    if (inf != win::INVALID_HANDLE_VALUE) {
        win::SetupCloseInfFile(inf);
    }
    return copied;
}

int CWin2000PnPDriver::UpdateDriver(int noOverwrite, int leftOut)
{
    if (hardwareIds_.empty()) {
        return noOverwrite && leftOut ? kUpdated : kNothingToUpdate;
    }
    win::WCHAR system[CompInst::kMaxPath] = {};
    win::GetSystemDirectoryW(system, CompInst::kMaxPath);
    const CompInst::WideString library = CompInst::WideString(system) + u"/newdev.dll";
    const win::HMODULE newdev = win::LoadLibraryW(library.c_str());
    if (newdev == nullptr) {
        return kNoUpdateLibrary;
    }
    const auto update =
        reinterpret_cast<UpdateDriverFunction>(win::GetProcAddress(newdev, "UpdateDriverForPlugAndPlayDevicesW"));
    if (update == nullptr) {
        win::FreeLibrary(newdev);
        return kNoUpdateFunction;
    }
    // The store lies on the system drive, which this machine names by
    // $SystemDrive (the system directory's "C:" is no folder here).
    CompInst::WideString drive;
    if (!ExpandEnvironment(u"%SystemDrive%", CompInst::kMaxPath, drive)) {
        drive.clear();
    }
    const CompInst::WideString store = drive + u"/BRDSYSTEM/pnpdrvs";
    StageFiles(store.c_str());
    const CompInst::WideString infPath = store + u"/" + infFileName_.Text();
    bool allUpdated = true;
    for (const CStr& id : hardwareIds_) {
        win::BOOL reboot = 0;
        allUpdated =
            update(nullptr, id.c_str(), infPath.c_str(), static_cast<win::DWORD>(force_), &reboot) && allUpdated;
        rebootRequired_ |= reboot ? 1 : 0;
    }
    win::FreeLibrary(newdev);
    return allUpdated ? kUpdated : kUpdateFailed;
}
