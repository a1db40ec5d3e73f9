#pragma once
// Updates the firmware of the PIC on a drive backplane: the whole image in
// one controller command to the array controller that owns the enclosure,
// addressed by the enclosure's box index.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstddef>
#include <cstdint>

namespace Operations {

extern const OperationRow kWriteFlashBackplanePIC;

class WriteFlashBackplanePIC : public Schema::VisitorStorageEnclosure,
                               public CatalogueOperation<kWriteFlashBackplanePIC>,
                               public Core::CapabilityPublisher {
public:
    // The command's transfer length is 16-bit.
    static constexpr std::size_t kMaxImageLength = 65535;

    // The buffer address and size, without bounds or values.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // The held image (1 to 65535 bytes, see ImageBuffer.h). An enclosure
    // without a box index, or without an array controller above, is
    // "ATTR_VALUE_STATUS_FAILURE" and nothing is sent.
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
    using CatalogueOperation<kWriteFlashBackplanePIC>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Box index, 02h, 00h, 00h from the most significant byte.
    static std::uint32_t PicParameter(std::uint8_t box);
};

// Offered on a backplane that reports its PIC; the controller's health is
// not asked.
class WriteFlashBackplanePICFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
