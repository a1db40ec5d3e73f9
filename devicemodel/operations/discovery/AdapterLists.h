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

AdapterLists GetAdapterLists();

} // namespace Operations
