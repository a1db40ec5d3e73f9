#pragma once
// A device for the health and name tests: any attributes, and a delete
// operation that is offered, withheld for a reason, or withheld without a
// status entry.
#include "devicemodel/core/AttributeSource.h"
#include "devicemodel/schema/LogicalDrive.h"

#include <string>

namespace StartupTest {

class StatusTestDevice : public Schema::LogicalDrive {
public:
    explicit StatusTestDevice(std::uint16_t number = 0) : Schema::LogicalDrive(number, "t") {}

    void Set(const char* name, const std::string& value) { SetAttribute(Core::NamedAttribute(name, value)); }

    void OfferOperation(const std::string& name) { offered_ = name; }
    void WithholdOperation(const std::string& name, const char* reason)
    {
        withheld_ = name;
        status_ = Core::OperationStatusPtr(new Core::AttributeSource);
        if (reason != nullptr)
            status_->SetAttribute(Core::NamedAttribute("ATTR_NAME_UNAVAILABLE_REASON", reason));
    }

    bool HasOperation(const std::string& name) override { return !offered_.empty() && name == offered_; }
    bool HasOperationStatus(const std::string& name) override { return status_ && name == withheld_; }
    Core::OperationStatusPtr GetOperationStatus(const std::string& name) override
    {
        return name == withheld_ ? status_ : Core::OperationStatusPtr();
    }

private:
    std::string offered_;
    std::string withheld_;
    Core::OperationStatusPtr status_;
};

inline Common::shared_ptr<StatusTestDevice> MakeDevice(const char* type)
{
    Common::shared_ptr<StatusTestDevice> device(new StatusTestDevice);
    if (type != nullptr)
        device->Set("ATTR_NAME_TYPE", type);
    return device;
}

// Makes `child` a child of `parent`. A device finds its parent only when the
// parent itself hangs in a tree, so the parent goes below a holder that the
// caller keeps alive.
inline Core::DevicePtr AttachInTree(const Core::DevicePtr& parent, const Core::DevicePtr& child)
{
    Core::DevicePtr holder = MakeDevice(nullptr);
    holder->AddChild(parent);
    parent->AddChild(child);
    return holder;
}

} // namespace StartupTest
