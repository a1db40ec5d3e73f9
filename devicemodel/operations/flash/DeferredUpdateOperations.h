#pragma once
// The deferred drive-firmware update: the package (Quarl.h) goes to the
// array controller in segments of 32768 bytes and is queued for the
// controller's next boot, when the controller runs it against the drive;
// and the read of the controller's record of a queued package.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/operations/flash/Quarl.h"
#include "devicemodel/schema/Visitors.h"

#include <cstddef>
#include <cstdint>

namespace Operations {

extern const OperationRow kPhysicalDriveWriteDeferredUpdate;
extern const OperationRow kSenseDeferredUpdate;

class PhysicalDriveWriteDeferredUpdate : public Schema::VisitorPhysicalDrive,
                                         public CatalogueOperation<kPhysicalDriveWriteDeferredUpdate>,
                                         public Core::CapabilityPublisher {
public:
    static constexpr std::uint32_t kSegmentSize = 32768;
    // Segment number and count travel as one byte each.
    static constexpr std::uint32_t kMaxSegments = 255;

    // The package of a drive: after the segments, a drive that can say how
    // it activates new microcode gets the resets it needs, then every drive
    // a pause, a start and a readiness test.
    class PhysicalDriveQuarl : public Quarl {
    protected:
        void AddInstructions(const std::uint8_t* image, std::uint32_t imageSize, std::uint32_t mode,
                             std::uint8_t force, std::uint32_t transferSize) override;
        std::string DriveModel() override;
        std::string FirmwareRevision() override;
        std::string SerialNumber() override;
        std::string InterfaceCode() override;
    };

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // The held image (ImageBuffer.h); a mode that is not decimal 0 to 255, a
    // transfer size of 0 or a package of more than 255 segments is refused
    // before anything is sent. The first failed segment ends the transfer and
    // nothing is queued.
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    using CatalogueOperation<kPhysicalDriveWriteDeferredUpdate>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    static Core::OperationReturn SendPackage(Core::Device& drive, const Quarl& package);
    static Core::OperationReturn QueueUpdate(Core::Device& drive);
    // Drive number low byte, segment count, segment number, 0, from the most
    // significant byte.
    static std::uint32_t SegmentParameter(std::uint16_t driveNumber, std::uint32_t count, std::uint32_t number);
};

// The array controller's health and drive formats, then the drive's type and
// the HBA modes of the controller and the drive's port.
class PhysicalDriveWriteDeferredUpdateFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class SenseDeferredUpdate : public Schema::VisitorPhysicalDrive,
                            public CatalogueOperation<kSenseDeferredUpdate>,
                            public Core::CapabilityPublisher {
public:
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // The record goes to the held ReplyBuffer ("ATTR_NAME_BUFFER_ADDRESS"),
    // which, like "ATTR_NAME_BUFFER_SIZE", must be exactly 156 bytes.
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    using CatalogueOperation<kSenseDeferredUpdate>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// The array controller's health and drive formats.
class SenseDeferredUpdateFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
