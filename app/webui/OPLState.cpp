/*
 * Keeps the layer's single record and the devices an open operation works on. SetOperationDevices
 * resolves the ids once into objects; the readers below then return those held objects instead of
 * looking the ids up again, pairing id and object by position. Where a pair does not match, the
 * device manager is asked.
 */
#include "app/webui/OPLState.h"

#include "app/webui/OperationHandler.h"

namespace VWDOPL_PRIVATE {

namespace {

// Never destroyed: the record must outlive every thread that may still call
// the layer while the process ends.
OPLState*& StateSlot()
{
    static OPLState* state = new OPLState;
    return state;
}

} // namespace

OPLState& GetOPLState()
{
    return *StateSlot();
}

void SetOperationDevices(std::vector<std::string> ids)
{
    OPLState& state = GetOPLState();
    state.operationObjects.clear();
    for (const std::string& id : ids)
        state.operationObjects.emplace_back(id, state.deviceManager.GetDevice(id));
    // Follows the loop that still reads the ids, and precedes FirstOperationObject, which goes by
    // operationDevices.
    state.operationDevices = std::move(ids);
    const Core::DevicePtr first = FirstOperationObject();
    // Reads currentOperationId, so that must be set before this call. For an operation that
    // deletes neither arrays nor logical drives the holder is emptied, dropping what an earlier
    // page held.
    state.operationArrays = first && MayDeleteArrays(VWDOPL::DeviceOperationNameOf(state.currentOperationId)) ? HoldArraysOf(MasterDeviceOf(first))
                                                                              : HeldArrays();
}

std::vector<Core::DevicePtr> OperationObjects()
{
    const OPLState& state = GetOPLState();
    std::vector<Core::DevicePtr> objects;
    for (std::size_t i = 0; i < state.operationDevices.size(); ++i) {
        const std::string& id = state.operationDevices[i];
        // An id set without its object (by a test, or by code that sets the
        // ids alone) is looked up as before.
        const bool held = i < state.operationObjects.size() && state.operationObjects[i].first == id;
        objects.push_back(held ? state.operationObjects[i].second : state.deviceManager.GetDevice(id));
    }
    return objects;
}

Core::DevicePtr FirstOperationObject()
{
    const std::vector<Core::DevicePtr> objects = OperationObjects();
    return objects.empty() ? Core::DevicePtr() : objects.front();
}

std::string FirstOperationDeviceIdNow()
{
    const OPLState& state = GetOPLState();
    if (state.operationDevices.empty())
        return std::string();
    const Core::DevicePtr first = FirstOperationObject();
    // An array that is gone falls through to the id the page was opened with.
    if (first && first->IsPresent() && first->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"))
        return UniqueIdOf(first);
    return state.operationDevices.front();
}

bool MayDeleteArrays(const std::string& deviceOperationName)
{
    return deviceOperationName == "OPERATION_WRITE_DELETE_ARRAY" ||
           deviceOperationName == "OPERATION_WRITE_DELETE_LOGICAL_DRIVE";
}

HeldArrays OperationArraysOr(const Core::DevicePtr& controller)
{
    const HeldArrays& held = GetOPLState().operationArrays;
    return !held.empty() ? held : HoldArraysOf(controller);
}

void ResetOPLStateForTests()
{
    // References got from GetOPLState before this point are dead afterwards.
    delete StateSlot();
    StateSlot() = new OPLState;
    ResetReenumerationTimesForTests();
}

} // namespace VWDOPL_PRIVATE
