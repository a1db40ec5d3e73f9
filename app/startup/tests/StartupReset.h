#pragma once
// Everything the library start-up fills, back to the state at load, before
// and after a test.
#include "app/startup/LibraryStartup.h"
#include "devicemodel/core/DeviceFactory.h"
#include "devicemodel/core/DeviceModelStartup.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/RegistrationTables.h"
#include "devicemodel/operations/Registration.h"
#include "devicemodel/structures/StructureDictionary.h"
#include "devicemodel/sysmod/CommandCacheControl.h"
#include "devicemodel/sysmod/StatusTables.h"

namespace StartupTest {

inline void ResetStartup()
{
    VWDCOMMON::ResetLibraryStartupForTests();
    Core::DeviceFactory::ResetRootForTests();
    Schema::ModRoot::ResetInstanceCounterForTests();
    Core::ResetRegistrationTablesForTests();
    Operations::ResetRegistrationForTests();
    Interface::SysMod::ResetStatusTables();
    Interface::SysMod::ResetCommandCacheForTests();
    StructureDictionary::ResetForTests();
    ResetDeviceModelForTests();
}

} // namespace StartupTest
