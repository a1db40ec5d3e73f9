#pragma once
// Operations are held per device class: every device of class X draws on
// X's one list, which the registration tables fill at start-up.
#include "common/List.h"
#include "common/SharedPtr.h"
#include "devicemodel/core/DeviceOperation.h"

namespace Core {

using OperationRegistryList = Common::list<Common::shared_ptr<DeviceOperation>>;

// Appends under the registration tables' lock (RegistrationTables.h).
void AppendToOperationList(OperationRegistryList& list, Common::shared_ptr<DeviceOperation> operation);

class OperationRegistry {
public:
    virtual OperationRegistryList::iterator OperationsBegin() = 0;
    virtual OperationRegistryList::iterator OperationsEnd() = 0;
    virtual void AddOperation(Common::shared_ptr<DeviceOperation> operation) = 0;
    virtual ~OperationRegistry() = default;
};

// Every device class X derives from DeviceOperationRegistry<X>; any number
// of registry objects of X see the same list.
template <class X>
class DeviceOperationRegistry : public OperationRegistry {
public:
    OperationRegistryList::iterator OperationsBegin() override { return List().Begin(); }
    OperationRegistryList::iterator OperationsEnd() override { return List().End(); }
    void AddOperation(Common::shared_ptr<DeviceOperation> operation) override
    {
        AppendToOperationList(List(), operation);
    }

    // The class's list; the same address for the life of the process.
    static OperationRegistryList* GetOperationList() { return &List(); }

private:
    static OperationRegistryList& List()
    {
        static OperationRegistryList list;
        return list;
    }
};

} // namespace Core
