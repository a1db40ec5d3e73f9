#pragma once
// The operation layer's one global record: registration flags, the
// selection, the open operation, the device manager, the operation tables
// and the LED manager. Built on first use and
// kept for the life of the process; members are destroyed in reverse order,
// the LED manager first.
#include "app/webui/HeldArrays.h"
#include "app/webui/OPLDeviceManager.h"
#include "app/webui/OPLLEDManager.h"
#include "app/webui/OperationRecords.h"

#include <map>

#include <string>
#include <vector>

namespace VWDOPL_PRIVATE {

struct OPLState {
    bool registered = false;
    bool offline = false;
    bool consoleLog = false;
    // Unique ids (or pseudo-device ids) in selection order; changed only by
    // the device manager.
    std::vector<std::string> selection;
    // The open operation: the id named last, the devices it works on (the
    // first is the device of a follow-up) and the page on screen (empty when
    // none is open).
    std::string currentOperationId;
    std::vector<std::string> operationDevices;
    // The same devices as objects, held when the page opened on them (an
    // empty one for an id that named nothing): an array's id names its
    // place, which another array may have taken by the time the page runs.
    // A delete page holds the controller's arrays too, with their names.
    std::vector<std::pair<std::string, Core::DevicePtr>> operationObjects;
    HeldArrays operationArrays;
    VWDOPL::OperationPage currentPage;
    // The array a create page made and went on to, which lives in the
    // library alone until its first logical drive is made: held until that
    // page is left.
    Core::DevicePtr newArray;
    // Operation id to hint key, filled at registration.
    std::map<std::string, std::string> hintRegistry;
    // (grouping context, operation id) to group name. Nothing fills it, so
    // every operation lands in the default group.
    std::map<std::pair<std::string, std::string>, std::string> groupTable;
    _OPLDeviceManager deviceManager;
    _OPLLEDManager ledManager;
};

OPLState& GetOPLState();

// Opens the operation on the devices of the ids, held as they are now.
void SetOperationDevices(std::vector<std::string> ids);
// The devices the open operation works on, as held when it opened.
std::vector<Core::DevicePtr> OperationObjects();
// The first of them: empty when none.
Core::DevicePtr FirstOperationObject();
// The id of the first of them now: an array held there may have changed
// place since (its letter follows its place); any other keeps the id set.
std::string FirstOperationDeviceIdNow();
// Whether a run of the device operation may take arrays along: a delete of
// an array or of a logical drive.
bool MayDeleteArrays(const std::string& deviceOperationName);
// The controller's arrays as the open page held them, with the names it
// showed; those it lists now when the page held none.
HeldArrays OperationArraysOr(const Core::DevicePtr& controller);

// Tests: a fresh record (and the device manager's time table emptied).
void ResetOPLStateForTests();

} // namespace VWDOPL_PRIVATE
