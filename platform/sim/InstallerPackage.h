#pragma once
// The simulated installer's package file, "*.MSI": a JSON object of our own
// with the package's Property table ("properties", names to texts), the
// result code of an installation ("installResult", default 0) and of a
// removal ("removeResult", default 0), the text the installation writes as
// "report.file" into the current directory ("report", written byte for
// byte; absent writes nothing), and the versioned files it creates ("files":
// {"path", "version" "a.b.c.d", "company"}; paths may hold "%variables%").
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Sim {

struct PackageFile {
    std::string path;
    std::uint16_t version[4] = {};
    std::string company;
};

struct InstallerPackage {
    std::map<std::string, std::string> properties;
    unsigned installResult = 0;
    unsigned removeResult = 0;
    std::optional<std::string> report;
    std::vector<PackageFile> files;
    nlohmann::json document; // as read, so that a save keeps what we do not model
};

// 0 and the package; ERROR_INSTALL_PACKAGE_OPEN_FAILED for a file that
// cannot be read, ERROR_INSTALL_PACKAGE_INVALID for one that is not a package.
unsigned ReadInstallerPackage(const std::string& path, InstallerPackage& package);
// Writes the package back with its properties, atomically; false on failure.
bool WriteInstallerPackage(const std::string& path, const InstallerPackage& package);

} // namespace Sim
