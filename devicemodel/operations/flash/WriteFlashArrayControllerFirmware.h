#pragma once
// Replaces an array controller's firmware: the image goes to the controller's
// collect buffer in segments of 16384 bytes, then the controller flashes what
// it collected (into its inactive ROM image; it runs after a reset).
// Background activity is paused for the transfer and resumed in every case.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Operations {

extern const OperationRow kWriteFlashArrayControllerFirmware;

class WriteFlashArrayControllerFirmware : public Schema::VisitorArrayController,
                                          public CatalogueOperation<kWriteFlashArrayControllerFirmware>,
                                          public Core::CapabilityPublisher {
public:
    static constexpr std::size_t kSegmentSize = 16384;
    // The segment number and count are 16-bit.
    static constexpr std::size_t kMaxImageLength = 65535 * kSegmentSize;

    // The file name, and "ATTR_NAME_TOFU" on a TOFU-capable controller of
    // the family that has it.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // The image comes from the held buffer ("ATTR_NAME_BUFFER_ADDRESS" with
    // "ATTR_NAME_BUFFER_SIZE", see ImageBuffer.h) when both are given, else
    // from "ATTR_NAME_FIRMWARE_FILE_NAME". A refused segment or flash command
    // is the result; nothing follows it but the resume.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteFlashArrayControllerFirmware>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // The in-memory path of the visit.
    void TransferSegments(Schema::ArrayController& controller, Core::OperationReturn& result);

    // The collect-buffer parameter of segment n (1-based) of N: n low, N low,
    // n high, N high, from the least significant byte.
    static std::uint32_t SegmentParameter(std::uint16_t n, std::uint16_t count);
};

// Unavailable only while the controller's encryption locks its firmware; a
// controller in any status may be flashed (that is how one recovers).
class WriteFlashArrayControllerFirmwareFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
