// The clear-configuration command (0x6E): action 1 removes every logical
// drive and caching pairing of a controller that supports it. The drives'
// blocks are left as they are, as on a real controller, which only forgets
// where its volumes were.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/StructureBlock.h"

#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>

namespace Sim {

namespace {

constexpr const char* kClear = "CLEAR_CONTROLLER_CONFIG";
constexpr std::uint64_t kClearConfiguration = 1;

ControllerReply ClearConfiguration(Adapter& adapter, const ControllerRequest& request)
{
    ArrayController& c = *adapter.controller;
    if (std::find(c.features.begin(), c.features.end(), "clearConfiguration") == c.features.end()) {
        return ControllerReply::Invalid(0x20);  // not supported by this controller
    }
    if (request.dataOut.size() < StructureBlock(kClear).FixedSize()) {
        return ControllerReply::Invalid(0x26);
    }
    if (Structures::ReadField(kClear, "dwActionBits", request.dataOut).value_or(0) != kClearConfiguration) {
        return ControllerReply::Invalid(0x26, 0x02);
    }
    c.logicalDrives.clear();
    return ControllerReply::Done(true);
}

} // namespace

void AddConfigurationClearHandlers(ControllerHandlerTable& table)
{
    table[{0x6E, true}] = ClearConfiguration;
}

} // namespace Sim
