#pragma once
// Reads of an enclosure processor's settings: the configuration mode it keeps
// in NVRAM and the one in force, and whether zoning is on. Each sends one
// SCSI command and publishes the answer on the processor.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kReadSEPConfigurationMode;
extern const OperationRow kReadSEPZoning;

// "ATTR_NAME_NVRAM_CONFIGURATION_MODE" and "ATTR_NAME_CURRENT_CONFIGURATION_MODE"
// for modes 0 to 7; a mode beyond them leaves its attribute as it was. A
// failed command changes nothing and its status is the result.
class ReadSEPConfigurationMode : public Schema::VisitorSEP, public CatalogueOperation<kReadSEPConfigurationMode> {
public:
    Core::OperationReturn visit(Schema::SEP& sep) override;
    using CatalogueOperation<kReadSEPConfigurationMode>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// "ATTR_NAME_ENABLE_SEP_ZONING": true exactly for the answer 2, 0.
class ReadSEPZoning : public Schema::VisitorSEP, public CatalogueOperation<kReadSEPZoning> {
public:
    Core::OperationReturn visit(Schema::SEP& sep) override;
    using CatalogueOperation<kReadSEPZoning>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Unavailable (not applicable) on an enclosure processor whose model or
// firmware does not offer the setting; other devices pass.
class ReadSEPConfigurationModeFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class ReadSEPZoningFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
