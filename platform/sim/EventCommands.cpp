// Event notification: each NOTIFY ON EVENT takes the next event of the
// controller's queue; an empty queue answers class 0, subclass 0, detail 0.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/StructureBlock.h"

namespace Sim {

namespace {

ControllerReply NotifyOnEvent(Adapter& adapter, const ControllerRequest&)
{
    ArrayController& c = *adapter.controller;
    StructureBlock b("NOTIFY_ON_EVENT");
    if (c.events.empty()) {
        return ControllerReply::Data(std::move(b.Bytes()));
    }
    const ControllerEvent event = c.events.front();
    c.events.pop_front();
    b.Set("wEventClassCode", event.classCode);
    b.Set("wEventSubClassCode", event.subClassCode);
    b.Set("wEventDetailCode", event.detailCode);
    b.SetText("sMessage", event.message);
    ControllerReply reply = ControllerReply::Data(std::move(b.Bytes()));
    reply.stateChanged = true;  // a taken event is gone, also after a restart
    return reply;
}

ControllerReply CancelEventNotify(Adapter&, const ControllerRequest&)
{
    // Commands complete at once here, so no notification is ever pending.
    return ControllerReply::Done();
}

} // namespace

void AddEventHandlers(ControllerHandlerTable& table)
{
    table[{0xD0, false}] = NotifyOnEvent;
    table[{0xD1, true}] = CancelEventNotify;
}

} // namespace Sim
