#include "plugins/compinst/Source/FileVersionInfo.h"

#include "plugins/compinst/Source/SystemUtilities.h"

#include "common/Clock.h"
#include "platform/FileVersion.h"
#include "platform/SystemServices.h"
#include "platform/Utf16.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

CompInst::WideString VersionText(win::DWORD most, win::DWORD least)
{
    return CompInst::FormatWide(u"%d.%d.%d.%d", most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF);
}

// A string of the resource's US-English table; empty when it has none.
CompInst::WideString ResourceString(const std::vector<std::uint8_t>& block, const char16_t* name)
{
    void* text = nullptr;
    win::UINT length = 0;
    const CompInst::WideString query = CompInst::WideString(u"\\StringFileInfo\\040904B0\\") + name;
    if (!win::VerQueryValueW(block.data(), query.c_str(), &text, &length) || text == nullptr || length == 0) {
        return {};
    }
    return CompInst::WideString(static_cast<const win::WCHAR*>(text), length - 1);
}

} // namespace

FileVersionInfo::FileVersionInfo(const win::WCHAR* path) : path_(path)
{
    if (!path_.IsEmpty() && path_.Text().front() != u'/') {
        win::WCHAR folder[CompInst::kMaxPath] = {};
        GetModuleDirectory(folder, CompInst::kMaxPath);
        path_ = CStr(CompInst::WideString(folder) + u"/" + path_.Text());
    }
    // Without a version resource the texts stay empty, even when the file
    // itself was read.
    if (Read()) {
        FormTexts();
    }
}

FileVersionInfo::FileVersionInfo(win::DWORD productVersionMS, win::DWORD productVersionLS, win::DWORD fileVersionMS,
                                 win::DWORD fileVersionLS, win::DWORD lastWriteHigh, win::DWORD lastWriteLow,
                                 const win::WCHAR* companyName, win::DWORD extra, win::DWORD size)
    : companyName_(companyName), fileVersionMS_(fileVersionMS), fileVersionLS_(fileVersionLS),
      productVersionMS_(productVersionMS), productVersionLS_(productVersionLS), lastWriteHigh_(lastWriteHigh),
      lastWriteLow_(lastWriteLow), extra_(extra), sizeLow_(size)
{
    FormTexts();
}

bool FileVersionInfo::Read()
{
    if (path_.IsEmpty()) {
        return false;
    }
    const std::filesystem::path file(win::Utf16ToUtf8(path_.Text()));
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (!error) {
        sizeLow_ = static_cast<win::DWORD>(size);
        const auto written = std::filesystem::last_write_time(file, error);
        if (!error) {
            const auto system = std::chrono::file_clock::to_sys(written);
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
            // Local time, as the system's file-time conversion gives it.
            const std::time_t at = static_cast<std::time_t>(seconds);
            std::tm local{};
            localtime_r(&at, &local);
            const std::uint64_t fileTime =
                static_cast<std::uint64_t>(seconds + local.tm_gmtoff) * 10000000u + Common::kUnixEpochAsFileTime;
            lastWriteHigh_ = static_cast<win::DWORD>(fileTime >> 32);
            lastWriteLow_ = static_cast<win::DWORD>(fileTime);
        }
    }
    win::DWORD handle = 0;
    const win::DWORD resourceSize = win::GetFileVersionInfoSizeW(path_.c_str(), &handle);
    if (resourceSize == 0) {
        return false;
    }
    std::vector<std::uint8_t> block(resourceSize);
    if (!win::GetFileVersionInfoW(path_.c_str(), handle, resourceSize, block.data())) {
        return false;
    }
    void* fixed = nullptr;
    win::UINT length = 0;
    if (win::VerQueryValueW(block.data(), u"\\", &fixed, &length) && length >= sizeof(win::VS_FIXEDFILEINFO)) {
        const auto* info = static_cast<const win::VS_FIXEDFILEINFO*>(fixed);
        fileVersionMS_ = info->dwFileVersionMS;
        fileVersionLS_ = info->dwFileVersionLS;
        productVersionMS_ = info->dwProductVersionMS;
        productVersionLS_ = info->dwProductVersionLS;
    }
    companyName_ = CStr(ResourceString(block, u"CompanyName"));
    internalName_ = CStr(ResourceString(block, u"InternalName"));
    return true;
}

void FileVersionInfo::FormTexts()
{
    productVersionText_ = CStr(VersionText(productVersionMS_, productVersionLS_));
    fileVersionText_ = CStr(VersionText(fileVersionMS_, fileVersionLS_));
    if (lastWriteHigh_ == 0 && lastWriteLow_ == 0) {
        return;
    }
    win::FILETIME written{lastWriteLow_, lastWriteHigh_};
    win::SYSTEMTIME parts{};
    if (win::FileTimeToSystemTime(&written, &parts)) {
        dateText_ = CStr(CompInst::FormatWide(u"%u/%u/%u", parts.wMonth, parts.wDay, parts.wYear));
        timeText_ = CStr(CompInst::FormatWide(u"%u:%02u", parts.wHour, parts.wMinute));
    }
}

bool FileVersionInfo::IsFilled() const
{
    return fileVersionMS_ != 0 || fileVersionLS_ != 0 || productVersionMS_ != 0 || productVersionLS_ != 0 ||
           lastWriteHigh_ != 0 || lastWriteLow_ != 0;
}

const win::WCHAR* FileVersionInfo::GetProductVersionText() const
{
    return IsFilled() ? productVersionText_.c_str() : u"";
}

const win::WCHAR* FileVersionInfo::GetFileVersionText() const
{
    return IsFilled() ? fileVersionText_.c_str() : u"";
}

bool FileVersionInfo::IsSameVersion(const FileVersionInfo& other) const
{
    return fileVersionMS_ == other.fileVersionMS_ && fileVersionLS_ == other.fileVersionLS_;
}

bool FileVersionInfo::IsNewerThan(const FileVersionInfo& other) const
{
    if (IsSameVersion(other)) {
        return false;
    }
    if (fileVersionMS_ != other.fileVersionMS_) {
        return fileVersionMS_ > other.fileVersionMS_;
    }
    return fileVersionLS_ > other.fileVersionLS_;
}

bool FileVersionInfo::IsOlderThan(const FileVersionInfo& other) const
{
    return !IsSameVersion(other) && !IsNewerThan(other);
}
