#pragma once
// Puts the storage application into the system-management web server's
// tree each time the broker starts: the registration file into its "webapp"
// folder, and the start page, the script page (expanded from its template)
// and the requestor into "data/htdocs/ARVO". The web server's folders lie
// under "$SystemDrive/qs/qspqd/"; the sources in "PQD" beside the program's
// folder.
#include <string>

namespace ARVORESPONDER {

// False, nothing copied, when one of the web server's four folders is
// missing; true otherwise, whatever became of the single copies.
bool DeployWebApp();

// Copies the template with its first "%ARVO_BIN_PATH%" and its first
// "%ARVO_HTML_PATH%" replaced by the program's folder and the web root
// (backslashes doubled). Writes nothing when the template cannot be read,
// or when a replacement holds a quote, "$" or a control byte, which would
// change what the script page does (that case is logged).
void ExpandTemplate(const std::string& templatePath, const std::string& targetPath);

// Copies source folder + "/" + name to target folder + "/" + name,
// replacing an older copy.
bool CopyFileToDirectory(const std::string& sourceFolder, const std::string& targetFolder, const std::string& name);

std::string EscapeBackslashes(const std::string& text);
// Replaces the first occurrence of the pattern, if any.
std::string ReplaceFirst(const std::string& text, const std::string& pattern, const std::string& replacement);

} // namespace ARVORESPONDER
