#include "plugins/compinst/Source/CmpLog.h"

#include "common/RegularFile.h"

#include "plugins/compinst/Source/SystemUtilities.h"

#include "platform/Environment.h"
#include "platform/Utf16.h"

#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace {

constexpr const char16_t* kLogFolder = u"%systemdrive%/brdsystem/log/";
constexpr const char16_t* kMainFileName = u"brdsetup.log";
constexpr const char16_t* kRule = u"===========================================================================";
constexpr std::size_t kMainRecord = 0;
constexpr std::size_t kVerboseRecord = 1;

const char16_t* SeverityPrefix(int severity)
{
    switch (severity) {
    case CCmpLog::kWarning:
        return u"**WARNING** - ";
    case CCmpLog::kError:
        return u"**ERROR** - ";
    case CCmpLog::kCritical:
        return u"**CRITICAL** - ";
    default:
        return u"";
    }
}

// The expanded folder; nothing when it needs more than 260 characters.
bool ExpandFolder(const win::WCHAR* folder, win::WCHAR (&out)[CompInst::kMaxPath])
{
    const win::DWORD needed = win::ExpandEnvironmentStringsW(folder, out, CompInst::kMaxPath);
    return needed != 0 && needed <= CompInst::kMaxPath;
}

CmpLogFile NewRecord(const win::WCHAR (&folder)[CompInst::kMaxPath], CompInst::WideView name)
{
    CmpLogFile record{};
    CompInst::CopyBounded(record.folder, CompInst::kMaxPath, folder);
    CompInst::CopyBounded(record.fileName, 256, name);
    return record;
}

std::string PathOf(CompInst::WideView folder, CompInst::WideView name)
{
    return win::Utf16ToUtf8(CompInst::WideString(folder) + CompInst::WideString(name));
}

// Opens or creates the file for reading and writing, never truncating; a
// link in the log folder is not followed, nor a FIFO there waited on.
std::FILE* OpenForAppend(const std::string& path)
{
    const int fd = Common::OpenRegularFile(path, O_RDWR | O_CREAT | O_APPEND, 0666);
    std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "a+b");
    if (fd >= 0 && file == nullptr) {
        ::close(fd);
    }
    return file;
}

CompInst::WideString FileNameOf(const win::WCHAR* path)
{
    const CompInst::WideString text(path == nullptr ? u"" : path);
    const std::size_t slash = text.find_last_of(u"/\\");
    return slash == CompInst::WideString::npos ? text : text.substr(slash + 1);
}

} // namespace

CCmpLog::CCmpLog(const win::WCHAR* verboseFileName, const win::WCHAR* verboseFolder)
{
    const win::WCHAR* folder = verboseFolder == nullptr || *verboseFolder == u'\0' ? kLogFolder : verboseFolder;
    win::WCHAR expanded[CompInst::kMaxPath] = {};
    if (!ExpandFolder(kLogFolder, expanded)) {
        status = kFolderTooLong;
        return;
    }
    logFiles.push_back(NewRecord(expanded, kMainFileName));
    if (!ExpandFolder(folder, expanded)) {
        status = kFolderTooLong;
        return;
    }
    win::WCHAR name[256] = {};
    if (verboseFileName != nullptr && *verboseFileName != u'\0') {
        CompInst::CopyBounded(name, 256, verboseFileName);
    } else {
        MakeTempLogName(u"_CP", name, 256);
    }
    logFiles.push_back(NewRecord(expanded, name));
}

CCmpLog::~CCmpLog()
{
    for (CmpLogFile& record : logFiles) {
        if (record.handle != nullptr) {
            std::fclose(record.handle);
            record.handle = nullptr;
        }
    }
}

int CCmpLog::Open()
{
    // A log without its records (a folder too long) has nothing to open.
    if (!HasRecords()) {
        return kOpenFailed;
    }
    const std::size_t first = verbose ? kVerboseRecord : kMainRecord;
    for (std::size_t index = first + 1; index-- > 0;) {
        CmpLogFile& record = logFiles[index];
        CreateDirectoryPath(record.folder);
        if (record.handle == nullptr) {
            record.handle = OpenForAppend(PathOf(record.folder, record.fileName));
        }
        if (record.handle == nullptr) {
            return kOpenFailed;
        }
        record.open = 1;
    }
    return 0;
}

int CCmpLog::Close()
{
    if (!HasRecords()) {
        return kCloseFailed;
    }
    bool closed = false;
    for (std::size_t index : {kVerboseRecord, kMainRecord}) {
        if (index == kVerboseRecord && !verbose) {
            continue;
        }
        CmpLogFile& record = logFiles[index];
        if (record.handle != nullptr) {
            closed = std::fclose(record.handle) == 0 || closed;
            record.handle = nullptr; // the open flag stays, as the host reads it
        }
    }
    return closed ? 0 : kCloseFailed;
}

void CCmpLog::WriteText(CmpLogFile& record, CompInst::WideView text)
{
    if (!record.open || record.handle == nullptr) {
        return;
    }
    const std::string bytes = win::Utf16ToUtf8(text);
    std::fseek(record.handle, 0, SEEK_END);
    std::fwrite(bytes.data(), 1, bytes.size(), record.handle);
    std::fflush(record.handle);
}

