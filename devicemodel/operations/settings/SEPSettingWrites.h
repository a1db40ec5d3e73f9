#pragma once
// Changes of an enclosure processor's settings: the configuration mode (0 to
// 7) it keeps, and whether zoning is on. Each sends one SCSI command and is
// offered where the matching read is.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetSEPConfigurationMode;
extern const OperationRow kWriteSetSEPZoning;

// "ATTR_NAME_CONFIGURATION_MODE", "ATTR_VALUE_CONFIGURATION_MODE_0" to _7.
class WriteSetSEPConfigurationMode : public Schema::VisitorSEP,
                                     public CatalogueOperation<kWriteSetSEPConfigurationMode>,
                                     public Core::CapabilityPublisher {
public:
    // Mode 0 is the default; the stored mode is current.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // A missing or unknown mode sends nothing.
    Core::OperationReturn visit(Schema::SEP& sep) override;
    using CatalogueOperation<kWriteSetSEPConfigurationMode>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// "ATTR_NAME_ENABLE_SEP_ZONING", true or false.
class WriteSetSEPZoning : public Schema::VisitorSEP,
                          public CatalogueOperation<kWriteSetSEPZoning>,
                          public Core::CapabilityPublisher {
public:
    // Enabling is the default; the stored state (false when unknown) is current.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // A missing or unknown value sends nothing; the processor's attribute
    // takes the value only once the processor accepted it.
    Core::OperationReturn visit(Schema::SEP& sep) override;
    using CatalogueOperation<kWriteSetSEPZoning>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetSEPConfigurationModeFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class WriteSetSEPZoningFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
