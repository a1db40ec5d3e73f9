/*
 * Gives the core's tests devices that can be created, linked into trees and visited by operations
 * without hardware. A device class derives from FakeDevice with itself as the template argument,
 * which ties its visitor type, operation list and identity check to that one class. Make and Set
 * create and alter such devices, while MakeOperation wraps a callable as an operation that takes
 * the plain Device, so one body can serve several device classes.
 */
#pragma once
// Small device classes for the core's tests: each class has its own
// operation list and visitor, a number that is its identity, and an
// identifier made from its parent's.
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationRegistry.h"

#include <string>

namespace CoreTest {

template <class Self>
class FakeVisitor {
public:
    virtual ~FakeVisitor() = default;
    virtual Core::OperationReturn visit(Self& device) = 0;
};

template <class Self>
class FakeDevice : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, Self>,
                   public Core::DeviceOperationRegistry<Self> {
public:
    FakeDevice(const char* type, const char* key, int number) : key_(key), number_(number)
    {
        this->SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", type));
        this->SetAttribute(Core::NamedAttribute("ATTR_NAME_DEVICE_NUMBER", std::to_string(number)));
    }

    int Number() const { return number_; }

    // The cast to Self keeps controller 1 and drive 1 apart although their numbers agree, and an
    // empty pointer gives false. The parent is not compared, so a drive with the same number under
    // another controller counts as the same device.
    bool IsSameDevice(Core::DevicePtr other) override
    {
        auto* same = dynamic_cast<Self*>(other.get());
        return same != nullptr && same->number_ == number_;
    }

    std::string BuildUniqueId() override
    {
        // Top-level devices (below the root) start a new identifier.
        std::string own = key_ + std::to_string(number_);
        Core::DevicePtr parent = this->HasParent() ? this->GetParent() : Core::DevicePtr();
        if (!parent || parent->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_MOD_ROOT"))
            return own;
        // The parent's identifier already holds its own ancestors, so one step is enough: drive 5
        // in array 2 of controller 1 becomes "AC:1,A:2" + "," + "PD:5".
        return parent->GetUniqueId() + "," + own;
    }

    Core::OperationReturn AcceptOperation(Core::VisitorDevice& visitor) override
    {
        return Core::DispatchToVisitor<FakeVisitor<Self>>(visitor, static_cast<Self&>(*this));
    }

private:
    std::string key_;
    int number_;
};

class FakeController : public FakeDevice<FakeController> {
public:
    explicit FakeController(int number) : FakeDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "AC:", number) {}
};

class FakeArray : public FakeDevice<FakeArray> {
public:
    explicit FakeArray(int number) : FakeDevice("ATTR_VALUE_TYPE_ARRAY", "A:", number) {}
};

class FakeDrive : public FakeDevice<FakeDrive> {
public:
    explicit FakeDrive(int number) : FakeDevice("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "PD:", number) {}
};

template <class T>
Core::DevicePtr Make(int number)
{
    return Core::DevicePtr(new T(number));
}

inline void Set(Core::AttributeSubscriber& target, const std::string& name, const Core::AttributeValue& value)
{
    target.SetAttribute(Core::NamedAttribute(name, value));
}

// An operation with a fixed name, kind and flags whose run is a function.
template <class Body>
class LambdaOperation : public Core::DeviceOperation {
public:
    LambdaOperation(std::string name, int kind, int flags, Body body)
        : Core::DeviceOperation(flags), name_(std::move(name)), kind_(kind), body_(body)
    {
    }
    std::string GetOperationName() const override { return name_; }
    int GetOperationKind() const override { return kind_; }
    // The body gets the operation too, so it can read the arguments and context of the run it is
    // serving.
    Core::OperationReturn visit(Core::Device& device) override { return body_(*this, device); }

private:
    std::string name_;
    int kind_;
    Body body_;
};

template <class Body>
Core::DeviceOperationPtr MakeOperation(std::string name, int kind, int flags, Body body)
{
    return Core::DeviceOperationPtr(new LambdaOperation<Body>(std::move(name), kind, flags, body));
}

} // namespace CoreTest
