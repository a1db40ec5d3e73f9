#pragma once
// Writing and reading the small NVRAM that some controllers reach over I2C.
// The NVRAM is chosen by its I2C identifier: 4 and 5 for a backplane with
// bays on the controller's first and second bus, 8 on every controller of
// one family.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Operations {

extern const OperationRow kWriteFlashNVRAM;
extern const OperationRow kReadNVRAM;

// The identifiers of the buses whose bus parameters report bays: b + 4 for
// bus b, probed with two sense bus parameters commands.
std::vector<std::uint8_t> ProbeNVRAMIdentifiers(Core::Device& controller);

// The parameter trees of the two operations (each sends the bus probe).
Common::shared_ptr<Core::Capability> WriteFlashNVRAMCapability(Core::Device& controller);
Common::shared_ptr<Core::Capability> ReadNVRAMCapability(Core::Device& controller);

class WriteFlashNVRAM : public Schema::VisitorArrayController,
                        public CatalogueOperation<kWriteFlashNVRAM>,
                        public Core::CapabilityPublisher {
public:
    static constexpr std::size_t kNVRAMSize = 256;

    // Address, size and identifier; a root that carries an unavailable
    // reason when no NVRAM is reachable. Sends the bus probe.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // Writes the held image (1 to 256 bytes) to an offered identifier and
    // reads it back: a read-back that differs is a failure.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteFlashNVRAM>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class ReadNVRAM : public Schema::VisitorArrayController,
                  public CatalogueOperation<kReadNVRAM>,
                  public Core::CapabilityPublisher {
public:
    // Output file and identifier (bays only).
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // Reads the 256 bytes of an offered identifier into the output file; a
    // file that cannot be written is a failure.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kReadNVRAM>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Controller status, a family that has the NVRAM, then the operation's own
// tree: the first failing test decides.
class WriteFlashNVRAMFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// The same, and firmware 0.02 or later when the controller names its version.
class ReadNVRAMFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
