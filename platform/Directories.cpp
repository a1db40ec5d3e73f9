#include "platform/Directories.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string UserConfigHome()
{
    std::string dir = Environment("XDG_CONFIG_HOME");
    if (dir.empty()) {
        const std::string home = Environment("HOME");
        dir = (home.empty() ? std::string(".") : home) + "/.config";
    }
    return dir;
}
} // namespace

std::string GetConfigDirectory()
{
    std::string dir = Environment("VW_CONFIG_DIR");
    if (!dir.empty()) {
        return dir;
    }
    if (geteuid() == 0) {
        return "/var/lib/volumewarden";
    }
    return UserConfigHome() + "/volumewarden";
}

std::string GetUnitDirectory()
{
    const std::string dir = Environment("VW_UNIT_DIR");
    if (!dir.empty()) {
        return dir;
    }
    if (geteuid() == 0) {
        return "/etc/systemd/system";
    }
    return UserConfigHome() + "/systemd/user";
}

std::string GetLockDirectory()
{
    const std::string dir = Environment("VW_LOCK_DIR");
    if (!dir.empty()) {
        return dir;
    }
    if (geteuid() == 0) {
        return "/run/volumewarden";
    }
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    if (runtime.empty()) {
        return "/tmp/volumewarden-" + std::to_string(geteuid());
    }
    return runtime + "/volumewarden";
}

std::string GetStateDirectory()
{
    const std::string dir = Environment("VW_STATE_DIR");
    return dir.empty() ? GetConfigDirectory() : dir;
}

bool CreateDirectoryTree(const std::string& path, unsigned mode)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

} // namespace Platform
