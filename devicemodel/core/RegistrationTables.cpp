/*
 * Keeps the process-wide tables behind operation registration and fills the operation lists that
 * belong to the device classes. A device type has to be entered with its list before an auto-run
 * creator is registered for it, because the list is looked up by type name at that moment. Pairs
 * registered without auto-run are only recorded, and EnableOperation later turns them into
 * instances made by a kept creator. One recursive mutex covers all of this, since the public
 * functions call each other while holding it.
 */
#include "devicemodel/core/RegistrationTables.h"

#include "common/List.h"
#include "common/Log.h"
#include "devicemodel/core/KeptStateChanges.h"

#include <cstring>
#include <vector>

namespace Core {

namespace {

struct RegistryEntry {
    std::string typeName;
    // Not owned: only the address is kept, so the list must outlive its entry. A null pointer is
    // accepted and later treated as a type without a list.
    OperationRegistryList* operations;
};

struct SupportedOperation {
    std::string typeName;
    std::string operationName;
};

// Built on the first call, so registrations made during static initialisation find a ready table.
// The callers hold OperationRegistryMutex for as long as they use the reference.
std::vector<RegistryEntry>& RegistryTable()
{
    static std::vector<RegistryEntry> table;
    return table;
}

std::vector<SupportedOperation>& SupportedOperations()
{
    static std::vector<SupportedOperation> table;
    return table;
}

Common::list<Common::shared_ptr<DeviceOperationCreatorBase>>& Creators()
{
    static Common::list<Common::shared_ptr<DeviceOperationCreatorBase>> creators;
    return creators;
}

bool FitsNameField(const std::string& name)
{
    // A name of 99 characters passes and one of 100 is refused; nothing is ever cut short, so two
    // long names cannot collapse into one.
    if (name.size() <= kMaxRegisteredNameLength)
        return true;
    Common::Log("Registration refused, name too long: %s", name.c_str());
    return false;
}

// Names are never stored with the creators: an instance is asked each time.
std::string NameOfCreated(DeviceOperationCreatorBase& creator)
{
    Common::shared_ptr<DeviceOperation> instance = creator.Create();
    return instance ? instance->GetName() : std::string();
}

} // namespace

std::recursive_mutex& OperationRegistryMutex()
{
    // Never deleted, so code that still runs during static destruction can lock it.
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

// Goes past the tables: neither the pair nor a duplicate name is checked here, only the lock is
// added around the append.
void AppendToOperationList(OperationRegistryList& list, Common::shared_ptr<DeviceOperation> operation)
{
    std::lock_guard<std::recursive_mutex> lock(OperationRegistryMutex());
    list.PushBack(operation);
}

// Entries are only appended, so an index stays valid until the tables are reset.
int FindRegistryIndex(const char* typeName)
{
    if (typeName == nullptr)
        return -1;
    std::lock_guard<std::recursive_mutex> lock(OperationRegistryMutex());
    const std::vector<RegistryEntry>& table = RegistryTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].typeName == typeName)
            return static_cast<int>(i);
    }
    return -1;
}

void RegisterOperationRegistry(const std::string& typeName, OperationRegistryList* operations)
{
    std::lock_guard<std::recursive_mutex> lock(OperationRegistryMutex());
    // The duplicate test comes first, so registering a known type again returns without a log
    // line.
    if (FindRegistryIndex(typeName.c_str()) >= 0 || !FitsNameField(typeName))
        return;
    // With 30 slots, the 30th type is accepted at size 29 and the 31st is refused.
    if (RegistryTable().size() >= static_cast<std::size_t>(kRegistryTableSize)) {
        Common::Log("Registration refused, registry table full: %s", typeName.c_str());
        return;
    }
    RegistryTable().push_back(RegistryEntry{typeName, operations});
}

bool IsSupportedOperation(const std::string& typeName, const std::string& operationName)
{
    std::lock_guard<std::recursive_mutex> lock(OperationRegistryMutex());
    for (const SupportedOperation& entry : SupportedOperations()) {
        if (entry.operationName == operationName && entry.typeName == typeName)
            return true;
    }
    return false;
}

