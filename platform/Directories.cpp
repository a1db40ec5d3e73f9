#include "platform/Directories.h"

#include <cstdlib>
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

} // namespace Platform
