#pragma once
// Looks devices up by what they are: from a start device up through its
// ancestors (direction 1) or down through its subtree, depth first with
// children in order (direction 2); any other direction examines the start
// device alone. A device must meet every criterion.
#include "common/List.h"
#include "common/SharedPtr.h"
#include "devicemodel/core/AttributeValue.h"
#include "devicemodel/core/Device.h"

#include <string>
#include <vector>

namespace Core {

class DeviceFinder {
public:
    enum Direction {
        Self = 0,
        Upward = 1,
        Subtree = 2
    };

    explicit DeviceFinder(const DevicePtr& start) : start_(start) {}
    virtual ~DeviceFinder() = default;

    // The device has the attribute with the same text. One value per name:
    // a second criterion of the same name replaces the first.
    void AddCriterion(const NamedAttribute& criterion);
    // The device offers an operation of that name.
    void AddOperationCriterion(const std::string& operationName);
    // The device has an association of that name.
    void AddAssociationCriterion(const std::string& associationName);

    // Appends every match, in the order found.
    void Find(DeviceList& found, int direction);
    // The first match, or empty. Stale devices are never returned.
    DevicePtr FindFirst(int direction);
    bool Matches(const DevicePtr& device);

    // The walk: stale devices, and everything reached through them, are
    // skipped.
    virtual void Search(const DevicePtr& device, DeviceList& found, int direction);

protected:
    void Continue(const DevicePtr& device, DeviceList& found, int direction);
    // False when a walk down from the device cannot meet the type criterion:
    // the subtree holds no device of that type.
    bool SubtreeMayMatch(const DevicePtr& device, int direction) const;

private:
    DevicePtr FindFirstFrom(const DevicePtr& device, int direction);

    DevicePtr start_;
    AttributeMap criteria_;
    // The criteria's texts, made once rather than on every device; the type
    // is compared by its interned key.
    struct CriterionText {
        std::string name;
        std::string text;
        bool byTypeKey = false;
    };
    std::vector<CriterionText> criterionTexts_;
    DeviceTypeKey wantedType_ = nullptr;
    bool typeWanted_ = false;
    Common::list<std::string> operations_;
    Common::list<std::string> associations_;
};

// Also collects, and walks through, devices that are no longer present.
class DeletedDeviceFinder : public DeviceFinder {
public:
    using DeviceFinder::DeviceFinder;
    void Search(const DevicePtr& device, DeviceList& found, int direction) override;
};

} // namespace Core
