#pragma once
// A drive enclosure (a box of drive bays) reached through a controller or a
// host bus adapter. It answers the controller's bus-parameter requests under
// one or more bus addresses, which its discovery collects.
#include "common/List.h"
#include "common/Pair.h"
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"
#include "devicemodel/schema/BMICForwardDevice.h"

#include <cstdint>
#include <string>

namespace Schema {

// (first, second) stands for the 16-bit controller bus address
// second * 256 + first; first is the index of the bus the enclosure was met on.
using BusAddressPair = Common::pair<unsigned char, unsigned char>;
using BusAddressList = Common::list<BusAddressPair>;

class StorageEnclosure
    : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, StorageEnclosure>,
      public BMICForwardDevice,
      public Core::DeviceOperationRegistry<StorageEnclosure> {
public:
    // Publishes the low byte of the box index as "ATTR_NAME_BOX". The
    // identity text tells the enclosure from its siblings; the enclosure code
    // is kept and copied for the enclosure's readers.
    StorageEnclosure(int boxIndex, const std::string& serialNumber, const std::string& identity,
                     std::uint8_t enclosureCode);
    StorageEnclosure(const StorageEnclosure& other) = default;

    // Appends, also a pair that is already listed.
    void AddBusAddress(const BusAddressPair& address) { busAddresses_.PushBack(address); }
    const BusAddressList& GetBusAddresses() const { return busAddresses_; }
    const std::string& GetIdentityText() const { return identity_; }

    // Behind a CSMI host bus adapter: the enclosure processor that enclosure
    // discovery identified (empty until set), for SEP discovery to attach,
    // and the addresses of the drives in the enclosure's expander group, for
    // drive discovery. The list is replaced, not merged.
    void SetSep(const Core::DevicePtr& sep) { sep_ = sep; }
    Core::DevicePtr GetSep() const { return sep_; }
    void SetDriveAddresses(const Common::list<std::string>& addresses) { driveAddresses_ = addresses; }
    Common::list<std::string> GetDriveAddresses() const { return driveAddresses_; }
    std::uint8_t GetEnclosureCode() const { return enclosureCode_; }

    bool IsSameDevice(Core::DevicePtr other) override;
    // Takes the twin's identity, bus addresses (replacing its own, not
    // merging), enclosure code, SEP and drive addresses.
    void UpdateFrom(Core::DevicePtr twin) override;
    // Controller prefix, ",SE:" and the identity text.
    std::string BuildUniqueId() override;
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& operation) override;

private:
    std::string identity_;
    BusAddressList busAddresses_;
    std::uint8_t enclosureCode_;
    Core::DevicePtr sep_;
    Common::list<std::string> driveAddresses_;
};

} // namespace Schema
