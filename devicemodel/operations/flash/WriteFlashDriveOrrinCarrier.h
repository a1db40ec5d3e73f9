#pragma once
// Updates the firmware of the carrier that holds a drive: the whole image in
// one controller command to the array controller above, addressed by the
// drive's controller number. Offered on controllers of the two families
// whose carriers take it, while the carrier authenticates.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstddef>
#include <cstdint>

namespace Operations {

extern const OperationRow kWriteFlashDriveOrrinCarrier;

class WriteFlashDriveOrrinCarrier : public Schema::VisitorPhysicalDrive,
                                    public CatalogueOperation<kWriteFlashDriveOrrinCarrier>,
                                    public Core::CapabilityPublisher {
public:
    // The command's transfer length is 16-bit.
    static constexpr std::size_t kMaxImageLength = 65535;

    // The file name parameter, though the image always comes held in memory.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // The held image (1 to 65535 bytes, see ImageBuffer.h); without an array
    // controller above the drive "ATTR_VALUE_STATUS_FAILURE" and nothing is
    // sent.
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    using CatalogueOperation<kWriteFlashDriveOrrinCarrier>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Drive number low byte, 01h, 00h, 00h from the most significant byte;
    // the high byte travels in the index.
    static std::uint32_t CarrierParameter(std::uint16_t driveNumber);
};

// The controller's family, then the carrier's authentication.
class WriteFlashDriveOrrinCarrierFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
