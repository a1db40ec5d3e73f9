#pragma once
// The controller-log archive: for each selected controller, the text its
// firmware queued on its serial console and its base-code log, as one zip
// built, written and dropped within one call.
#include "devicemodel/core/Device.h"

#include <cstddef>
#include <ctime>
#include <string>

namespace VWDRPL_PRIVATE {

struct BasecodeLog {
    std::string name; // empty when the log was not read
    std::time_t stamp = 0;
    std::string content;
};

// Reads the controller's base-code log with the debug-log operation.
BasecodeLog AddBasecodeLog(const Core::DevicePtr& controller);

// The capture's text sink: appends to the output buffer stream `context`.
void WriteSerialText(void* context, const char* text, std::size_t length);

// Tests: whether a console capture holds the process-wide capture slot.
bool IsCaptureSlotTaken();

} // namespace VWDRPL_PRIVATE
