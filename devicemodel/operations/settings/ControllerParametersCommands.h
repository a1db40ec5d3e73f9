#pragma once
// The controller parameters (CONTROLLER_PARAMETERS) that several setting
// operations share: each senses the whole structure, changes only its own
// fields and writes the whole structure back, so that the others' fields
// travel unchanged.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/sysmod/ControllerCommandTraits.h"

#include <span>
#include <string>

namespace Operations {

using ControllerParameters = Interface::SysMod::SenseControllerParametersTrait::Structure;

// Senses the parameters into `parameters` (its 512 bytes; a longer answer is
// cut). False, with the failure in the result, when the sense fails.
bool SenseControllerParameters(Core::Device& controller, ControllerParameters& parameters,
                               Core::OperationReturn& result);
// Writes the whole structure back.
bool WriteControllerParameters(Core::Device& controller, const ControllerParameters& parameters,
                               Core::OperationReturn& result);

// Sets or clears `mask` in the named field.
void SetParameterBits(std::span<std::uint8_t> parameters, const char* field, std::uint64_t mask, bool set);
void SetParameterField(std::span<std::uint8_t> parameters, const char* field, std::uint64_t value);

// Sends one 512-byte block whose first word is `delay` (SURFACE_DELAY adds
// the parallel scan count in byte 2) with the set command of the trait.
template <class Trait>
bool SendDelayBlock(Core::Device& controller, std::uint16_t delay, std::uint8_t thirdByte,
                    Core::OperationReturn& result);

} // namespace Operations
