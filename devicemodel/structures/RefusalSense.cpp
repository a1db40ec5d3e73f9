#include "devicemodel/structures/RefusalSense.h"

namespace Structures {

const char* RefusalReasonForSense(std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq)
{
    if (senseKey != kSenseIllegalRequest || asc != kAscInvalidParameterField)
        return nullptr;
    switch (ascq) {
    case kAscqNoAcceleratedPath:
        return "a logical drive of this array is set for the accelerated I/O path, which this controller does not "
               "support, so the controller takes no change to that logical drive; turn the path off for it on a "
               "controller with I/O bypass support first";
    case kAscqAcceleratedPathOffSolidState:
        return "the accelerated I/O path works only on solid-state drives, and a logical drive set for it would lie "
               "on other drives; choose solid-state drives, or turn the path off for that logical drive first";
    case kAscqFailedDataDrive:
        return "a failed drive is among the data drives asked for, and the controller puts no data on a failed "
               "drive; choose drives that have not failed, or replace the failed drive first";
    default:
        return nullptr;
    }
}

} // namespace Structures
