#pragma once
// A disk volume as the operating system sees it (a SCSI, ATA, NVMe or RAID
// disk), found under an array controller or a host bus adapter; the parent
// of its disk extents.
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"
#include "devicemodel/schema/DeviceTransports.h"

#include <string>

namespace Schema {

class StorageVolume : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, StorageVolume>,
                      public ScsiTransport,
                      public Core::DeviceOperationRegistry<StorageVolume> {
public:
    // Publishes the three texts as given. The volume's identity is the
    // reported identifier; without one, "VSN_" and the trimmed serial number;
    // without a serial number (or one of blanks only), "CHK_" and the CRC-32
    // of the address text, so such volumes stay apart and stable.
    StorageVolume(const std::string& address, const std::string& uniqueIdentifier, const std::string& model,
                  const std::string& serialNumber);
    StorageVolume(const StorageVolume& other) = default;

    const std::string& GetVolumeIdentifier() const { return volumeIdentifier_; }
    const std::string& GetModel() const { return model_; }
    const std::string& GetSerialNumber() const { return serialNumber_; }

    bool IsSameDevice(Core::DevicePtr other) override;
    // The owning controller's (or adapter's) identifier, ",SV:" and the
    // volume identity.
    std::string BuildUniqueId() override;
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& operation) override;

private:
    std::string volumeIdentifier_;
    std::string model_;
    std::string serialNumber_;
};

} // namespace Schema
