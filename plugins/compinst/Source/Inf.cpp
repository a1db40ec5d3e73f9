#include "plugins/compinst/Source/Inf.h"

#include "plugins/compinst/Source/SystemUtilities.h"

#include "platform/PrivateProfile.h"

#include <cstdlib>

namespace {

constexpr std::size_t kVersionTextLength = 4096;
constexpr std::size_t kSectionNamesLength = 16384;

CompInst::WideString Expanded(const char16_t* text)
{
    CompInst::WideString out;
    return ExpandEnvironment(text, CompInst::kMaxPath, out) ? out : CompInst::WideString();
}

} // namespace

CInf::CInf(const win::WCHAR* path)
{
    SuppressDeleteErrors() = false;
    FileErrorFlag() = false;
    const CompInst::WideString full(CompInst::WideView(path == nullptr ? u"" : path).substr(0, CompInst::kMaxPath - 1));
    path_ = CStr(full);
    const std::size_t slash = full.find_last_of(u"/\\");
    folder_ = CStr(slash == CompInst::WideString::npos ? CompInst::WideString() : full.substr(0, slash + 1));
    win::UINT errorLine = 0;
    inf_ = win::SetupOpenInfFileW(path_.c_str(), nullptr, win::INF_STYLE_WIN4, &errorLine);
    ReadVersion();
}

CInf::~CInf()
{
    if (inf_ != win::INVALID_HANDLE_VALUE) {
        win::SetupCloseInfFile(inf_);
    }
}

bool CInf::IsOpen() const
{
    return inf_ != win::INVALID_HANDLE_VALUE;
}

const win::WCHAR* CInf::GetSignature() const
{
    return signature_.IsEmpty() ? nullptr : signature_.c_str();
}

const win::WCHAR* CInf::GetClass() const
{
    return class_.IsEmpty() ? nullptr : class_.c_str();
}

const win::WCHAR* CInf::GetClassGuid() const
{
    return classGuid_.IsEmpty() ? nullptr : classGuid_.c_str();
}

bool CInf::ReadVersionEntry(const win::WCHAR* key, CStr& value) const
{
    win::WCHAR text[kVersionTextLength] = {};
    if (!win::SetupGetLineTextW(nullptr, inf_, u"Version", key, text, kVersionTextLength, nullptr)) {
        return false;
    }
    value = CStr(text);
    return true;
}

bool CInf::ReadVersion()
{
    if (!IsOpen()) {
        return false;
    }
    const bool all = ReadVersionEntry(u"Signature", signature_) && ReadVersionEntry(u"Class", class_) &&
                     ReadVersionEntry(u"ClassGUID", classGuid_);
    const std::vector<CStr> sections = SectionNames();
    CollectCopyFilesSections(sections);
    CollectAddServiceSections(sections);
    CollectSoftwareSettingsSections(sections);
    return all;
}

std::vector<CStr> CInf::SectionNames() const
{
    std::vector<win::WCHAR> names(kSectionNamesLength);
    win::GetPrivateProfileSectionNamesW(names.data(), kSectionNamesLength, path_.c_str());
    std::vector<CStr> sections;
    for (const win::WCHAR* name = names.data(); *name != u'\0'; name += CompInst::WideLength(name) + 1) {
        sections.emplace_back(name);
    }
    return sections;
}

bool CInf::HasLine(const CStr& section, const win::WCHAR* key) const
{
    win::INFCONTEXT context{};
    return win::SetupFindFirstLineW(inf_, section.c_str(), key, &context) != 0;
}

void CInf::CollectCopyFilesSections(const std::vector<CStr>& sections)
{
    for (const CStr& section : sections) {
        if (HasLine(section, u"CopyFiles")) {
            copyFilesSections_.push_back(section);
        }
    }
}

void CInf::CollectAddServiceSections(const std::vector<CStr>& sections)
{
    for (const CStr& section : sections) {
        if (HasLine(section, u"AddService")) {
            addServiceSections_.push_back(section);
        }
    }
}

void CInf::CollectSoftwareSettingsSections(const std::vector<CStr>& sections)
{
    for (const CStr& section : sections) {
        if (section.Text().find(u".SoftwareSettings") != CompInst::WideString::npos) {
            softwareSettingsSections_.push_back(section);
        }
    }
}

const win::WCHAR* CInf::ServiceSection(const win::WCHAR* section) const
{
    if (section != nullptr) {
        return section;
    }
    return addServiceSections_.empty() ? nullptr : addServiceSections_.front().c_str();
}

