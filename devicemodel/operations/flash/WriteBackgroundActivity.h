#pragma once
// Pauses or resumes background activity: an array controller's own (its
// pause and resume commands), or that of a CSMI host bus adapter's path to
// an enclosure processor or a drive.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Interface::SysMod {
class CSMIDevice;
} // namespace Interface::SysMod

namespace Operations {

extern const OperationRow kWriteBackgroundActivity;

class WriteBackgroundActivity : public Schema::VisitorArrayController,
                                public Schema::VisitorSEP,
                                public Schema::VisitorNonOrrinArrayPhysicalDrive,
                                public CatalogueOperation<kWriteBackgroundActivity>,
                                public Core::CapabilityPublisher {
public:
    // The state; on an array controller also whether hot-plug events stay
    // off while paused (the default).
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // A missing state is argument missing, a state text that is neither
    // value argument invalid, with nothing sent; a refused command is the
    // result.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
    Core::OperationReturn visit(Schema::NonOrrinArrayPhysicalDrive& drive) override;
    using CatalogueOperation<kWriteBackgroundActivity>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // The body of the SEP and drive visits.
    Core::OperationReturn SetCsmiActivity(Interface::SysMod::CSMIDevice& transport);
};

// An array controller by the controller status filter; an enclosure
// processor or a drive only behind a CSMI host bus adapter.
class WriteBackgroundActivityFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
