#pragma once
// Three small operations on an array controller, one controller command
// each: injecting a firmware fault (a test aid for fault handling), setting
// the power mode, and reading the raw IDENTIFY CONTROLLER answer as
// hexadecimal text.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <array>
#include <cstdint>

namespace Operations {

extern const OperationRow kWriteSetInjectFault;
extern const OperationRow kWriteSetPowerMode;
extern const OperationRow kReadBMICData;

// Asks the firmware for a lockup or an endless loop after
// "ATTR_NAME_INJECT_FAULT_TIME_TO_FIRST_ERROR" (default 1) and then every
// "ATTR_NAME_INJECT_FAULT_TIME_BETWEEN_ERRORS" (default 0), in the
// firmware's units. A failed command's status is the result.
class WriteSetInjectFault : public Schema::VisitorArrayController,
                            public CatalogueOperation<kWriteSetInjectFault>,
                            public Core::CapabilityPublisher {
public:
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // An unknown fault type sends nothing.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetInjectFault>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// "ATTR_NAME_POWER_MODE": low (1), low automated (2) or performant (4).
class WriteSetPowerMode : public Schema::VisitorArrayController,
                          public CatalogueOperation<kWriteSetPowerMode>,
                          public Core::CapabilityPublisher {
public:
    // The supported modes, low automated the default, the operational mode
    // current; an empty root while the operational mode is unknown.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // A missing or unknown mode sends nothing.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetPowerMode>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// "ATTR_NAME_BMIC_DATA" in the result: the 512 bytes as 1024 upper-case
// digits, byte 0 first. "ATTR_NAME_BMIC_COMMAND" must be given; whatever its
// text, IDENTIFY CONTROLLER is read.
class ReadBMICData : public Schema::VisitorArrayController,
                     public CatalogueOperation<kReadBMICData>,
                     public Core::CapabilityPublisher {
public:
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kReadBMICData>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetInjectFaultFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// Controllers that report power modes.
class WriteSetPowerModeFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class ReadBMICDataFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
