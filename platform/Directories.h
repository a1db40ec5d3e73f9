#pragma once
// Where the system keeps its settings and its state on this platform.
#include <string>

namespace Platform {

// $VW_CONFIG_DIR; else /var/lib/volumewarden for root; else
// $XDG_CONFIG_HOME/volumewarden (~/.config/volumewarden without it). The
// registry store of the system lives here.
std::string GetConfigDirectory();

// $VW_STATE_DIR; else the configuration directory (beside the registry store).
std::string GetStateDirectory();

// Where the named cross-process locks live: $VW_LOCK_DIR; else
// /run/volumewarden for root; else $XDG_RUNTIME_DIR/volumewarden
// (/tmp/volumewarden-<uid> without it).
std::string GetLockDirectory();

// Where the service manager's unit files live: $VW_UNIT_DIR; else
// /etc/systemd/system for root; else $XDG_CONFIG_HOME/systemd/user
// (~/.config/systemd/user without it).
std::string GetUnitDirectory();

} // namespace Platform
