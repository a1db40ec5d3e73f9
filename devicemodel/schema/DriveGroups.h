#pragma once
// The drive groups of a logical drive of a nested RAID level: mirror groups
// (RAID 1 and RAID 10 style) and parity groups (RAID 50 and 60 style), each a
// child of its logical drive carrying its group number and the numbers of
// its data drives. The two are one design with their own names.
#include "common/List.h"
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"

#include <cstdint>
#include <string>

namespace Schema {

using DriveNumberList = Common::list<unsigned short>;

// Derived supplies kTypeValue, kNumberAttribute and kIdentifierKey.
template <class Derived, class Visitor>
class DriveGroup : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, Derived>,
                   public Core::DeviceOperationRegistry<Derived> {
public:
    // The numbers of the group's data drives, in the order discovery gave them.
    DriveNumberList& GetDriveNumbers() { return driveNumbers_; }
    const DriveNumberList& GetDriveNumbers() const { return driveNumbers_; }

    // A device of the group's type whose group number text equals this one's.
    bool IsSameDevice(Core::DevicePtr other) override;
    // Takes the twin's drive list; the group number stays.
    void UpdateFrom(Core::DevicePtr twin) override;
    // The logical drive's identifier, the key and the group number.
    std::string BuildUniqueId() override;
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& operation) override;

protected:
    DriveGroup(std::uint8_t groupNumber, const DriveNumberList& driveNumbers);
    DriveGroup(const DriveGroup& other) = default;

private:
    DriveNumberList driveNumbers_;
};

class VisitorMirrorGroup;
class VisitorParityGroup;

class MirrorGroup : public DriveGroup<MirrorGroup, VisitorMirrorGroup> {
public:
    static constexpr const char* kTypeValue = "ATTR_VALUE_TYPE_MIRROR_GROUP";
    static constexpr const char* kNumberAttribute = "ATTR_NAME_MIRROR_GROUP_NUMBER";
    static constexpr const char* kIdentifierKey = ",MG:";

    MirrorGroup(std::uint8_t groupNumber, const DriveNumberList& driveNumbers);
    MirrorGroup(const MirrorGroup& other) = default;
};

class ParityGroup : public DriveGroup<ParityGroup, VisitorParityGroup> {
public:
    static constexpr const char* kTypeValue = "ATTR_VALUE_TYPE_PARITY_GROUP";
    static constexpr const char* kNumberAttribute = "ATTR_NAME_PARITY_GROUP_NUMBER";
    static constexpr const char* kIdentifierKey = ",PG:";

    ParityGroup(std::uint8_t groupNumber, const DriveNumberList& driveNumbers);
    ParityGroup(const ParityGroup& other) = default;
};

} // namespace Schema
