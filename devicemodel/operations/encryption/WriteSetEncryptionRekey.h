#pragma once
// Asks the controller to re-encrypt volumes under new keys: the controller
// as a whole, every encrypted logical drive of an array, one logical drive
// or one physical drive. The controller does the work in the background;
// its progress shows in the volumes' status, not here.
//
// A visit needs an encryption session: the stored login of the controller,
// or a one-shot login with "ATTR_NAME_ENCRYPTION_PASSWORD" (and
// "ATTR_NAME_ENCRYPTION_MYROLE") that ends with the visit.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

class Encryption;

extern const OperationRow kWriteSetEncryptionRekey;

class WriteSetEncryptionRekey : public Schema::VisitorArrayController,
                                public Schema::VisitorLogicalDrive,
                                public Schema::VisitorArray,
                                public Schema::VisitorPhysicalDrive,
                                public CatalogueOperation<kWriteSetEncryptionRekey>,
                                public Core::CapabilityPublisher {
public:
    // Each visit applies the filter first: a refused target fails with its
    // reason and nothing is sent.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
    // One command per encrypted logical drive in list order, skipping those
    // whose keys are volatile; the first refusal stops the rest.
    Core::OperationReturn visit(Schema::Array& array) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& physicalDrive) override;
    using CatalogueOperation<kWriteSetEncryptionRekey>::visit;

    // The password (and, when the user may rekey, the role) while no live
    // session is stored; empty otherwise.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // The session check before any command. A password argument is always
    // verified and replaces a stored session (`loggedInHere` is then set, and
    // the caller ends the session when done); without one the stored session
    // must be live. A failure replaces `result` and sends no rekey.
    void LoginForOperation(Encryption& encryption, bool& loggedInHere, Core::OperationReturn& result);

private:
    // Filter, session, `send`, and the end of a one-shot login.
    template <class Send>
    Core::OperationReturn RunVisit(Core::Device& target, Send send);
};

// Offered only on a controller with encryption enabled (not one-button) and
// not locked, for a target whose every encrypted logical drive can take a
// new key; never for a physical drive.
class WriteSetEncryptionRekeyFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// The per-target tests of the filter, each a complete answer for
// (device, owning controller).
Core::FilterReturn CheckRekeyController(const Core::DevicePtr& controller, const Core::DevicePtr& owner);
Core::FilterReturn CheckRekeyArray(const Core::DevicePtr& array, const Core::DevicePtr& controller);
Core::FilterReturn CheckRekeyLogicalDrive(const Core::DevicePtr& logicalDrive, const Core::DevicePtr& controller);
Core::FilterReturn CheckRekeyPhysicalDrive(const Core::DevicePtr& physicalDrive, const Core::DevicePtr& controller);

} // namespace Operations
