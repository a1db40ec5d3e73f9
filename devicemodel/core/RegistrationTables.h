#pragma once
// Which operation exists on which device type, and whether the devices of
// that type have it from the start (auto-run) or only once enabled. Filled
// once at start-up; registration refuses silently (duplicates, unknown
// names, full tables).
#include "common/SharedPtr.h"
#include "devicemodel/core/DeviceOperationCreator.h"
#include "devicemodel/core/OperationRegistry.h"

#include <mutex>
#include <string>

namespace Core {

// Guards the tables and every class's operation list: the command line
// enables operations while a report job reads the lists on its own thread.
std::recursive_mutex& OperationRegistryMutex();

// Capacities of the tables and the longest name they keep.
inline constexpr int kRegistryTableSize = 30;
inline constexpr int kSupportedOperationTableSize = 1000;
inline constexpr std::size_t kMaxRegisteredNameLength = 99;

// Index of the device type in the registry table, or -1.
int FindRegistryIndex(const char* typeName);
// Enters the device type with its class's operation list; a known type keeps
// its first list.
void RegisterOperationRegistry(const std::string& typeName, OperationRegistryList* operations);
// Records the pair; false when it was known.
bool AddSupportedOperation(const std::string& typeName, const std::string& operationName);
// Whether the pair is recorded; records nothing.
bool IsSupportedOperation(const std::string& typeName, const std::string& operationName);
// Registers what the creator makes on the device type and keeps one creator
// per operation name; with autoRun the type's list gets an instance at once.
void RegisterOperationCreator(const std::string& typeName, Common::shared_ptr<DeviceOperationCreatorBase> creator,
                              bool autoRun);
// Puts an instance of a registered pair's operation into the type's list,
// unless one is there already.
void EnableOperation(const std::string& typeName, const std::string& operationName);

// Tests: empties both tables, the creator list and every registered list.
void ResetRegistrationTablesForTests();

} // namespace Core
