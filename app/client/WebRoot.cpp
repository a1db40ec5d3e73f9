/*
 * Builds the web root as text and asks the disk only whether the folder beside the program exists.
 * Neither the environment value nor the development folder is checked, so the returned path need
 * not exist. FileExists is the separate test for a single path.
 */
#include "app/client/WebRoot.h"

#include "app/client/PathHelpers.h"
#include "common/TextConversion.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Paths of this platform use "/" throughout.
constexpr char kSeparator = '/';

std::string WebFolder(const std::string& applicationName)
{
    if (applicationName == "arvo")
        return "VWD1";
    if (applicationName == "ris")
        return "RIS";
    // Any other name leaves the root ending in "HTML/".
    return "";
}

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

} // namespace

std::string ResolveHtmlRoot(const std::string& applicationName, const std::string& subPath)
{
    std::string root;
    const char* variable = std::getenv("ARVO_HTML_PATH");
    if (variable != nullptr && *variable != '\0') {
        root = StripTrailingSeparators(variable);
    } else {
        const std::string programFolder = ParentDirectory(Common::GetModulePath());
        const std::string folder = WebFolder(applicationName);
        root = ParentDirectory(programFolder) + kSeparator + "HTML" + kSeparator + folder;
        if (!IsFolder(root)) {
            std::string top = programFolder;
            // From /a/b/c/d/bin the four steps lead to /a.
            for (int level = 0; level < 4; ++level)
                top = ParentDirectory(top);
            root = top + kSeparator + "projects" + kSeparator + "HTML" + kSeparator + folder;
        }
    }
    if (!subPath.empty()) {
        if (subPath.front() != '/')
            root += kSeparator;
        root += subPath;
    }
    return root;
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    // Both tests below use this one lookup, so a change on disk between them cannot make them
    // disagree.
    auto status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

