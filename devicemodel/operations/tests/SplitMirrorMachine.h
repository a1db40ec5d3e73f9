#pragma once
// The split-mirror test machine, kept in a state folder so that a restart
// (or another process) sees what the controllers were told.
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/tests/CreationMachine.h"
#include "devicemodel/operations/tests/CreationTestSupport.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace Operations::Test {

class SplitMirrorMachine : public CreationMachine {
protected:
    static std::string MachinePath() { return "data/split_mirror_machine.json"; }

    void SetUp() override
    {
        CreationMachine::SetUp();
        Restart();
    }

    void TearDown() override
    {
        Schema::ResetCapabilityMaskSwitchesForTests();
        CreationMachine::TearDown();
    }

    // A new machine on the same state, discovered afresh.
    void Restart()
    {
        Discover(MachinePath(), "1", state_);
        sim_->machine().Log().Clear();
    }

    Core::DevicePtr ArrayWith(const std::string& slot, unsigned logicalDrive)
    {
        Core::DevicePtr volume = LogicalDrive(slot, static_cast<int>(logicalDrive));
        return volume ? volume->GetParent() : Core::DevicePtr();
    }

    // A value of a logical drive or of the array that holds it; a missing
    // device fails the test that asks instead of stopping the binary.
    std::string VolumeValue(const std::string& slot, unsigned logicalDrive, const char* name)
    {
        const Core::DevicePtr volume = LogicalDrive(slot, static_cast<int>(logicalDrive));
        return volume ? volume->GetValueFor(name) : "no logical drive " + std::to_string(logicalDrive);
    }
    std::string ArrayValue(const std::string& slot, unsigned logicalDrive, const char* name)
    {
        const Core::DevicePtr array = ArrayWith(slot, logicalDrive);
        return array ? array->GetValueFor(name) : "no array of logical drive " + std::to_string(logicalDrive);
    }

    std::size_t ArrayCount(const std::string& slot) { return FindArrays(Controller(slot)).Size(); }

    // The configuration commands of an adapter with the logical drive each
    // names ("5e:1").
    std::vector<std::string> ConfigurationCommands(const std::string& adapter)
    {
        std::vector<std::string> commands;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Entries()) {
            if (record.adapter != adapter || record.kind != Sim::RequestKind::Bmic ||
                (record.opcode != 0x50 && record.opcode != 0x51 && record.opcode != 0x54 && record.opcode != 0x5E))
                continue;
            char text[16];
            std::snprintf(text, sizeof text, "%02x:%u", record.opcode, unsigned(record.target16));
            commands.push_back(text);
        }
        return commands;
    }

    // Runs the operation on the device with one "ATTR_NAME_UNIQUE_ID" per
    // drive number and the named choices.
    Core::OperationReturn Run(const Core::DevicePtr& device, Core::DeviceOperation* raw, const std::vector<unsigned>& drives,
                              const std::vector<std::pair<const char*, std::string>>& choices = {})
    {
        Core::DeviceOperationPtr operation(raw);
        if (!device) {
            ADD_FAILURE() << "no device to run the operation on";
            return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        }
        const Core::DevicePtr controller = Core::FindOwningController(device);
        for (unsigned number : drives) {
            Core::DevicePtr drive = Drive(controller, number);
            operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID",
                                   drive ? drive->GetValueFor("ATTR_NAME_UNIQUE_ID") : std::string("none"));
        }
        for (const auto& [name, value] : choices)
            operation->AddArgument(Core::DeviceOperation::ActionSet, name, value);
        sim_->machine().Log().Clear();
        return device->PerformOperation(operation);
    }

    static std::string Reason(const Core::FilterReturn& answer)
    {
        return answer.IsAvailable() ? std::string("-") : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
    }

    // Each class below the root as "name: value*, value" (* marks a
    // default), with the device values as drive numbers where they are.
    std::vector<std::string> Classes(const Common::shared_ptr<Core::Capability>& root, const std::string& slot)
    {
        std::vector<std::string> classes;
        for (auto c = root->SubCapabilitiesBegin(); c != root->SubCapabilitiesEnd(); ++c) {
            const std::string name = (*c)->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME");
            std::string text = name + ":";
            for (auto i = (*c)->SubCapabilitiesBegin(); i != (*c)->SubCapabilitiesEnd(); ++i) {
                std::string value = (*i)->GetValueFor(name);
                Core::DevicePtr drive = Find(Controller(slot), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_UNIQUE_ID", value);
                if (drive)
                    value = drive->GetValueFor("ATTR_NAME_DEVICE_NUMBER");
                text += " " + value +
                        ((*i)->HasAttributeWithValue("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE") ? "*" : "");
            }
            classes.push_back(text);
        }
        return classes;
    }

    std::string state_ = SimTest::FreshStateDirectory();
};

} // namespace Operations::Test