void CCmpLog::Write(int kind, int severity, const win::WCHAR* sourceFile, int line, const win::WCHAR* format, ...)
{
    if (!HasRecords()) {
        return;
    }
    win::WCHAR time[64] = {};
    FormatLogTime(time, 64);
    va_list arguments;
    va_start(arguments, format);
    const CompInst::WideString message = CompInst::FormatWideV(format, arguments);
    va_end(arguments);

    if (kind == kMainOnly || kind == kBothWithSource || kind == kBothContinued) {
        WriteText(logFiles[kMainRecord], CompInst::WideString(SeverityPrefix(severity)) + message);
    }
    if (kind < kVerboseWithSource || kind > kBothContinued || !verbose) {
        return;
    }
    CompInst::WideString prefix;
    if (kind == kVerboseWithSource || kind == kBothWithSource) {
        if (severity >= kNone && severity <= kCritical) {
            const CompInst::WideString file = FileNameOf(sourceFile);
            prefix = CompInst::FormatWide(u"[%s]::%s[%d] ", time, file.c_str(), line) + SeverityPrefix(severity);
        }
    } else {
        prefix = SeverityPrefix(severity);
    }
    WriteText(logFiles[kVerboseRecord], prefix + message);
}

void CCmpLog::WriteHeader()
{
    if (!HasRecords()) {
        return;
    }
    win::WCHAR date[64] = {};
    win::WCHAR host[CompInst::kMaxPath] = {};
    win::WCHAR version[64] = {};
    FormatLogDateTime(date, 64);
    GetHostFileName(host, CompInst::kMaxPath);
    GetHostVersion(version, 64);
    if (verbose) {
        WriteText(logFiles[kVerboseRecord],
                  CompInst::FormatWide(u"%s\r\nSource:          %s\r\nVersion:         %s\r\nStub Version:    %s\r\n"
                                       u"Log Date:        %s\r\n\r\nVerbose Log Session Start ...\r\n\r\n",
                                       kRule, host, version, stubVersion == nullptr ? u"" : stubVersion, date));
    }
    WriteText(logFiles[kMainRecord],
              CompInst::FormatWide(u"%s\r\nSource:          %s\r\nVersion:         %s\r\nLog Date:        %s\r\n\r\n"
                                   u"Log Session Start...\r\n\r\n",
                                   kRule, host, version, date));
}

void CCmpLog::WriteFooter(int returnCode)
{
    if (!HasRecords()) {
        return;
    }
    win::WCHAR time[64] = {};
    FormatLogTime(time, 64);
    const CompInst::WideString footer = CompInst::FormatWide(
        u"\r\n\r\nLog Session End. [%s]\r\nReturn Code (%d)\r\n%s\r\n\r\n", time, returnCode, kRule);
    if (verbose) {
        WriteText(logFiles[kVerboseRecord], footer);
    }
    WriteText(logFiles[kMainRecord], footer);
}

void CCmpLog::SetVerbose(int flag)
{
    verbose = flag;
}

const win::WCHAR* CCmpLog::GetVerboseFolder() const
{
    return HasRecords() ? logFiles[kVerboseRecord].folder : nullptr;
}

const win::WCHAR* CCmpLog::GetVerboseFileName() const
{
    return HasRecords() ? logFiles[kVerboseRecord].fileName : nullptr;
}

void CCmpLog::MoveVerboseLog(const win::WCHAR* fileName, const win::WCHAR* folder)
{
    if (!HasRecords() || fileName == nullptr || *fileName == u'\0') {
        return;
    }
    CmpLogFile& record = logFiles[kVerboseRecord];
    const CompInst::WideView newFolder(folder == nullptr ? u"" : folder);
    if (CompInst::WideView(fileName) == record.fileName && newFolder == record.folder) {
        return;
    }
    const CompInst::WideString target = (CompInst::WideString(newFolder) + fileName).substr(0, CompInst::kMaxPath);
    const CompInst::WideString current =
        (CompInst::WideString(record.folder) + record.fileName).substr(0, CompInst::kMaxPath);
    const std::string targetPath = win::Utf16ToUtf8(target);
    const std::string currentPath = win::Utf16ToUtf8(current);
    std::error_code error;
    if (!std::filesystem::exists(targetPath, error)) {
        const bool wasOpen = record.handle != nullptr;
        if (wasOpen) {
            std::fclose(record.handle);
            record.handle = nullptr;
        }
        std::filesystem::rename(currentPath, targetPath, error);
        if (!error) {
            CompInst::CopyBounded(record.fileName, 256, fileName);
            CompInst::CopyBounded(record.folder, CompInst::kMaxPath, newFolder);
        }
        // Writing goes on in the target, where the text now is; a log that
        // was closed stays closed.
        if (wasOpen) {
            record.handle = OpenForAppend(targetPath);
        }
        return;
    }
    if (record.handle == nullptr) {
        return;
    }
    std::FILE* targetFile = OpenForAppend(targetPath);
    if (targetFile == nullptr) {
        return;
    }
    std::fflush(record.handle);
    std::string bytes;
    if (!Common::ReadRegularFile(currentPath, bytes) || bytes.empty()) {
        std::fclose(targetFile);
        return;
    }
    std::fseek(targetFile, 0, SEEK_END);
    std::fwrite(bytes.data(), 1, bytes.size(), targetFile);
    std::fflush(targetFile);
    std::fclose(record.handle);
    std::filesystem::remove(currentPath, error);
    record.handle = targetFile;
}
