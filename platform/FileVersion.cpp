#include "platform/FileVersion.h"

#include "platform/Machine.h"
#include "platform/TextCompare.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace win {

namespace {

constexpr DWORD kFixedSignature = 0xFEEF04BD;
constexpr DWORD kBlockMagic = 0x52565756; // tells a block of ours from other bytes
constexpr const char16_t* kStringPrefix = u"\\StringFileInfo\\040904B0\\";

// Paths are the same file whatever their letter case and separators.
std::string NormalisedPath(const std::string& path)
{
    std::string key = path;
    std::replace(key.begin(), key.end(), '\\', '/');
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return key;
}

// The block: magic, total size, the fixed information, then the company
// name and the internal name as NUL-terminated UTF-16 texts.
std::vector<std::uint8_t> EncodeBlock(const VersionResource& resource)
{
    VS_FIXEDFILEINFO fixed{};
    fixed.dwSignature = kFixedSignature;
    fixed.dwStrucVersion = 0x00010000;
    fixed.dwFileVersionMS = resource.fileVersionMS;
    fixed.dwFileVersionLS = resource.fileVersionLS;
    fixed.dwProductVersionMS = resource.productVersionMS;
    fixed.dwProductVersionLS = resource.productVersionLS;
    fixed.dwFileOS = 0x00040004; // VOS_NT_WINDOWS32
    std::vector<std::uint8_t> block(2 * sizeof(DWORD) + sizeof fixed);
    std::memcpy(block.data() + 2 * sizeof(DWORD), &fixed, sizeof fixed);
    for (const std::string* text : {&resource.companyName, &resource.internalName}) {
        std::u16string wide = Utf8ToUtf16(*text);
        wide.push_back(u'\0');
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(wide.data());
        block.insert(block.end(), bytes, bytes + wide.size() * sizeof(char16_t));
    }
    const DWORD size = static_cast<DWORD>(block.size());
    std::memcpy(block.data(), &kBlockMagic, sizeof(DWORD));
    std::memcpy(block.data() + sizeof(DWORD), &size, sizeof(DWORD));
    return block;
}

std::optional<VersionResource> ResourceOf(LPCWSTR fileName)
{
    if (fileName == nullptr || *fileName == u'\0') {
        return std::nullopt;
    }
    return GetMachine().GetVersionResource(Utf16ToUtf8(fileName));
}

bool EqualsIgnoreCase16(std::u16string_view a, std::u16string_view b)
{
    return EqualsIgnoreCase(Utf16ToUtf8(a), Utf16ToUtf8(b));
}

} // namespace

std::optional<VersionResource> Machine::GetVersionResource(const std::string& path)
{
    // A file of this host's file system that is gone (deleted outside the
    // installer) has no version, whatever was recorded for it. Paths on a
    // drive ("C:/...") are the simulated system's own files, which have no
    // host file behind them.
    std::string hostPath = path;
    std::replace(hostPath.begin(), hostPath.end(), '\\', '/');
    struct stat status {};
    if (!hostPath.empty() && hostPath.front() == '/' &&
        (::stat(hostPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode))) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(versionMutex_);
    const auto found = versionResources_.find(NormalisedPath(path));
    if (found == versionResources_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void Machine::SetVersionResource(const std::string& path, VersionResource resource)
{
    std::lock_guard<std::mutex> lock(versionMutex_);
    versionResources_[NormalisedPath(path)] = std::move(resource);
}

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle)
{
    if (handle != nullptr) {
        *handle = 0;
    }
    const auto resource = ResourceOf(fileName);
    if (!resource) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(EncodeBlock(*resource).size());
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD size, LPVOID data)
{
    const auto resource = ResourceOf(fileName);
    if (!resource) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    const std::vector<std::uint8_t> block = EncodeBlock(*resource);
    if (data == nullptr || size < block.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(data, block.data(), block.size());
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length)
{
    DWORD magic = 0;
    DWORD size = 0;
    if (block != nullptr) {
        std::memcpy(&magic, block, sizeof magic);
        std::memcpy(&size, static_cast<const std::uint8_t*>(block) + sizeof(DWORD), sizeof size);
    }
    if (block == nullptr || subBlock == nullptr || buffer == nullptr || magic != kBlockMagic) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* bytes = static_cast<std::uint8_t*>(const_cast<void*>(block));
    const std::u16string_view query(subBlock);
    std::uint8_t* fixed = bytes + 2 * sizeof(DWORD);
    if (query == u"\\") {
        *buffer = fixed;
        if (length != nullptr) {
            *length = sizeof(VS_FIXEDFILEINFO);
        }
        return TRUE;
    }
    const std::u16string_view prefix(kStringPrefix);
    if (query.size() <= prefix.size() || !EqualsIgnoreCase16(query.substr(0, prefix.size()), prefix)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    const std::u16string_view name = query.substr(prefix.size());
    const char16_t* texts[2] = {};
    texts[0] = reinterpret_cast<const char16_t*>(fixed + sizeof(VS_FIXEDFILEINFO));
    const std::size_t companyLength = std::char_traits<char16_t>::length(texts[0]);
    texts[1] = texts[0] + companyLength + 1;
    const int which = EqualsIgnoreCase16(name, u"CompanyName") ? 0 : EqualsIgnoreCase16(name, u"InternalName") ? 1 : -1;
    if (which < 0 || size == 0) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    *buffer = const_cast<char16_t*>(texts[which]);
    if (length != nullptr) {
        *length = static_cast<UINT>(std::char_traits<char16_t>::length(texts[which]) + 1);
    }
    return TRUE;
}

} // namespace win
