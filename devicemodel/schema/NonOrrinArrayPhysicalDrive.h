#pragma once
// A drive that is not behind an array controller's own command set: behind a
// host bus adapter, directly or in an enclosure, reached by SCSI, ATA, CSMI
// or NVMe pass-through. It has no controller drive number; its identifier is
// top-level, so the drive keeps it wherever in the tree it is found.
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"
#include "devicemodel/schema/DeviceTransports.h"

#include <string>

namespace Schema {

class NonOrrinArrayPhysicalDrive
    : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, NonOrrinArrayPhysicalDrive>,
      public ScsiTransport,
      public AtaTransport,
      public CsmiTransport,
      public NvmeTransport,
      public Core::DeviceOperationRegistry<NonOrrinArrayPhysicalDrive> {
public:
    // SCSI, ATA and CSMI go over the first address, NVMe over the second.
    NonOrrinArrayPhysicalDrive(const std::string& address, const std::string& nvmeAddress);
    NonOrrinArrayPhysicalDrive(const NonOrrinArrayPhysicalDrive& other) = default;

    // Set by the discovery before the drive is added to the tree.
    void SetSerialNumber(const std::string& serialNumber) { serialNumber_ = serialNumber; }
    std::string GetSerialNumber() const { return serialNumber_; }

    // What tells the drive from others: its serial number text, byte for
    // byte; for a drive that reports none, a checksum of its addresses, so
    // two such drives do not collapse into one and a drive keeps its identity
    // from one discovery to the next.
    std::string GetIdentity() const;

    bool IsSameDevice(Core::DevicePtr other) override;
    // Drops every attribute; the new discovery republishes what still holds.
    void UpdateFrom(Core::DevicePtr twin) override;
    // "NONOAPD:" and the identity, with no parent part.
    std::string BuildUniqueId() override;
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& operation) override;

private:
    std::string serialNumber_;
};

} // namespace Schema
