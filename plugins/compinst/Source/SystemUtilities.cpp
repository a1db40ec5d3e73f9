#include "plugins/compinst/Source/SystemUtilities.h"

#include "plugins/compinst/Source/WideText.h"

#include "platform/DiskSpace.h"
#include "platform/Environment.h"
#include "platform/FileVersion.h"
#include "platform/Locale.h"
#include "platform/ModuleFile.h"
#include "platform/OsIdentity.h"
#include "platform/Registry.h"
#include "platform/SystemServices.h"
#include "platform/TempFileName.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

win::HMODULE gPluginModule = nullptr;

std::filesystem::path HostPath(const win::WCHAR* path)
{
    return std::filesystem::path(win::Utf16ToUtf8(path == nullptr ? u"" : path));
}

CompInst::WideString ModuleFile(win::HMODULE module)
{
    win::WCHAR name[4096] = {};
    win::GetModuleFileNameW(module, name, 4096);
    return name;
}

CompInst::WideString FileNamePart(const CompInst::WideString& path)
{
    const std::size_t slash = path.find_last_of(u"/\\");
    return slash == CompInst::WideString::npos ? path : path.substr(slash + 1);
}

} // namespace

void SetPluginModule(win::HMODULE module)
{
    gPluginModule = module;
}

int GetModuleDirectory(win::WCHAR* output, std::size_t capacity)
{
    win::HMODULE module = gPluginModule;
    if (module == nullptr) {
        win::GetModuleHandleExW(win::GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                reinterpret_cast<win::LPCWSTR>(&GetModuleDirectory), &module);
    }
    const CompInst::WideString file = ModuleFile(module);
    const std::size_t slash = file.find_last_of(u"/\\");
    CompInst::CopyBounded(output, capacity,
                          slash == CompInst::WideString::npos ? CompInst::WideView()
                                                              : CompInst::WideView(file).substr(0, slash));
    return 1;
}

bool ExpandEnvironment(const win::WCHAR* text, std::size_t capacity, std::u16string& expanded)
{
    std::vector<win::WCHAR> out(capacity == 0 ? 1 : capacity);
    const win::DWORD needed =
        win::ExpandEnvironmentStringsW(text == nullptr ? u"" : text, out.data(), static_cast<win::DWORD>(out.size()));
    if (needed == 0 || needed > capacity) {
        return false;
    }
    expanded.assign(out.data());
    return true;
}

int IsFile(const win::WCHAR* path)
{
    std::error_code error;
    const auto status = std::filesystem::status(HostPath(path), error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status) ? 1 : 0;
}

int PathExists(const win::WCHAR* path)
{
    std::error_code error;
    return std::filesystem::exists(HostPath(path), error) ? 1 : 0;
}

std::uint64_t FreeSystemDiskSpace(const win::WCHAR* folder)
{
    std::uint64_t bytes = 0;
    return ReadFreeSystemDiskSpace(folder, bytes) ? bytes : 0;
}

bool ReadFreeSystemDiskSpace(const win::WCHAR* folder, std::uint64_t& bytes)
{
    bytes = 0;
    CompInst::WideString where;
    if (folder != nullptr && *folder != u'\0') {
        where = folder;
    } else {
        win::WCHAR system[CompInst::kMaxPath] = {};
        if (win::GetSystemDirectoryW(system, CompInst::kMaxPath) == 0) {
            return false;
        }
        where = CompInst::WideString(system).substr(0, 3); // "C:/"
    }
    win::ULARGE_INTEGER available{};
    if (!win::GetDiskFreeSpaceExW(where.c_str(), &available, nullptr, nullptr)) {
        return false;
    }
    bytes = available.QuadPart;
    return true;
}

void CreateDirectoryPath(const win::WCHAR* path)
{
    CompInst::WideString text(path == nullptr ? u"" : path);
    text = text.substr(0, CompInst::kMaxPath);
    const std::size_t last = text.find_last_of(u"/\\");
    if (last == CompInst::WideString::npos) {
        return;
    }
    const CompInst::WideString folders = text.substr(0, last);
    // Each level in turn, from the root (or the drive) on.
    std::size_t position = 0;
    while (position <= folders.size()) {
        const std::size_t next = folders.find_first_of(u"/\\", position);
        const CompInst::WideString level = folders.substr(0, next);
        if (!level.empty() && !(level.size() == 2 && level[1] == u':')) {
            std::error_code error;
            std::filesystem::create_directory(HostPath(level.c_str()), error);
        }
        if (next == CompInst::WideString::npos) {
            break;
        }
        position = next + 1;
    }
}

void FormatLogTime(win::WCHAR* output, std::size_t capacity)
{
    win::SYSTEMTIME now{};
    win::GetLocalTime(&now);
    CompInst::CopyBounded(output, capacity, CompInst::FormatWide(u"%u:%02u:%02u", now.wHour, now.wMinute, now.wSecond));
}