bool AddSupportedOperation(const std::string& typeName, const std::string& operationName)
{
    std::lock_guard<std::recursive_mutex> lock(OperationRegistryMutex());
    // Locks the mutex a second time on this thread, which works only because it is recursive.
    // Check and append share the outer lock, so two threads cannot both add the same pair.
    if (IsSupportedOperation(typeName, operationName))
        return false;
    if (!FitsNameField(typeName) || !FitsNameField(operationName))
        return false;
    if (SupportedOperations().size() >= static_cast<std::size_t>(kSupportedOperationTableSize)) {
        Common::Log("Registration refused, operation table full: %s %s", typeName.c_str(), operationName.c_str());
        return false;
    }
    SupportedOperations().push_back(SupportedOperation{typeName, operationName});
    return true;
}

void RegisterOperationCreator(const std::string& typeName, Common::shared_ptr<DeviceOperationCreatorBase> creator,
                              bool autoRun)
{
    if (!creator)
        return;
    std::lock_guard<std::recursive_mutex> lock(OperationRegistryMutex());
    std::string operationName = NameOfCreated(*creator);
    // A refused pair ends everything here: no creator is kept and no auto-run instance is made.
    // Registering the same pair again with autoRun set therefore does not switch it on.
    if (!AddSupportedOperation(typeName, operationName))
        return;

    // Creators are shared across types by operation name. If types A and B both register operation
    // X, two pairs are recorded but only the first creator stays, and EnableOperation uses that
    // one for both.
    bool kept = false;
    for (const Common::shared_ptr<DeviceOperationCreatorBase>& known : Creators()) {
        if (NameOfCreated(*known) == operationName) {
            kept = true;
            break;
        }
    }
    if (!kept)
        Creators().PushBack(creator);

    // The instance comes from the creator passed in, even when an earlier one was kept for the
    // name. A type without an entry or list gets no instance, though its pair stays recorded.
    if (autoRun) {
        int index = FindRegistryIndex(typeName.c_str());
        if (index >= 0 && RegistryTable()[index].operations != nullptr)
            RegistryTable()[index].operations->PushBack(creator->Create());
    }
}

void EnableOperation(const std::string& typeName, const std::string& operationName)
{
    std::lock_guard<std::recursive_mutex> lock(OperationRegistryMutex());
    bool supported = false;
    for (const SupportedOperation& entry : SupportedOperations()) {
        if (entry.operationName == operationName && entry.typeName == typeName) {
            supported = true;
            break;
        }
    }
    if (!supported)
        return;

    int index = FindRegistryIndex(typeName.c_str());
    if (index < 0 || RegistryTable()[index].operations == nullptr)
        return;
    OperationRegistryList& operations = *RegistryTable()[index].operations;
    // Enabling twice, or enabling an operation that auto-run already placed, ends here without a
    // second instance and without noting a state change.
    for (const Common::shared_ptr<DeviceOperation>& operation : operations) {
        if (operation->GetName() == operationName)
            return;
    }

    // Each creator has to make an instance to reveal its name; those that do not match are
    // dropped, and the matching one goes into the list itself.
    for (const Common::shared_ptr<DeviceOperationCreatorBase>& creator : Creators()) {
        Common::shared_ptr<DeviceOperation> instance = creator->Create();
        if (instance && instance->GetName() == operationName) {
            operations.PushBack(instance);
            // Every device of the type offers it from its next reading: a
            // setting the library keeps.
            NoteKeptStateChange();
            return;
        }
    }
}

void ResetRegistrationTablesForTests()
{
    std::lock_guard<std::recursive_mutex> lock(OperationRegistryMutex());
    // The lists must be emptied before the table is cleared, as its entries hold the only pointers
    // to them here.
    for (RegistryEntry& entry : RegistryTable()) {
        if (entry.operations != nullptr)
            entry.operations->Clear();
    }
    RegistryTable().clear();
    SupportedOperations().clear();
    Creators().Clear();
}

} // namespace Core
