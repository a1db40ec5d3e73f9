#pragma once
// The sense a controller answers a configuration write with when it refuses
// it for a reason of its own: ILLEGAL REQUEST, invalid field in the
// parameter list, with a qualifier from the range left to the controller.
// The generic qualifier (parameter value invalid) says nothing a user can
// act on; these name what to change.
#include <cstdint>

namespace Structures {

constexpr std::uint8_t kSenseIllegalRequest = 0x05;
constexpr std::uint8_t kAscInvalidParameterField = 0x26;
// A logical drive is set for the accelerated I/O path, and the controller
// has no such path.
constexpr std::uint8_t kAscqNoAcceleratedPath = 0x80;
// The accelerated I/O path is asked for on drives that are not solid-state.
constexpr std::uint8_t kAscqAcceleratedPathOffSolidState = 0x81;
// A failed drive is among the data drives of the configuration.
constexpr std::uint8_t kAscqFailedDataDrive = 0x82;

// The refusal's reason in words (a clause, to follow "The change was not
// made: "), or null for a sense that names none.
const char* RefusalReasonForSense(std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq);

} // namespace Structures
