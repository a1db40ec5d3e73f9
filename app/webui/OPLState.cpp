#include "app/webui/OPLState.h"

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

void ResetOPLStateForTests()
{
    delete StateSlot();
    StateSlot() = new OPLState;
    ResetReenumerationTimesForTests();
}

} // namespace VWDOPL_PRIVATE
