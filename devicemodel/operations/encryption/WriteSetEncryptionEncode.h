#pragma once
// Turns plaintext units into encrypted ones: one logical drive, chosen
// logical drives of an array, or one physical drive. The data survives
// only when the caller asks for it (the controller then converts in the
// background). Needs the controller's stored login or a one-shot login
// that ends with the run.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <functional>
#include <optional>

namespace Operations {

class Encryption;

extern const OperationRow kWriteSetEncryptionEncode;

class WriteSetEncryptionEncode : public Schema::VisitorLogicalDrive,
                                 public Schema::VisitorArray,
                                 public Schema::VisitorPhysicalDrive,
                                 public CatalogueOperation<kWriteSetEncryptionEncode>,
                                 public Core::CapabilityPublisher {
public:
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    Core::OperationReturn visit(Schema::Array& array) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    using CatalogueOperation<kWriteSetEncryptionEncode>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // The session a unit conversion runs under: a stored one always wins
    // (a timed-out one fails), else the run's password logs in for this run
    // only and `loggedInHere` says so.
    static void LoginForOperation(const Core::DeviceOperation& operation, Encryption& encryption, bool& loggedInHere,
                                  Core::OperationReturn& result);

    // The plaintext logical drives of one array that can be encoded, in
    // tree order. (The controller-wide candidates of the one-button set-up
    // are another list.)
    static Core::DeviceList FindEncodableLogicalDrives(const Core::DevicePtr& array);
};

class WriteSetEncryptionEncodeFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

Core::FilterReturn CheckEncodePhysicalDrive(const Core::DevicePtr& drive, const Core::DevicePtr& controller);

// A visit asks its own filter first: callers that run an operation by name
// skip the filter. The refusal as a failure result; none when available.
std::optional<Core::OperationReturn> RefusalOfOwnFilter(const Core::DeviceOperation& operation,
                                                        const Core::DevicePtr& device);

// The login of a unit conversion on `device`'s controller, then `send`
// while the result is a success, and a one-shot login ended whatever
// happened.
Core::OperationReturn RunUnitConversion(const Core::DeviceOperation& operation, const Core::DevicePtr& device,
                                        const std::function<void(Encryption&, Core::OperationReturn&)>& send);

} // namespace Operations
