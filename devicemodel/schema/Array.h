#pragma once
// One array of a controller: a group of physical drives on which the
// controller builds logical drives. Its state is a set of drive maps from the
// controller's configuration; the configuration writes keep them current by
// hand between a write and the next rediscovery.
#include "common/List.h"
#include "common/Pair.h"
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"
#include "devicemodel/schema/BMICForwardDevice.h"
#include "devicemodel/structures/DriveMap.h"

#include <cstdint>
#include <string>

namespace Schema {

// For each logical drive of the array: its operating-system address and its
// logical drive number.
using LogicalDriveAddressList = Common::list<Common::pair<std::string, unsigned short>>;

class Array : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, Array>,
              public BMICForwardDevice,
              public Core::DeviceOperationRegistry<Array> {
public:
    // Spare rebuild mode 0 is dedicated and 1 roaming; other modes are kept
    // but not published.
    Array(std::uint16_t arrayNumber, const LogicalDriveMap& logicalDrives, const PhysicalDriveMap& dataDrives,
          const PhysicalDriveMap& transientDataDrives, const PhysicalDriveMap& spareDrives,
          const PhysicalDriveMap& activeSpares, const PhysicalDriveMap& failedDrives,
          const LogicalDriveAddressList& logicalDriveAddresses, int spareRebuildMode, std::uint8_t accelerationMode);
    Array(const Array& other) = default;

    std::uint16_t GetArrayNumber() const { return arrayNumber_; }
    LogicalDriveMap& GetLogicalDriveMap() { return logicalDrives_; }
    PhysicalDriveMap& GetDataDriveMap() { return dataDrives_; }
    PhysicalDriveMap& GetTransientDataDriveMap() { return transientDataDrives_; }
    PhysicalDriveMap& GetSpareDriveMap() { return spareDrives_; }
    PhysicalDriveMap& GetActiveSpareMap() { return activeSpares_; }
    PhysicalDriveMap& GetFailedDriveMap() { return failedDrives_; }
    const LogicalDriveAddressList& GetLogicalDriveAddresses() const { return logicalDriveAddresses_; }

    // The setters below change what the library keeps of the array until the
    // next reading of it (on an array that so far exists only here, what is
    // to be made): a change of a value is counted (KeptStateChanges.h).
    // Numbers beyond the logical drive map are ignored.
    void AddLogicalDrive(std::uint16_t logicalDrive);
    void RemoveLogicalDrive(std::uint16_t logicalDrive);
    void SetSpareDriveMap(const PhysicalDriveMap& spares);
    int GetSpareRebuildMode() const { return spareRebuildMode_; }
    void SetSpareRebuildMode(int mode);
    std::uint8_t GetAccelerationMode() const { return accelerationMode_; }
    void SetAccelerationMode(std::uint8_t mode);
    // Set by a configuration write that removed the array, until the tree is
    // rediscovered.
    void SetPendingDelete(bool pending);
    bool IsPendingDelete() const { return pendingDelete_; }

    // The same data drives; or the same logical drives and at least one data
    // drive in common. So an array keeps its identity while its drives change
    // one at a time; the array number plays no part.
    bool IsSameDevice(Core::DevicePtr other) override;
    // Takes every member of the twin and ends the pending-delete mark.
    void UpdateFrom(Core::DevicePtr twin) override;
    // Controller prefix, ",A:" and the array number.
    std::string BuildUniqueId() override;
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& operation) override;

private:
    LogicalDriveAddressList logicalDriveAddresses_;
    std::uint16_t arrayNumber_;
    LogicalDriveMap logicalDrives_;
    PhysicalDriveMap dataDrives_;
    PhysicalDriveMap transientDataDrives_;
    PhysicalDriveMap spareDrives_;
    PhysicalDriveMap activeSpares_;
    PhysicalDriveMap failedDrives_;
    int spareRebuildMode_;
    std::uint8_t accelerationMode_;
    bool pendingDelete_ = false;
};

} // namespace Schema
