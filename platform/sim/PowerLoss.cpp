#include "platform/sim/PowerLoss.h"

#include "platform/sim/BackplaneFlashCommands.h"
#include "platform/sim/EncryptionEngine.h"
#include "platform/sim/VolatileKeys.h"

namespace Sim {

namespace {

constexpr std::uint8_t kFlashFirmware = 0xF7;

} // namespace

void LosePower(MachineState& state, Adapter* adapter, const CommandRecord& interrupted)
{
    state.powerLost = true;
    // What the controllers held in memory is gone; the state saved after
    // this request carries that to the next start.
    LoseVolatileKeysAtPowerOn(state.machine);
    for (Adapter& each : state.machine.adapters) {
        if (each.controller && each.controller->encryption) {
            WaitForBootPasswordAtPowerOn(*each.controller->encryption);
        }
    }
    if (adapter == nullptr || !adapter->controller) {
        return;
    }
    LoseBackplaneFlash(*adapter, interrupted);
    ControllerFirmware& firmware = adapter->controller->firmware;
    if (interrupted.kind == RequestKind::Bmic && interrupted.write && interrupted.opcode == kFlashFirmware) {
        // Half an image: the boot loader finds it invalid and falls back
        // to the other image, or has none to run.
        firmware.otherValid = false;
        firmware.bootOther = true;
        firmware.collected.clear();
        firmware.segmentsCollected = 0;
        firmware.segmentCount = 0;
    }
}

} // namespace Sim
