#pragma once
// Sets controller ports to array, HBA or mixed mode for the controller's
// next start. On a port of a mixed-mode controller it sets that port; on
// such a controller it sets every port alike; on a controller without
// per-port modes it switches the whole controller as the HBA switch does.
// Each port's mode is its byte of bConnectorMode in the stored controller
// parameters, indexed by its connection number; ports that share a drive
// with the port (a dual-domain drive) get the same mode.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/operations/settings/ControllerParametersCommands.h"
#include "devicemodel/schema/Visitors.h"

#include <string>

namespace Operations {

extern const OperationRow kWriteSetPortMode;

class WriteSetPortMode : public Schema::VisitorPort,
                         public Schema::VisitorArrayController,
                         public CatalogueOperation<kWriteSetPortMode>,
                         public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_PORT_MODE" with the modes the port (or every port of the
    // controller) supports; on a port the default marks the mode in effect
    // and the current mark the pending one.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // Nothing is written for a port whose connection number (or a partner's)
    // has no byte in bConnectorMode, and HBA mode is refused before anything
    // is written for a port that carries data or spare drives.
    Core::OperationReturn visit(Schema::Port& port) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetPortMode>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    // False, with the result saying why, without the mode argument or when
    // the parameters cannot be sensed.
    bool SenseForMode(Core::Device& transport, ControllerParameters& parameters, Core::OperationReturn& result) const;
    // Every port of a mixed-mode controller in turn, each write carrying the
    // modes set before it.
    static void WriteAllPorts(Schema::ArrayController& controller, ControllerParameters& parameters,
                              const std::string& value, Core::OperationReturn& result);
};

class WriteSetPortModeFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// A drive of the port's controller that belongs to an array sits on the port.
bool PortHasArrayDataDrive(const Core::DevicePtr& port);
// One of the devices linked to the port is a data or spare drive.
bool PortHasDataOrSpareDrive(const Core::DevicePtr& port);

} // namespace Operations
