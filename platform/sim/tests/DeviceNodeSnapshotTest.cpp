// The simulated machine hands every configuration-manager and SetupAPI call
// one indexed snapshot of its device nodes, made anew only when they change.
#include "platform/DeviceNodeSnapshot.h"
#include "platform/sim/SimulatedMachine.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceNodeSnapshot, SharedUntilTheMachineChangesAndIndexedLikeTheList)
{
    SimTest::MachineScope sim{SimTest::DescriptionFile{Sim::DefaultMachinePath()}};
    ASSERT_TRUE(sim.Opened());
    const auto first = sim.machine().GetDeviceNodeSnapshot();
    EXPECT_EQ(sim.machine().GetDeviceNodeSnapshot().get(), first.get());

    // Every node is found by its number and its identifier, and the children
    // of each node, walked by first child and next sibling, are those the
    // list names, in its order.
    const auto& nodes = first->Nodes();
    ASSERT_FALSE(nodes.empty());
    for (const win::DeviceNode& node : nodes) {
        EXPECT_EQ(first->Find(node.devInst), &node);
        EXPECT_FALSE(first->WithInstanceId(node.instanceId).empty());
        std::vector<win::DEVINST> listed;
        for (const win::DeviceNode& other : nodes)
            if (other.parent == node.devInst)
                listed.push_back(other.devInst);
        std::vector<win::DEVINST> walked;
        for (const win::DeviceNode* child = first->FirstChild(node.devInst); child != nullptr;
             child = first->NextSibling(child->devInst))
            walked.push_back(child->devInst);
        EXPECT_EQ(walked, listed) << node.instanceId;
    }
    EXPECT_EQ(first->Find(0xFFFFFFF0u), nullptr);

    sim.machine().Change([](Sim::MachineDescription& machine) { machine.adapters.pop_back(); });
    const auto changed = sim.machine().GetDeviceNodeSnapshot();
    EXPECT_NE(changed.get(), first.get());
    EXPECT_LT(changed->Nodes().size(), nodes.size());
}

TEST(DeviceNodeSnapshot, TheRegistryReadAfterAChangeShowsIt)
{
    SimTest::MachineScope sim{SimTest::DescriptionFile{Sim::DefaultMachinePath()}};
    ASSERT_TRUE(sim.Opened());
    const std::string key = "SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e97b-e325-11ce-bfc1-08002be10318}\\0000";
    const auto before = sim.machine().GetRegistryKey(win::HKEY_LOCAL_MACHINE, key);
    ASSERT_TRUE(before.has_value());
    ASSERT_TRUE(before->values.count("DriverVersion"));

    sim.machine().Change([](Sim::MachineDescription& machine) { machine.adapters.front().driverVersion = "9.9.9.9"; });
    const auto after = sim.machine().GetRegistryKey(win::HKEY_LOCAL_MACHINE, key);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->values.at("DriverVersion").strings, std::vector<std::string>{"9.9.9.9"});
}

} // namespace
