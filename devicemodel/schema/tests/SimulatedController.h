/*
 * Test fixture that runs device code against a simulated machine instead of the real platform.
 * SetUp loads the machine, makes it current and looks up its one array controller, whose address
 * the other helpers then use. Tests create a controller device, exercise it, and check the outcome
 * either through Refresh and State or through the command lines from Sent. TearDown undoes the
 * setup in reverse.
 */
#pragma once
// The simulated machine of data/schema_machine.json made current, with the
// addresses its first controller reports for itself, its drives and its
// logical drives, and the command log turned into short lines.
#include "common/Clock.h"
#include "devicemodel/schema/tests/SchemaTree.h"
#include "devicemodel/sysmod/AttachedDeviceMap.h"
#include "devicemodel/sysmod/CommandCacheControl.h"
#include "devicemodel/sysmod/LogicalDeviceMap.h"
#include "devicemodel/sysmod/StorageAdapterIterator.h"
#include "platform/Machine.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace SchemaTest {

class SimulatedController : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset before the machine is opened and again in TearDown, so that cached command results
        // do not carry over from one test to another.
        Interface::SysMod::ResetCommandCacheForTests();
        std::string error;
        machine = Sim::SimulatedMachine::OpenFile("data/schema_machine.json", "", error);
        ASSERT_TRUE(machine) << error;
        scope = std::make_unique<win::ScopedMachine>(*machine);
        Interface::SysMod::StorageAdapterIterator adapters;
        // The next line dereferences Begin, so an empty list has to stop the setup here.
        ASSERT_EQ(adapters.arrayControllers.Size(), 1u);
        controllerAddress = *adapters.arrayControllers.Begin();
    }

    void TearDown() override
    {
        // The scope refers to the machine, so it goes first, while the machine still exists.
        scope.reset();
        Interface::SysMod::ResetCommandCacheForTests();
    }

    // Reads the copy that Refresh took last. Call Refresh before the first use, and again after
    // commands whose effect is to be seen.
    const Sim::ArrayController& State() const { return *state.adapters.at(0).controller; }
    Sim::MachineDescription Refresh() { return state = machine->Snapshot(); }

    std::string DriveAddress(std::uint16_t number)
    {
        return Interface::SysMod::AttachedDeviceMap(controllerAddress).GetAddressByNumber(number);
    }

    std::string LogicalDriveAddress(std::uint16_t number)
    {
        // The map is a named local because the iterator found points into it and is still used on
        // the next line. An unknown number gives an empty text.
        Interface::SysMod::LogicalDeviceMap map(controllerAddress);
        auto found = map.Find(number);
        return found != map.End() ? found->second : std::string();
    }

    // Each call hangs one more controller below root, so a test that calls it twice has two
    // devices for the same address.
    Core::DevicePtr MakeController()
    {
        Core::DevicePtr controller = Make<Schema::ArrayController>(controllerAddress, 32, 128, "ctl");
        root->AddChild(controller);
        return controller;
    }

    // The controller commands, logical-drive block transfers and rescans
    // since the log was last cleared; a request hit by a fault ends in "!".
    std::vector<std::string> Sent() const
    {
        std::vector<std::string> lines;
        for (const Sim::CommandRecord& r : machine->Log().Entries()) {
            char line[64] = {};
            // Tested ahead of the general controller case, because this opcode packs operation and
            // logical drive into the 32-bit target instead of using target16.
            if (r.kind == Sim::RequestKind::Bmic && r.opcode == 0xC0)
                std::snprintf(line, sizeof line, "C0 op %u LD %u", r.target32 >> 16, r.target32 & 0xFFFF);
            else if (r.kind == Sim::RequestKind::Bmic && (r.opcode == 0x63 || r.opcode == 0x64))
                std::snprintf(line, sizeof line, "%02X", r.opcode);
            else if (r.kind == Sim::RequestKind::Bmic)
                std::snprintf(line, sizeof line, "%02X LD %u", r.opcode, r.target16);
            else if (r.kind == Sim::RequestKind::Scsi && (r.opcode == 0x88 || r.opcode == 0x8A) && r.cdb.size() == 16)
                std::snprintf(line, sizeof line, "%s LD %u block %llu", r.opcode == 0x88 ? "read" : "write",
                              r.lunAddress[0] | (r.lunAddress[1] << 8), BlockAddress(r.cdb));
            else if (r.kind == Sim::RequestKind::Rescan)
                std::snprintf(line, sizeof line, "rescan");
            else
                std::snprintf(line, sizeof line, "other %02X", r.opcode);
            lines.push_back(std::string(line) + (r.fault.empty() ? "" : " !"));
        }
        return lines;
    }

    // Joins bytes 2 to 9 of a 16-byte command, highest byte first: a final pair of 01 02 after
    // zeros gives 258. The caller checks the length beforehand, as at least 10 bytes are needed.
    static unsigned long long BlockAddress(const std::vector<std::uint8_t>& cdb)
    {
        unsigned long long lba = 0;
        for (std::size_t i = 2; i < 10; ++i)
            lba = (lba << 8) | cdb[i];
        return lba;
    }

    Common::FakeClock clock;
    // Declared after clock, which it refers to, so it is built later and destroyed earlier.
    Common::ScopedClock clockScope{clock};
    std::unique_ptr<Sim::SimulatedMachine> machine;
    std::unique_ptr<win::ScopedMachine> scope;
    Sim::MachineDescription state;
    std::string controllerAddress;
    Core::DevicePtr root = Schema::ModRoot::Create();
};

} // namespace SchemaTest
