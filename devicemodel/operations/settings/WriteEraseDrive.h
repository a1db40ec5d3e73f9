#pragma once
// Destroys the data of an unassigned physical drive, or of the last volume
// of an array, by one of four overwrite patterns or by a sanitize. The
// controller runs the erase (0xE4); a sanitize of a drive whose controller
// does not run sanitizes is the drive's own command. The erase only starts
// here; its progress shows in the drive's erase status, and the enable-
// erased-drive operation returns the drive to use once it has completed.
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Interface::SysMod {
class BMICDevice;
}

namespace Operations {

extern const OperationRow kWriteEraseDrive;
extern const OperationRow kWriteEnableErasedDrive;

class WriteEraseDrive : public Schema::VisitorLogicalDrive,
                        public Schema::VisitorPhysicalDrive,
                        public CatalogueOperation<kWriteEraseDrive>,
                        public Core::CapabilityPublisher {
public:
    // Arguments: "ATTR_NAME_ERASE_PATTERN" (required; an unknown text is
    // pattern 2) and "ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE" (optional;
    // anything but unrestricted is restricted). The filter is applied here
    // too: an unavailable drive fails with its reason and nothing is sent.
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    using CatalogueOperation<kWriteEraseDrive>::visit;

    // The sanitize methods the drive reports (each with its completion
    // modes), then patterns 4 (default), 3 and 2 where the controller keeps
    // an erase word for the drive.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    Core::OperationReturn Erase(Core::Device& drive, Interface::SysMod::BMICDevice& transport);
};

class WriteEraseDriveFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// The answer for a drive whose controller keeps no erase word for it (and
// that has no sanitize of its own to offer instead).
Core::FilterReturn NoEraseWordAnswer();

// Returns a drive or volume whose erase has completed to use.
class WriteEnableErasedDrive : public Schema::VisitorLogicalDrive,
                               public Schema::VisitorPhysicalDrive,
                               public CatalogueOperation<kWriteEnableErasedDrive> {
public:
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    using CatalogueOperation<kWriteEnableErasedDrive>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Offered for a drive whose erase has completed, outside split-mirror
// backup arrays.
class WriteEnableErasedDriveFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
