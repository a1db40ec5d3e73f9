#include "platform/sim/PowerLoss.h"

#include "platform/sim/BackplaneFlashCommands.h"

namespace Sim {

namespace {

constexpr std::uint8_t kFlashFirmware = 0xF7;

} // namespace

void LosePower(MachineState& state, Adapter* adapter, const CommandRecord& interrupted)
{
    state.powerLost = true;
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
