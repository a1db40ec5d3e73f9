#pragma once
// The controller's feature, support, limit and revision attributes from one
// IDENTIFY CONTROLLER answer: the vocabulary that the rest of the system
// tests before it offers an action.
#include "devicemodel/schema/ArrayController.h"

namespace Operations {

// Sets over a hundred attributes on the controller and never removes one: a
// row whose condition does not hold leaves an earlier value in place. Needs
// ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY on the controller. Sends the SSD-cache
// RAM-information sense when SSD caching is supported; its failure only
// leaves those attributes as they were.
void PublishControllerFeatureAttributes(Schema::ArrayController& controller,
                                        const Schema::IdentifyControllerBuffer& identify);

} // namespace Operations
