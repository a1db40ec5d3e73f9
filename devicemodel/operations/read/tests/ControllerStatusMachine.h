#pragma once
// The simulated machine of data/status_machine.json made current, with its
// one controller as a device, the controller's own IDENTIFY CONTROLLER
// answer, and the controller commands sent since the log was last cleared.
#include "common/Clock.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/sysmod/CommandCacheControl.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/StorageAdapterIterator.h"
#include "platform/Machine.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace ReadTest {

class ControllerStatusMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        Interface::SysMod::ResetCommandCacheForTests();
        std::string error;
        machine = Sim::SimulatedMachine::OpenFile("data/status_machine.json", "", error);
        ASSERT_TRUE(machine) << error;
        scope = std::make_unique<win::ScopedMachine>(*machine);
        Interface::SysMod::StorageAdapterIterator adapters;
        ASSERT_EQ(adapters.arrayControllers.Size(), 1u);
        device = Core::DevicePtr(new Schema::ArrayController(*adapters.arrayControllers.Begin(), 32, 128, "ctl"));
        root->AddChild(device);
    }

    void TearDown() override
    {
        scope.reset();
        Interface::SysMod::ResetCommandCacheForTests();
    }

    Schema::ArrayController& Controller() { return dynamic_cast<Schema::ArrayController&>(*device); }

    // IDENTIFY CONTROLLER as the controller answers it now.
    Schema::IdentifyControllerBuffer Identify()
    {
        Interface::SysMod::SenseControllerCommand<Interface::SysMod::IdentifyControllerTrait> identify(0);
        EXPECT_TRUE(identify.SendWithRetry(&Controller()));
        machine->Log().Clear();
        return identify.Data();
    }

    Sim::ArrayController& State(Sim::MachineDescription& m) { return *m.adapters.at(0).controller; }

    // "1E/3": opcode and 32-bit target; a request hit by a fault ends in "!".
    std::vector<std::string> Sent() const
    {
        std::vector<std::string> lines;
        for (const Sim::CommandRecord& r : machine->Log().Entries()) {
            if (r.kind != Sim::RequestKind::Bmic)
                continue;
            char line[32] = {};
            std::snprintf(line, sizeof line, "%02X/%u", r.opcode, r.target32);
            lines.push_back(std::string(line) + (r.fault.empty() ? "" : " !"));
        }
        return lines;
    }

    std::string Value(const char* name) { return device->GetValueFor(name); }
    bool Has(const char* name) { return device->HasAttribute(name); }

    Common::FakeClock clock;
    Common::ScopedClock clockScope{clock};
    std::unique_ptr<Sim::SimulatedMachine> machine;
    std::unique_ptr<win::ScopedMachine> scope;
    Core::DevicePtr root = Schema::ModRoot::Create();
    Core::DevicePtr device;
};

} // namespace ReadTest
