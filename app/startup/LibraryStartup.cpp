/*
 * Brings the device model up once and lets each front end add its operation sets. An enabling
 * function passes its own flag, runs its registration step and then enables the pairs of its
 * table, so operations are registered before they are enabled. The first registration step runs
 * the core block ahead of its own work. One static set of flags records what has been done, and
 * later calls return early.
 */
#include "app/startup/LibraryStartup.h"

#include "app/startup/EnablingTables.h"
#include "devicemodel/core/DeviceModelStartup.h"
#include "devicemodel/core/RegistrationTables.h"
#include "devicemodel/operations/Registration.h"
#include "devicemodel/operations/discovery/AdapterLists.h"
#include "devicemodel/structures/StructureDictionary.h"

namespace VWDCOMMON {

namespace {

// Registration and enabling have separate flags because the discovery registration serves two
// sets, discovery and offline, whichever is enabled first.
struct StartupFlags {
    bool core = false;
    bool discoveryRegistration = false;
    bool diagnosticRegistration = false;
    bool configurationRegistration = false;
    bool discoveryEnabling = false;
    bool diagnosticEnabling = false;
    bool offlineEnabling = false;
    bool configurationEnabling = false;
};

StartupFlags& Flags()
{
    static StartupFlags flags;
    return flags;
}

// Tests the flag and sets it: true the first time only. A step's flag is set
// before its work begins, so no step is ever retried.
bool FirstTime(bool& flag)
{
    if (flag)
        return false;
    flag = true;
    return true;
}

void RunCoreBlockOnce()
{
    if (!FirstTime(Flags().core))
        return;
    InitializeDeviceModel(false, false);
    // Before the OS layer lists adapters for the first time, which it caches.
    Operations::InstallControllerAdmission();
    StructureDictionary::Build(false);
    Operations::RegisterFirmwareOperations();
    Operations::RegisterControllerFirmwareFlashOperation();
}

// The caller passes the flag by reference, so one function serves all three registrations. The
// core block has its own flag and runs only for the first of them.
void RegisterStep(bool& flag, void (*registration)())
{
    if (!FirstTime(flag))
        return;
    RunCoreBlockOnce();
    registration();
}

void Enable(std::span<const EnablingPair> table)
{
    for (const EnablingPair& pair : table)
        Core::EnableOperation(pair.deviceType, pair.operationName);
}

} // namespace

void RegisterDiscoveryOperations()
{
    RegisterStep(Flags().discoveryRegistration, Operations::RegisterDeviceOperations);
}

void EnableDiscoveryOperations()
{
    if (!FirstTime(Flags().discoveryEnabling))
        return;
    RegisterDiscoveryOperations();
    Enable(DiscoveryEnablingTable());
}

void EnableDiagnosticOperations()
{
    if (!FirstTime(Flags().diagnosticEnabling))
        return;
    RegisterStep(Flags().diagnosticRegistration, Operations::RegisterDiagnosticOperations);
    Enable(DiagnosticEnablingTable());
}

void EnableOfflineOperations()
{
    if (!FirstTime(Flags().offlineEnabling))
        return;
    // The offline set has no registration flag of its own; when discovery has been registered
    // already, this call does nothing.
    RegisterDiscoveryOperations();
    Enable(OfflineEnablingTable());
}

void EnableConfigurationOperations()
{
    if (!FirstTime(Flags().configurationEnabling))
        return;
    RegisterStep(Flags().configurationRegistration, Operations::RegisterConfigurationOperations);
    Enable(ConfigurationEnablingTable());
}

void ResetLibraryStartupForTests()
{
    // A fresh value clears the core flag as well, so the next registration step runs the core
    // block again.
    Flags() = StartupFlags{};
}

} // namespace VWDCOMMON
