#include "devicemodel/structures/dumpers/SubcomponentSlotLabels.h"

// Named rather than unnamed: unity builds join this file with others.
namespace ComponentTypeSlotRows {

// Slot i is component type code i of the version list.
const char* const kComponentTypeSlots[] = {
    "SEP",
    "BackplaneModule(BPM)",
    "FanControlModule(FCM)",
    "HealthMonitorModule(HMM)",
    "SevenSegmentLEDDisplay",
    "ISMIC(BladeEnclosureSwitchModule)",
    "PowerSupply",
};

} // namespace ComponentTypeSlotRows

std::span<const char* const> ComponentTypeSlotLabels()
{
    return ComponentTypeSlotRows::kComponentTypeSlots;
}
