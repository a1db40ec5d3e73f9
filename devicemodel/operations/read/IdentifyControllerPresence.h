#pragma once
// Which optional parts of an IDENTIFY CONTROLLER answer a controller filled.
//
// Older firmware answers a shorter fixed part: a field counts only when the
// extended-fields flag is set and the fixed length reaches past the field's
// offset. A buffer too short to hold a tested field reads as if the field
// were absent.

#include "devicemodel/schema/ArrayController.h"

namespace Operations {

// Bit 20 of dwYetMoreControllerFlags and a fixed part longer than 268 bytes.
bool HasEvenMoreControllerFlags(const Schema::IdentifyControllerBuffer& identify);

// Bit 20 of dwYetMoreControllerFlags and a fixed part longer than 286 bytes.
bool HasExtraControllerFlags(const Schema::IdentifyControllerBuffer& identify);

// False only when bCurrentControllerMode is present (fixed part longer than
// 292 bytes) and is neither 0 nor 2: those modes allow array configuration.
bool IsConfigurableControllerMode(const Schema::IdentifyControllerBuffer& identify);

} // namespace Operations