void FormatLogDateTime(win::WCHAR* output, std::size_t capacity)
{
    win::SYSTEMTIME now{};
    win::GetLocalTime(&now);
    CompInst::CopyBounded(output, capacity,
                          CompInst::FormatWide(u"%u/%u/%u %u:%02u:%02u", now.wMonth, now.wDay, now.wYear, now.wHour,
                                               now.wMinute, now.wSecond));
}

void MakeTempLogName(const win::WCHAR* prefix, win::WCHAR* output, std::size_t capacity)
{
    win::FILETIME now{};
    win::GetSystemTimeAsFileTime(&now);
    std::srand(now.dwLowDateTime ^ now.dwHighDateTime);
    // A non-zero number only forms the name: nothing is created.
    const win::UINT unique = static_cast<win::UINT>(std::rand() % 0xFFFF) + 1;
    win::WCHAR name[CompInst::kMaxPath] = {};
    if (win::GetTempFileNameW(u".", prefix, unique, name) == 0) {
        CompInst::CopyBounded(output, capacity, u"");
        return;
    }
    const CompInst::WideString file = FileNamePart(name);
    const std::size_t dot = file.rfind(u'.');
    const CompInst::WideString base = file.substr(0, dot);
    const CompInst::WideString extension = dot == CompInst::WideString::npos ? u"" : file.substr(dot);
    CompInst::CopyBounded(output, capacity, CompInst::FormatWide(u"%s.%s", base.c_str(), extension.c_str()));
}

int GetHostVersion(win::WCHAR* output, std::size_t capacity)
{
    if (capacity < 10) {
        return 0;
    }
    const CompInst::WideString host = ModuleFile(nullptr);
    win::DWORD handle = 0;
    const win::DWORD size = win::GetFileVersionInfoSizeW(host.c_str(), &handle);
    if (size == 0) {
        return 0;
    }
    std::vector<std::uint8_t> block(size);
    void* fixed = nullptr;
    win::UINT length = 0;
    if (!win::GetFileVersionInfoW(host.c_str(), handle, size, block.data()) ||
        !win::VerQueryValueW(block.data(), u"\\", &fixed, &length) || length < sizeof(win::VS_FIXEDFILEINFO)) {
        return 0;
    }
    const auto* info = static_cast<const win::VS_FIXEDFILEINFO*>(fixed);
    CompInst::CopyBounded(output, capacity,
                          CompInst::FormatWide(u"%d.%d.%d.%d", info->dwFileVersionMS >> 16,
                                               info->dwFileVersionMS & 0xFFFF, info->dwFileVersionLS >> 16,
                                               info->dwFileVersionLS & 0xFFFF));
    return 1;
}

void GetHostFileName(win::WCHAR* output, std::size_t capacity)
{
    CompInst::CopyBounded(output, capacity, FileNamePart(ModuleFile(nullptr)));
}

int HasProductSuite(const char* suiteName)
{
    if (suiteName == nullptr) {
        return 0;
    }
    win::HKEY key = nullptr;
    if (win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\ProductOptions", 0,
                           win::KEY_QUERY_VALUE, &key) != static_cast<win::LSTATUS>(win::ERROR_SUCCESS)) {
        return 0;
    }
    win::DWORD type = 0;
    win::DWORD size = 0;
    std::vector<std::uint8_t> list;
    if (win::RegQueryValueExA(key, "ProductSuite", nullptr, &type, nullptr, &size) ==
            static_cast<win::LSTATUS>(win::ERROR_SUCCESS) &&
        type == win::REG_MULTI_SZ) {
        list.resize(size);
        if (win::RegQueryValueExA(key, "ProductSuite", nullptr, &type, list.data(), &size) !=
            static_cast<win::LSTATUS>(win::ERROR_SUCCESS)) {
            list.clear();
        }
    }
    win::RegCloseKey(key);
    // Entries end with a NUL each; the list with an empty one.
    std::size_t start = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] != 0) {
            continue;
        }
        if (i == start) {
            break;
        }
        if (std::string(list.begin() + static_cast<std::ptrdiff_t>(start),
                        list.begin() + static_cast<std::ptrdiff_t>(i)) == suiteName) {
            return 1;
        }
        start = i + 1;
    }
    return 0;
}

void GetSystemLanguage(win::WCHAR* output, std::size_t capacity)
{
    struct Language {
        const char* englishName;
        const char16_t* code;
    };
    static constexpr Language kLanguages[] = {
        {"french", u"fr"}, {"spanish", u"es"}, {"german", u"de"}, {"italian", u"it"}, {"japanese", u"ja"},
    };
    char name[64] = {};
    win::GetLocaleInfoA(win::LOCALE_SYSTEM_DEFAULT, win::LOCALE_SENGLANGUAGE, name, sizeof name);
    const CompInst::WideString english = win::Utf8ToUtf16(name);
    for (const auto& language : kLanguages) {
        if (CompInst::CompareNoCase(english, win::Utf8ToUtf16(language.englishName)) == 0) {
            CompInst::CopyBounded(output, capacity, language.code);
            return;
        }
    }
    CompInst::CopyBounded(output, capacity, u"en");
}
