#pragma once
// Hand-made trees for the show printers: devices whose operations answer
// as a test scripts them (and can publish attributes on the device, as a
// read does), that count their reenumerations, and a fixture that runs one
// show object over them and hands back what it printed.
#include "app/cli/show/CLIStringMapper.h"
#include "app/cli/show/CShowOp.h"
#include "app/cli/tests/FacadeTestTree.h"
#include "devicemodel/core/OperationReturn.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace ShowTest {

using FacadeTest::Attributes;
using FacadeTest::Node;

class ScriptedDevice : public FacadeTest::TreeDevice {
public:
    using Answer = std::function<Core::OperationReturn(ScriptedDevice&)>;

    // Offers the operation; running it records the name and gives the answer.
    void Script(const std::string& operation, Answer answer)
    {
        Offer(operation, "");
        answers_[operation] = std::move(answer);
    }

    Core::OperationReturn AcceptOperation(Core::VisitorDevice& visitor) override
    {
        FacadeTest::TreeDevice::AcceptOperation(visitor);
        const auto found = answers_.find(performed.back());
        return found != answers_.end() ? found->second(*this) : Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    }

    ReenumerateResults Reenumerate(ReenumeratePredicate&) override
    {
        ++reenumerations;
        return {};
    }

    int reenumerations = 0;

private:
    std::map<std::string, Answer> answers_;
};

using Scripted = Common::shared_ptr<ScriptedDevice>;

// A success that carries the given attributes.
inline Core::OperationReturn Succeeded(Attributes attributes = {})
{
    Core::OperationReturn result;
    for (const auto& [name, value] : attributes)
        result.SetAttribute(Core::NamedAttribute(name, value));
    return result;
}

inline Core::OperationReturn Failed()
{
    return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
}

// The options of one show object, by the constructor's names.
struct PrinterOptions {
    bool detail = true;
    bool config = false;
    bool logicalDriveGapPrinted = false;
    bool physicalView = false;
    bool configNotes = false;
};

class ShowPrinterTest : public FacadeTest::TreeTest {
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        VWDCML_PRIVATE::GlobalCLIStringMapper();
    }

    // An array controller whose heading reads "<model> in Slot <slot>".
    Node AddSlotController(const char* id, const char* slot, const char* model)
    {
        const Node controller = AddController(id);
        controller->Set("ATTR_NAME_SLOT", slot);
        controller->Set("ATTR_NAME_MARKETING_NAME", model);
        return controller;
    }

    static Scripted AddScripted(const Node& parent, const char* type, Attributes attributes = {})
    {
        Scripted device(new ScriptedDevice);
        device->Set("ATTR_NAME_TYPE", type);
        for (const auto& [name, value] : attributes)
            device->Set(name, value);
        parent->AddChild(device);
        return device;
    }

    VWDCML_PRIVATE::CShowOp MakeShow(const PrinterOptions& options)
    {
        return VWDCML_PRIVATE::CShowOp(options.detail, captured_.printer, options.config,
                                       options.logicalDriveGapPrinted, options.physicalView, false, false,
                                       options.configNotes);
    }

    // What one show object prints for the devices, in order.
    std::string Show(std::initializer_list<Core::DevicePtr> devices, const PrinterOptions& options = {})
    {
        VWDCML_PRIVATE::CShowOp show = MakeShow(options);
        return Run(show, devices);
    }
    std::string Run(VWDCML_PRIVATE::CShowOp& show, std::initializer_list<Core::DevicePtr> devices)
    {
        Common::shared_ptr<Core::DeviceOperation> none;
        for (const Core::DevicePtr& device : devices)
            show.Perform(device, none);
        std::string text = captured_.Text();
        captured_.sink->ClearChunks();
        return text;
    }

    FacadeTest::CapturedPrinter captured_;
};

} // namespace ShowTest
