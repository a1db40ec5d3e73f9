#pragma once
// Hand-made device trees for the facade's tests: devices of any type and
// attributes, children, named associations, and operations whose parameter
// descriptions are written as indented text (see ParseCapability).
#include "app/cli/show/CLIPrinter.h"
#include "app/cli/show/CommandFlags.h"
#include "app/webui/tests/ScriptedOperation.h"
#include "app/webui/tests/TestDevices.h"
#include "common/OutputStreamToBuffer.h"
#include "devicemodel/core/DeviceAssociation.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace FacadeTest {

using WebUiTest::ParseCapability;

// An operation that only describes its parameters.
class DescribedOperation : public Core::DeviceOperation {
public:
    DescribedOperation(std::string name, std::string capability)
        : Core::DeviceOperation(0), name_(std::move(name)), capability_(std::move(capability))
    {}
    std::string GetOperationName() const override { return name_; }
    int GetOperationKind() const override { return KindWrite; }
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device>) override
    {
        return ParseCapability(capability_);
    }

private:
    std::string name_;
    std::string capability_;
};

// A device with only the attributes a test gives it; its unique identifier
// is the one set before it joins a tree, else one made up.
class TreeDevice : public Core::DeviceComposite {
public:
    void Set(const char* name, const std::string& value) { SetAttribute(Core::NamedAttribute(name, value)); }

    void Offer(const std::string& name, const std::string& capability)
    {
        operations_[name] = Core::DeviceOperationPtr(new DescribedOperation(name, capability));
    }
    // Not offered, with a status entry (and its reason when not null).
    void Withhold(const std::string& name, const char* reason)
    {
        Core::OperationStatusPtr status(new Core::AttributeSource);
        if (reason != nullptr)
            status->SetAttribute(Core::NamedAttribute("ATTR_NAME_UNAVAILABLE_REASON", reason));
        withheld_[name] = status;
    }

    bool HasOperation(const std::string& name) override { return operations_.count(name) != 0; }
    Core::DeviceOperationPtr GetOperation(const std::string& name) override
    {
        const auto found = operations_.find(name);
        return found != operations_.end() ? found->second : Core::DeviceOperationPtr();
    }
    bool HasOperationStatus(const std::string& name) override { return withheld_.count(name) != 0; }
    Core::OperationStatusPtr GetOperationStatus(const std::string& name) override
    {
        const auto found = withheld_.find(name);
        return found != withheld_.end() ? found->second : Core::OperationStatusPtr();
    }

    bool IsSameDevice(Core::DevicePtr other) override { return other.get() == this; }
    std::string BuildUniqueId() override
    {
        if (HasAttribute("ATTR_NAME_UNIQUE_ID"))
            return GetValueFor("ATTR_NAME_UNIQUE_ID");
        static int made = 0;
        return "DEVICE" + std::to_string(++made);
    }
    Core::DevicePtr Clone() const override { return Core::DevicePtr(new TreeDevice(*this)); }
    // Records the run; the operations here only describe themselves.
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& visitor) override
    {
        if (auto* operation = dynamic_cast<Core::DeviceOperation*>(&visitor))
            performed.push_back(operation->GetOperationName());
        return Core::OperationReturn("ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE");
    }

    std::vector<std::string> performed;

private:
    std::map<std::string, Core::DeviceOperationPtr> operations_;
    std::map<std::string, Core::OperationStatusPtr> withheld_;
};

using Node = Common::shared_ptr<TreeDevice>;
using Attributes = std::initializer_list<std::pair<const char*, std::string>>;

inline Node Make(const char* type, Attributes attributes = {})
{
    Node device(new TreeDevice);
    if (type != nullptr)
        device->Set("ATTR_NAME_TYPE", type);
    for (const auto& [name, value] : attributes)
        device->Set(name, value);
    return device;
}

using WebUiTest::Associate;

// A printer that writes into a buffer the test reads back.
struct CapturedPrinter {
    std::unique_ptr<Common::OutputStreamToBuffer> sink = std::make_unique<Common::OutputStreamToBuffer>();
    VWDCML_PRIVATE::CLIPrinter printer{sink.get()};

    std::string Text()
    {
        sink->Collect();
        return sink->GetText();
    }
};

// A tree whose devices find their parents up to `top_` (the top itself
// stands below a holder, as a tree's root does); command flags are clean
// around each test.
class TreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        VWDCML_PRIVATE::ResetCommandFlags();
        holder_ = Make(nullptr);
        top_ = Make("ATTR_VALUE_TYPE_MOD_ROOT", {{"ATTR_NAME_UNIQUE_ID", "TOP"}});
        holder_->AddChild(top_);
    }
    void TearDown() override { VWDCML_PRIVATE::ResetCommandFlags(); }

    static Node Add(const Node& parent, const char* type, Attributes attributes = {})
    {
        Node device = Make(type, attributes);
        parent->AddChild(device);
        return device;
    }
    // An array controller named by `id`.
    Node AddController(const char* id)
    {
        return Add(top_, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                   {{"ATTR_NAME_UNIQUE_ID", id}, {"ATTR_NAME_CONTROLLER_NAME", id}});
    }

    Node holder_;
    Node top_;
};

} // namespace FacadeTest
