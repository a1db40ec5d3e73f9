#pragma once
// The create and delete operations run inside a command turn, as their
// commands will run them: the target line resolved (and its controllers
// locked), the operation built with the texts the command hands over, and
// every question answered through the bridge.
#include "app/cli/config/CCreateOp.h"
#include "app/cli/config/CDeleteOp.h"
#include "app/cli/engine/CTarget.h"
#include "app/cli/engine/CliExecutor.h"
#include "app/cli/grammar/CommandGrammar.h"
#include "app/cli/targets/TargetWords.h"
#include "app/cli/tests/ExecutorFixture.h"
#include "devicemodel/operations/tests/TreeDumpProcess.h"

#include <functional>
#include <string>

namespace CliTest {

class ConfigCommandFixture : public ExecutorFixture {
protected:
    // The machine (relative to the source tree) with its state kept in a
    // fresh folder, so that a new process sees what a command changed.
    void StartOn(const std::string& machine)
    {
        machine_ = WebUiTest::SourcePath(machine);
        state_ = SimTest::FreshStateDirectory();
        StartExecutor(machine_, state_);
        VWDCML_PRIVATE::SetCommandTurnHookForTests(
            [this](const std::string& line, const VWDCML_PRIVATE::CLIPrinter& printer) {
                if (line != "testrun")
                    return false;
                command_(printer);
                return true;
            });
    }

    // One turn that runs `command` on the first device of the target line.
    using Command = std::function<void(const VWDCML_PRIVATE::CLIPrinter&, const VWDCML_PRIVATE::TargetDevice&)>;
    Turn RunOn(const std::string& targetLine, const std::string& commandWord, Command command)
    {
        command_ = [=](const VWDCML_PRIVATE::CLIPrinter& printer) {
            VWDCML_PRIVATE::CTarget target(printer);
            if (!target.ParseCommandLine(VWDCML_PRIVATE::ExpandShorthand(targetLine) + " " + commandWord,
                                         VWDCML_PRIVATE::TargetDeviceList(), false, true, commandWord))
                return;
            VWDCML_PRIVATE::TargetDeviceList devices;
            target.AppendDevices(devices);
            if (!devices.IsEmpty())
                command(printer, devices.begin()->second);
        };
        return Begin("testrun");
    }

    // One turn that runs `command` with the turn's printer.
    Turn RunCommand(std::function<void(const VWDCML_PRIVATE::CLIPrinter&)> command)
    {
        command_ = std::move(command);
        return Begin("testrun");
    }

    // The delete operation on a device as it stands, without resolving (and
    // so re-reading) a target first.
    Turn DeleteDevice(const Core::DevicePtr& device, bool forced)
    {
        command_ = [=](const VWDCML_PRIVATE::CLIPrinter& printer) {
            VWDCML_PRIVATE::CDeleteOp remove(printer);
            remove.forced = forced;
            remove.RunOn(device);
        };
        return Begin("testrun");
    }

    Turn Create(const std::string& targetLine, const VWDCML_PRIVATE::CreateParameterTexts& texts, bool forced = false)
    {
        return RunOn(targetLine, "create", [=](const VWDCML_PRIVATE::CLIPrinter& printer, const auto& device) {
            VWDCML_PRIVATE::CCreateOp create(texts, printer);
            create.SetForced(forced);
            create.RunOnTarget(device);
        });
    }

    Turn Delete(const std::string& targetLine, bool forced = false)
    {
        return RunOn(targetLine, "delete", [=](const VWDCML_PRIVATE::CLIPrinter& printer, const auto& device) {
            VWDCML_PRIVATE::CDeleteOp remove(printer);
            remove.forced = forced;
            remove.RunOnTarget(device);
        });
    }

    // Devices of a type below the controller in `slot`, with one attribute
    // equal to a value when `name` is given.
    Core::DeviceList Below(const std::string& slot, const std::string& type, const std::string& name = "",
                           const std::string& value = "")
    {
        const Core::DeviceList controllers = VWDCML_PRIVATE::FindDevicesOfType(
            VWDCML_PRIVATE::GetTreeRoot(), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", {{"ATTR_NAME_SLOT", slot}});
        if (controllers.IsEmpty())
            return Core::DeviceList();
        if (name.empty())
            return VWDCML_PRIVATE::FindDevicesOfType(*controllers.begin(), type, {});
        return VWDCML_PRIVATE::FindDevicesOfType(*controllers.begin(), type, {{name, value}});
    }

    // The devices of a type below the controller in `slot` once the
    // controller is read again: a deleted array or drive leaves the tree
    // only then.
    std::size_t CountAfterRereading(const std::string& slot, const std::string& type)
    {
        Core::Device::ReenumeratePredicate predicate;
        for (const Core::DevicePtr& controller : Below(slot, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
            controller->Reenumerate(predicate);
        return Below(slot, type).Size();
    }

    // What a new process on the same machine and state sees.
    std::string TreeDump() { return Operations::Test::TreeDumpOf(machine_, state_); }

    // How often the text stands in a new process's dump of the controller in
    // `slot` (-1 when the dump has no such controller).
    int CountInDump(const std::string& slot, const std::string& text)
    {
        const std::string part = Operations::Test::ControllerInDump(TreeDump(), slot);
        if (part.empty())
            return -1;
        int count = 0;
        for (std::size_t at = part.find(text); at != std::string::npos; at = part.find(text, at + 1))
            ++count;
        return count;
    }

    std::string machine_;
    std::string state_;

private:
    std::function<void(const VWDCML_PRIVATE::CLIPrinter&)> command_;
};

} // namespace CliTest
