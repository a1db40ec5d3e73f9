#pragma once
// The state of the controller's drive identification (blinking drive LEDs):
// the duration it was started for, the time elapsed since and the number of
// drives identifying. Answers in its own result, never on the controller;
// each run asks the controller afresh.
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstdint>
#include <span>

namespace Interface::SysMod {
class BMICDevice;
}

namespace Operations {

extern const OperationRow kReadDeviceLEDInfo;

class ReadDeviceLEDInfo : public Schema::VisitorArrayController, public CatalogueOperation<kReadDeviceLEDInfo> {
public:
    // "ATTR_NAME_IDENTIFY_ORIGINAL_DURATION", "ATTR_NAME_IDENTIFY_ELAPSED_DURATION"
    // (only while a duration is set) and "ATTR_NAME_NUM_DEVICES_IDENTIFYING";
    // a failed SENSE MAINTENANCE gives its failure and none of them.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kReadDeviceLEDInfo>::visit;
};

// The drives whose flag byte in a MAINTENANCE_OPERATION answer is not zero:
// the first `limit` bytes at offset 8 up to 128 drives, else `limit` bytes at
// the extended offset. Bytes beyond the answer (or beyond the length it
// claims) are not counted.
std::uint64_t CountIdentifyingDrives(Interface::SysMod::BMICDevice& controller, std::span<const std::uint8_t> answer);

} // namespace Operations
