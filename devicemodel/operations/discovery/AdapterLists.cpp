#include "devicemodel/operations/discovery/AdapterLists.h"

#include "devicemodel/operations/discovery/ControllerDiscoveryMask.h"
#include "devicemodel/operations/discovery/ControllerIdentityTables.h"
#include "devicemodel/sysmod/StorageAdapterIterator.h"

namespace Operations {

AdapterLists GetAdapterLists()
{
    // The OS layer keeps array controllers apart from plain adapters by the
    // same identity tables and mask as controller discovery; they must be in
    // place before its first (cached) adapter discovery.
    Interface::SysMod::SetControllerAdmission(
        Interface::SysMod::ControllerAdmission{&ControllerBoardIdTable::FindControllerName, &IsControllerDiscoveryAllowed});
    Interface::SysMod::StorageAdapterIterator adapters;
    return AdapterLists{adapters.arrayControllers, adapters.csmiHbas, adapters.nvmeDevices, adapters.otherAdapters};
}

} // namespace Operations
