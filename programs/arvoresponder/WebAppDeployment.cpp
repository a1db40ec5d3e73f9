#include "programs/arvoresponder/WebAppDeployment.h"

#include "common/RegularFile.h"

#include "app/client/LibLog.h"
#include "app/client/PathHelpers.h"
#include "app/client/WebRoot.h"
#include "programs/arvoresponder/ModulePath.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace ARVORESPONDER {

namespace {

namespace fs = std::filesystem;

constexpr const char* kRequestorProgram = "arvorequestor";

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

// Creates the folder, writable by its owner only whatever the umask (a
// folder others may write would be refused below); an existing one is
// accepted.
bool MakeFolder(const std::string& path)
{
    return (::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) && IsFolder(path);
}

// Ours or root's, and no other user may replace what it holds (sticky, when
// others may write it): a folder that someone else can change could have
// its entries swapped under us.
bool OnlyUsOrRootMayChange(const struct stat& info)
{
    const bool ownOrRoot = info.st_uid == ::geteuid() || info.st_uid == 0;
    const bool othersMayWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return ownOrRoot && (!othersMayWrite || (info.st_mode & S_ISVTX) != 0);
}

// Whether every folder from the web tree's base down to `folder` (both
// included) is a real folder, no symlink, owned by root or this user, that
// no other user may change. A user who may write the web server's tree
// could otherwise lead our writes, which run as root, anywhere.
bool SafeTreeFolder(const std::string& base, const std::string& folder)
{
    std::string path = StripTrailingSeparators(base);
    std::string rest = folder.substr(std::min(folder.size(), path.size()));
    for (;;) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !OnlyUsOrRootMayChange(info)) {
            VWDCLIENT_PRIVATE::LibLog("Web application files not written to %s: it is a symlink, no folder, "
                                      "belongs to another user, or others may change it.",
                                      path.c_str());
            return false;
        }
        const std::size_t start = rest.find_first_not_of('/');
        if (start == std::string::npos)
            return true;
        const std::size_t end = rest.find('/', start);
        path.push_back('/');
        path.append(rest, start, end == std::string::npos ? std::string::npos : end - start);
        rest = end == std::string::npos ? std::string() : rest.substr(end);
    }
}

// Writes the bytes as `name` in the folder: a new temporary file beside it
// (never following a link, never reusing a file), renamed over the old one,
// so that a link planted under the name is replaced, not written through.
bool WriteFileSafely(const std::string& folderPath, const std::string& name, const std::string& bytes, mode_t mode)
{
    const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    struct stat info {};
    bool written = ::fstat(folder, &info) == 0 && OnlyUsOrRootMayChange(info);
    std::string temporary;
    int fd = -1;
    std::random_device random;
    for (int attempt = 0; written && fd < 0 && attempt < 16; ++attempt) {
        temporary = "." + name + "." + std::to_string(random()) + ".tmp";
        fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    written = written && fd >= 0;
    std::size_t done = 0;
    while (written && done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        written = count > 0;
        done += written ? static_cast<std::size_t>(count) : 0;
    }
    if (fd >= 0) {
        written = ::fchmod(fd, mode) == 0 && ::close(fd) == 0 && written;
        written = written && ::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0;
        if (!written)
            ::unlinkat(folder, temporary.c_str(), 0);
    }
    ::close(folder);
    return written;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, mode_t& mode)
{
    if (!Common::ReadRegularFile(path, bytes))
        return false;
    struct stat info {};
    mode = ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0755) : 0644;
    return true;
}

// Text that the script page would take for more than a path.
bool IsSafeReplacement(const std::string& text)
{
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '$')
            return false;
    }
    return true;
}

} // namespace

std::string EscapeBackslashes(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        escaped += c;
        if (c == '\\')
            escaped += '\\';
    }
    return escaped;
}

std::string ReplaceFirst(const std::string& text, const std::string& pattern, const std::string& replacement)
{
    const std::size_t at = pattern.empty() ? std::string::npos : text.find(pattern);
    if (at == std::string::npos)
        return text;
    return text.substr(0, at) + replacement + text.substr(at + pattern.size());
}

bool CopyFileToDirectory(const std::string& sourceFolder, const std::string& targetFolder, const std::string& name)
{
    std::string bytes;
    mode_t mode = 0644;
    return ReadWholeFile(StripTrailingSeparators(sourceFolder) + "/" + name, bytes, mode) &&
           WriteFileSafely(StripTrailingSeparators(targetFolder), name, bytes, mode);
}

void ExpandTemplate(const std::string& templatePath, const std::string& targetPath)
{
    std::string template_;
    mode_t mode = 0644;
    if (!ReadWholeFile(templatePath, template_, mode))
        return;
    const std::string programFolder = EscapeBackslashes(ModuleRelativePath(""));
    const std::string webRoot = EscapeBackslashes(ResolveHtmlRoot("arvo", ""));
    if (!IsSafeReplacement(programFolder) || !IsSafeReplacement(webRoot)) {
        VWDCLIENT_PRIVATE::LibLog("Web page %s not written: the program or web folder name holds a quote, "
                                  "\"$\" or a control character.",
                                  targetPath.c_str());
        return;
    }
    std::string expanded = ReplaceFirst(template_, "%ARVO_BIN_PATH%", programFolder);
    expanded = ReplaceFirst(expanded, "%ARVO_HTML_PATH%", webRoot);
    const fs::path target(targetPath);
    WriteFileSafely(target.parent_path().string(), target.filename().string(), expanded, 0644);
}

bool DeployWebApp()
{
    const char* drive = std::getenv("SystemDrive");
    const std::string base = StripTrailingSeparators(drive != nullptr ? drive : "") + "/qs/qspqd/";
    const std::string registration = base + "webapp/";
    const std::string data = base + "data/";
    const std::string documentRoot = base + "data/htdocs/";
    if (!IsFolder(base) || !IsFolder(registration) || !IsFolder(data) || !IsFolder(documentRoot))
        return false;
    const std::string application = documentRoot + "ARVO";
    const std::string programFolder = ModuleRelativePath("");
    const std::string source = ParentDirectory(programFolder) + "/PQD";
    if (SafeTreeFolder(base, registration))
        CopyFileToDirectory(source, registration, "arvo.xml");
    if (SafeTreeFolder(base, documentRoot) && MakeFolder(application) && SafeTreeFolder(base, application)) {
        CopyFileToDirectory(source, application, "cqs.htm");
        ExpandTemplate(source + "/ipcelmclient.php", application + "/ipcelmclient.php");
        if (MakeFolder(application + "/bin") && SafeTreeFolder(base, application + "/bin"))
            CopyFileToDirectory(programFolder, application + "/bin", kRequestorProgram);
    }
    return true;
}

} // namespace ARVORESPONDER
