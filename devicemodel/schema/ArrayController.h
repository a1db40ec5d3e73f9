#pragma once
// An array controller found on the machine: a top-level device with its own
// channel for controller commands and a SCSI transport. Ports, arrays,
// drives, enclosures, external controllers and volumes hang below it.
#include "common/CopyPtr.h"
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"
#include "devicemodel/schema/DeviceTransports.h"
#include "devicemodel/sysmod/ControllerCommandTraits.h"

#include <cstdint>
#include <string>

namespace Schema {

using IdentifyControllerBuffer = Common::copy_ptr<Interface::SysMod::IdentifyControllerTrait::Structure>;

class ArrayController
    : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, ArrayController>,
      public BmicTransport,
      public ScsiTransport,
      public Core::DeviceOperationRegistry<ArrayController> {
public:
    // The key text names the controller: its identifier is "AC:" and the key,
    // and two objects with the same key are the same controller. The limits
    // size the controller's drive maps.
    ArrayController(const std::string& address, std::uint16_t maxLogicalDevices,
                    std::uint16_t maxPhysicalDevices, const std::string& key);
    ArrayController(const ArrayController& other) = default;

    // Takes the capability flags from the controller's IDENTIFY CONTROLLER data.
    void UpdateFromIdentify(const IdentifyControllerBuffer& identify);

    const std::string& GetKey() const { return key_; }
    bool IsRaid5Allowed() const { return raid5Allowed_; }
    bool IsKtwRaidSupported() const { return ktwRaidSupported_; }
    bool IsExtendedDriveMapSupported() const { return extendedDriveMapSupported_; }
    // Logical-drive sizes are not capped by the controller's size limits.
    bool GetMoreControllerFlagsBit7() const { return largeVolumes_; }
    // Newer controller-information layout.
    bool GetMoreControllerFlagsBit5() const { return moreControllerFlagsBit5_; }
    bool IsMirrorPairInfoSupported() const { return mirrorPairInfoSupported_; }

    void SetExpansionMemoryFlag(bool present) { expansionMemoryPresent_ = present; }
    bool HasExpansionMemory() const { return expansionMemoryPresent_; }
    void SetExpansionMemorySize(std::uint32_t size) { expansionMemorySize_ = size; }
    std::uint32_t GetExpansionMemorySize() const { return expansionMemorySize_; }
    bool HasExpansionMemorySize() const { return expansionMemorySize_ != 0; }

    // "ATTR_NAME_STATUS" = "ATTR_VALUE_STATUS_NOT_OK", then the controller state.
    void PublishNotOkState(const std::string& state);

    bool IsSameDevice(Core::DevicePtr other) override;
    // Drops every attribute (the new discovery republishes what still holds)
    // and takes the twin's flags; key and transports stay.
    void UpdateFrom(Core::DevicePtr twin) override;
    std::string BuildUniqueId() override;
    // Arrays stay behind every other child, each group in its order of addition.
    bool AddChildEntry(Core::DevicePtr child) override;
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& operation) override;

    // Gives every RAID 0 logical drive the spare drives of its array in its
    // configuration, or none with `clear` (the arrays keep theirs): a sense
    // and a write per drive. Failed drives and drives of other levels are
    // left alone. Commands run only while `result` is a success, so the
    // first failure is kept and later drives are left as they were.
    void UpdateRaid0SpareMaps(Core::OperationReturn& result, bool clear);

private:
    std::string key_;
    bool raid5Allowed_ = true;
    bool ktwRaidSupported_ = false;
    bool extendedDriveMapSupported_ = false;
    bool largeVolumes_ = false;
    bool moreControllerFlagsBit5_ = false;
    bool mirrorPairInfoSupported_ = false;
    std::uint32_t expansionMemorySize_ = 0;
    bool expansionMemoryPresent_ = false;
};

} // namespace Schema
