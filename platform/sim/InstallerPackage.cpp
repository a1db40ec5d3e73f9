#include "platform/sim/InstallerPackage.h"

#include "common/FileReplacement.h"
#include "common/RegularFile.h"
#include "platform/Msi.h"

#include <cstdio>
#include <fcntl.h>

namespace Sim {

namespace {

bool ParseVersion(const std::string& text, std::uint16_t (&version)[4])
{
    unsigned parts[4] = {};
    char tail = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (parts[i] > 0xFFFF) {
            return false;
        }
        version[i] = static_cast<std::uint16_t>(parts[i]);
    }
    return true;
}

bool ReadFiles(const nlohmann::json& files, std::vector<PackageFile>& out)
{
    if (!files.is_array()) {
        return false;
    }
    for (const nlohmann::json& entry : files) {
        PackageFile file;
        if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string() || !entry.contains("version") ||
            !entry["version"].is_string() || !ParseVersion(entry["version"].get<std::string>(), file.version)) {
            return false;
        }
        file.path = entry["path"].get<std::string>();
        if (entry.contains("company") && entry["company"].is_string()) {
            file.company = entry["company"].get<std::string>();
        }
        out.push_back(std::move(file));
    }
    return true;
}

} // namespace

unsigned ReadInstallerPackage(const std::string& path, InstallerPackage& package)
{
    // Only a regular file: a FIFO named as the package would hold the
    // installer for ever.
    std::string text;
    if (!Common::ReadRegularFile(path, text)) {
        return win::ERROR_INSTALL_PACKAGE_OPEN_FAILED;
    }
    package.document = nlohmann::json::parse(text, nullptr, false);
    const nlohmann::json& document = package.document;
    if (!document.is_object() || !document.contains("properties") || !document["properties"].is_object()) {
        return win::ERROR_INSTALL_PACKAGE_INVALID;
    }
    for (const auto& [name, value] : document["properties"].items()) {
        if (!value.is_string()) {
            return win::ERROR_INSTALL_PACKAGE_INVALID;
        }
        package.properties[name] = value.get<std::string>();
    }
    for (const auto& [key, target] :
         {std::pair{"installResult", &package.installResult}, std::pair{"removeResult", &package.removeResult}}) {
        if (document.contains(key)) {
            if (!document[key].is_number_unsigned()) {
                return win::ERROR_INSTALL_PACKAGE_INVALID;
            }
            *target = document[key].get<unsigned>();
        }
    }
    if (document.contains("report")) {
        if (!document["report"].is_string()) {
            return win::ERROR_INSTALL_PACKAGE_INVALID;
        }
        package.report = document["report"].get<std::string>();
    }
    if (document.contains("files") && !ReadFiles(document["files"], package.files)) {
        return win::ERROR_INSTALL_PACKAGE_INVALID;
    }
    return 0;
}

bool WriteInstallerPackage(const std::string& path, const InstallerPackage& package)
{
    nlohmann::json document = package.document;
    document["properties"] = package.properties;
    return Common::ReplaceFile(path, document.dump(2) + "\n", 0644, false);
}

} // namespace Sim
