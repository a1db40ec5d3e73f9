#include "devicemodel/structures/dumpers/SubcomponentSlotLabels.h"

// Named rather than unnamed: unity builds join this file with others.
namespace ElementTypeSlotRows {

// Slot i is the i-th type descriptor header of the configuration page.
const char* const kElementTypeSlots[] = {
    "DriveBay",
    "DriveBayConnector",
    "Enclosure",
    "PowerSupply",
    "FanModule1",
    "FanModule2",
    "PortAEnclosureLinkModule",
    "PortA1 SASExternalConnector",
    "PortA2 SASExternalConnector",
    "PortA SASExpander",
    "PortAAlphanumericDisplay",
    "PortATemperatureSensor",
    "PortBEnclosureLinkModule",
    "PortB1 SASExternalConnector",
    "PortB2 SASExternalConnector",
    "PortB SASExpander",
    "PortBAlphanumericDisplay",
    "PortBTemperatureSensor",
    "MidplaneLogic",
    "LEDControlPSOC",
    "MidplaneTemperatureSensor",
    "PowerConverterBox",
};

} // namespace ElementTypeSlotRows

std::span<const char* const> ElementTypeSlotLabels()
{
    return ElementTypeSlotRows::kElementTypeSlots;
}
