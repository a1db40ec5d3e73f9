#pragma once
// The storage adapters the operating system reports, by kind, each as its
// address record.
#include "common/List.h"

#include <string>

namespace Operations {

struct AdapterLists {
    Common::list<std::string> arrayControllers;
    Common::list<std::string> csmiHbas;
    Common::list<std::string> nvmeDevices;
    Common::list<std::string> otherAdapters;
};

// Installs, once, the hooks by which the OS layer keeps array controllers
// apart from plain adapters: the same identity tables and mask as controller
// discovery. They must be in place before the OS layer's first (cached)
// adapter discovery, so library start-up calls this; later calls, and a
// process whose hooks were set otherwise, change nothing.
void InstallControllerAdmission();

AdapterLists GetAdapterLists();

} // namespace Operations
