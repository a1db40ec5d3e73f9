#pragma once
// Downloads firmware into one enclosure processor with WRITE BUFFER, in the
// mode, buffer ID and chunk size the caller gives; 239 is a deferred
// download followed by its activation. The processor is neither reset nor
// looked for again: that is the SEP firmware flash (WriteFlashSEPFirmware).
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstddef>

namespace Operations {

extern const OperationRow kWriteFlashSESFirmware;

class WriteFlashSESFirmware : public Schema::VisitorSEP,
                              public CatalogueOperation<kWriteFlashSESFirmware>,
                              public Core::CapabilityPublisher {
public:
    // WRITE BUFFER offsets and lengths are 24-bit.
    static constexpr std::size_t kMaxImageLength = 0xFFFFFF;
    static constexpr unsigned kCombinedMode = 239;

    // Address, size, mode, buffer ID and transfer size.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // "ATTR_NAME_SCSI_WRITE_BUFFER_MODE" is required, and the image (held, see
    // ImageBuffer.h) unless the mode is 15. A mode, buffer ID or transfer
    // size that does not fit its field is refused before anything is sent.
    Core::OperationReturn visit(Schema::SEP& sep) override;
    using CatalogueOperation<kWriteFlashSESFirmware>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Behind a host bus adapter only a CSMI adapter will do; behind an array
// controller the controller must be OK and its firmware recent enough.
class WriteFlashSESFirmwareFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
