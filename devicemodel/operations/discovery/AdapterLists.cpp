/*
 * Installs the hooks that tell array controllers from other adapters, then gathers the adapter
 * iterator's lists into one structure, in that order because the discovery depends on the hooks.
 */
#include "devicemodel/operations/discovery/AdapterLists.h"

#include "devicemodel/operations/discovery/ControllerDiscoveryMask.h"
#include "devicemodel/operations/discovery/ControllerIdentityTables.h"
#include "devicemodel/sysmod/StorageAdapterIterator.h"

namespace Operations {

void InstallControllerAdmission()
{
    Interface::SysMod::SetControllerAdmissionOnce(
        Interface::SysMod::ControllerAdmission{&ControllerBoardIdTable::FindControllerName, &IsControllerDiscoveryAllowed});
}

AdapterLists GetAdapterLists()
{
    // For a process whose start-up did not install them.
    InstallControllerAdmission();
    Interface::SysMod::StorageAdapterIterator adapters;
    // Filled by position: the fields share one type, so a changed order would still compile.
    return AdapterLists{adapters.arrayControllers, adapters.csmiHbas, adapters.nvmeDevices, adapters.otherAdapters};
}

} // namespace Operations
