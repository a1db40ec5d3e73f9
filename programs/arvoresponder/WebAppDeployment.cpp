#include "programs/arvoresponder/WebAppDeployment.h"

#include "app/client/LibLog.h"
#include "app/client/PathHelpers.h"
#include "app/client/WebRoot.h"
#include "programs/arvoresponder/ModulePath.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace ARVORESPONDER {

namespace {

namespace fs = std::filesystem;

constexpr const char* kRequestorProgram = "arvorequestor";

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

// Creates the folder; an existing one is accepted.
bool MakeFolder(const std::string& path)
{
    std::error_code error;
    fs::create_directory(path, error);
    return !error && IsFolder(path);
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
    std::error_code error;
    return fs::copy_file(StripTrailingSeparators(sourceFolder) + "/" + name,
                         StripTrailingSeparators(targetFolder) + "/" + name, fs::copy_options::overwrite_existing,
                         error) &&
           !error;
}

void ExpandTemplate(const std::string& templatePath, const std::string& targetPath)
{
    std::ifstream input(templatePath, std::ios::binary);
    if (!input)
        return;
    std::stringstream text;
    text << input.rdbuf();
    const std::string programFolder = EscapeBackslashes(ModuleRelativePath(""));
    const std::string webRoot = EscapeBackslashes(ResolveHtmlRoot("arvo", ""));
    if (!IsSafeReplacement(programFolder) || !IsSafeReplacement(webRoot)) {
        VWDCLIENT_PRIVATE::LibLog("Web page %s not written: the program or web folder name holds a quote, "
                                  "\"$\" or a control character.",
                                  targetPath.c_str());
        return;
    }
    std::string expanded = ReplaceFirst(text.str(), "%ARVO_BIN_PATH%", programFolder);
    expanded = ReplaceFirst(expanded, "%ARVO_HTML_PATH%", webRoot);
    std::ofstream output(targetPath, std::ios::binary | std::ios::trunc);
    if (output)
        output << expanded;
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
    CopyFileToDirectory(source, registration, "arvo.xml");
    if (MakeFolder(application)) {
        CopyFileToDirectory(source, application, "cqs.htm");
        ExpandTemplate(source + "/ipcelmclient.php", application + "/ipcelmclient.php");
        if (MakeFolder(application + "/bin"))
            CopyFileToDirectory(programFolder, application + "/bin", kRequestorProgram);
    }
    return true;
}

} // namespace ARVORESPONDER
