#pragma once
// The erase request (0xE4): the controller's erase state (0xE5) sent back
// with one word set for one drive or volume and every other word 0, so that
// the request touches nothing else. Controllers of up to 128 physical and 32
// logical drives keep no word per drive: there is nothing to send them.
#include "devicemodel/core/OperationReturn.h"

#include <cstdint>

namespace Core {
class Device;
}

namespace Interface::SysMod {
class BMICDevice;
}

namespace Operations {

// Bit 1 of a volume's bBIOSDisableFlag: the volume is given to an erase.
inline constexpr std::uint64_t kVolumeGivenToErase = 0x02;

// The controller behind `transport` keeps an erase word for physical drive
// (or logical drive) `number`; decided from its limits, nothing is sent.
bool HasEraseWord(Interface::SysMod::BMICDevice& transport, bool logical, std::uint16_t number);
// The same for a physical or logical drive of the device tree; false for
// any other device.
bool ControllerKeepsEraseWord(Core::Device& drive);

// Senses the erase state, sets `word` for the target and sends the request,
// all only while the result is a success. A failed sense or set leaves its
// status in the result; an answer whose word arrays lie beyond its bytes, or
// a target without a word, fails with FEATURE_UNSUPPORTED and sends no 0xE4.
void SendEraseWord(Core::OperationReturn& result, Interface::SysMod::BMICDevice& transport, bool logical,
                   std::uint16_t number, std::uint16_t word);

// "ATTR_VALUE_STATUS_FAILURE" for a controller that cannot take the request.
Core::OperationReturn EraseUnsupportedResult();

} // namespace Operations
