/*
 * Builds the CONTROLLER_PARAMETERS bytes that a simulated controller starts with, from its
 * described settings and the marketing name that goes with its code name.
 */
#include "platform/sim/ControllerParameters.h"

#include "platform/sim/BoardCatalogue.h"
#include "platform/sim/SpareRebuildMode.h"
#include "platform/sim/StructureBlock.h"

namespace Sim {

// The two boot volume numbers in the settings are not put into the block, so changing them does
// not change these bytes.
std::vector<std::uint8_t> DefaultControllerParameters(const ArrayController& controller,
                                                      const ControllerSettings& settings)
{
    StructureBlock block("CONTROLLER_PARAMETERS");
    block.Set("bRebuildPriority", settings.rebuildPriority);
    block.Set("bExpandPriority", settings.expandPriority);
    block.Set("wQueueDepth", settings.queueDepth);
    block.Set("bPOSTPromptTimeout", settings.postPromptTimeout);
    SetPredictiveSpareRebuild(block, settings.predictiveSpareRebuild);
    // dwMoreConfigFlags bit 2: automatic rebuilds disabled.
    block.Set("dwMoreConfigFlags", settings.manualRebuild ? 4 : 0);
    block.SetText("sHardwareName", MarketingNameOf(controller.codeName));
    block.Finish(controller);
    return block.Bytes();
}

} // namespace Sim