bool CInf::GetServiceName(const win::WCHAR* section, win::WCHAR* buffer, std::size_t size) const
{
    const win::WCHAR* name = ServiceSection(section);
    if (name == nullptr) {
        return false;
    }
    win::INFCONTEXT context{};
    return IsOpen() && buffer != nullptr && win::SetupFindFirstLineW(inf_, name, u"AddService", &context) &&
           win::SetupGetStringFieldW(&context, 1, buffer, static_cast<win::DWORD>(size), nullptr);
}

bool CInf::GetServiceStartType(const win::WCHAR* section, int& startType) const
{
    const win::WCHAR* name = ServiceSection(section);
    if (name == nullptr) {
        return false;
    }
    win::INFCONTEXT context{};
    win::WCHAR installSection[CompInst::kMaxPath] = {};
    if (!IsOpen() || !win::SetupFindFirstLineW(inf_, name, u"AddService", &context) ||
        !win::SetupGetStringFieldW(&context, 3, installSection, CompInst::kMaxPath, nullptr) ||
        !win::SetupFindFirstLineW(inf_, installSection, u"StartType", &context)) {
        return false;
    }
    win::INT value = 0;
    if (!win::SetupGetIntField(&context, 1, &value)) {
        return false;
    }
    startType = value;
    return true;
}

bool CInf::ReadDestinationDirs()
{
    if (destinationsRead_) {
        return !destinationDirs_.empty();
    }
    destinationsRead_ = true;
    win::INFCONTEXT context{};
    if (!IsOpen() || !win::SetupFindFirstLineW(inf_, u"DestinationDirs", nullptr, &context)) {
        return false;
    }
    do {
        win::WCHAR key[CompInst::kMaxPath] = {};
        win::SetupGetStringFieldW(&context, 0, key, CompInst::kMaxPath, nullptr);
        CompInst::WideString folder;
        const win::DWORD fields = win::SetupGetFieldCount(&context);
        for (win::DWORD field = 1; field <= fields; ++field) {
            win::WCHAR text[CompInst::kMaxPath] = {};
            win::SetupGetStringFieldW(&context, field, text, CompInst::kMaxPath, nullptr);
            win::INT id = 0;
            const CompInst::WideString part =
                win::SetupGetIntField(&context, field, &id) ? GetDirIdPath(id).Text() : CompInst::WideString(text);
            folder += (field == 1 ? u"" : u"/") + part;
        }
        destinationDirs_.emplace_back(CStr(key), CStr(folder));
    } while (win::SetupFindNextLine(&context, &context));
    return !destinationDirs_.empty();
}

bool CInf::GetTargetDirectory(const win::WCHAR* section, CStr& folder)
{
    if (!ReadDestinationDirs()) {
        return false;
    }
    if (destinationDirs_.size() == 1) {
        folder = destinationDirs_.front().second;
        return true;
    }
    const CompInst::WideView wanted(section == nullptr ? u"" : section);
    for (const char16_t* name : {static_cast<const char16_t*>(nullptr), u"DefaultDestDir"}) {
        const CompInst::WideView key = name == nullptr ? wanted : CompInst::WideView(name);
        for (const auto& [entry, path] : destinationDirs_) {
            if (entry.Text() == key) {
                folder = path;
                return true;
            }
        }
    }
    return false;
}

CStr CInf::GetDirIdPath(int directoryId)
{
    struct Row {
        int id;
        const char16_t* base;
        const char16_t* tail;
    };
    static constexpr Row kRows[] = {
        {10, u"%SystemRoot%", u""},
        {11, u"%SystemRoot%", u"/system32"},
        {12, u"%SystemRoot%", u"/system32/drivers"},
        {17, u"%SystemRoot%", u"/inf"},
        {18, u"%SystemRoot%", u"/help"},
        {20, u"%SystemRoot%", u"/fonts"},
        {24, u"%SystemDrive%", u""},
        {50, u"%SystemRoot%", u"/system"},
        {16406, u"%ALLUSERSPROFILE%", u""},
        {16407, u"%ALLUSERSPROFILE%", u"/Start Menu/Programs"},
        {16408, u"%ALLUSERSPROFILE%", u"/Start Menu/Programs/Startup"},
        {16409, u"%ALLUSERSPROFILE%", u"/Desktop"},
        {16415, u"%ALLUSERSPROFILE%", u"/Favorites"},
        {16419, u"%ALLUSERSPROFILE%", u"/Application Data"},
        {16422, u"%ProgramFiles%", u""},
        {16427, u"%ProgramFiles%", u"/Common"},
    };
    for (const Row& row : kRows) {
        if (row.id == directoryId) {
            return CStr(Expanded(row.base) + row.tail);
        }
    }
    return CStr();
}
