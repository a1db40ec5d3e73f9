#pragma once
// Encryption set up in one step with secrets nobody chooses or learns: a
// crypto-officer password, a recovery answer and a local master key name
// made from the system's random source, sent, and wiped. Afterwards only a
// return to the factory state changes the set-up again.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Schema {
class ArrayController;
}

namespace Operations {

class Encryption;

extern const OperationRow kWriteSetEncryptionOneButtonSetup;

class WriteSetEncryptionOneButtonSetup : public Schema::VisitorArrayController,
                                         public CatalogueOperation<kWriteSetEncryptionOneButtonSetup>,
                                         public Core::CapabilityPublisher {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetEncryptionOneButtonSetup>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionOneButtonSetupFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// The set-up sequence; failures land in `result`.
void RunOneButtonSetup(Encryption& encryption, Schema::ArrayController& controller, Core::OperationReturn& result);
// Encodes the candidates when `value` is the TRUE text. `accepted` counts
// the encode commands the controller took.
void EncodeExistingVolumes(Schema::ArrayController& controller, const std::string& value, Core::OperationReturn& result,
                           unsigned* accepted = nullptr);
// The one-button run of a visit: set-up, encoding, rollback of a set-up that
// failed before any volume was handed to the controller, and the session
// ended whatever happened.
Core::OperationReturn RunOneButtonVisit(Schema::ArrayController& controller, bool encodeGiven,
                                        const std::string& encodeValue);

// The plaintext volumes the set-up can encode, in tree order.
Core::DeviceList FindEncodableLogicalDrives(const Core::DevicePtr& controller);
// The device and its ancestors that carry the attribute value, nearest first.
Core::DeviceList FindDevicesAbove(const Core::DevicePtr& start, const Core::NamedAttribute& criterion);
Core::DeviceList FindArraysAbove(const Core::DevicePtr& start);

// Random printable characters (codes 32 to 126). The password is redrawn
// until it passes the password rule.
std::string MakeRandomPassword();
std::string MakeRandomKeyName();
std::string MakeRandomRecoveryAnswer();

// Where the random bytes come from: the system's source unless a test put
// a fixed one in place (null restores it).
using RandomByteSource = bool (*)(std::uint8_t* buffer, std::size_t count);
void SetRandomByteSourceForTests(RandomByteSource source);

} // namespace Operations
