/*
 * Gives the read tests a fixture that starts from reset process-wide state and drives discovery
 * and reads on a simulated machine. The order of calls matters: extra registrations first, then
 * UseMachine, then BuildTree, because the reenumeration uses the registered creators and talks to
 * the opened machine. After that a test may arm faults through sim_, repeat the read with RunRead
 * and look at the logged commands with Opcodes. UseMachine fills sim_, and RunRead and Opcodes
 * dereference it, so neither may be called earlier.
 */
#pragma once
// The root's discoveries and the controller information read registered, on
// a simulated machine; the tree is built by reenumerating the root.
#include "devicemodel/core/DeviceFactory.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/ReenumerateContext.h"
#include "devicemodel/core/RegistrationTables.h"
#include "devicemodel/operations/RegistrationRow.h"
#include "devicemodel/operations/discovery/ControllerDiscoveryMask.h"
#include "devicemodel/operations/discovery/ControllerIdentityTables.h"
#include "devicemodel/operations/discovery/DiscoverArrayController.h"
#include "devicemodel/operations/discovery/DiscoveryOperations.h"
#include "devicemodel/operations/read/ReadArrayControllerInfo.h"
#include "devicemodel/operations/read/ReadLogicalDriveInfo.h"
#include "devicemodel/operations/read/ReadPhysicalDriveInfo.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/BusRescanSwitch.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/sysmod/CommandCacheControl.h"
#include "devicemodel/sysmod/StorageAdapterIterator.h"
#include "platform/sim/SimulatedMachine.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ReadTest {

class SimulatedRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset has to come before the registrations, since it also clears the registration
        // tables.
        Reset();
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_MOD_ROOT", Schema::ModRoot::GetOperationList());
        // The operation list of a device type is registered before the creators for that type,
        // here and in the helpers below.
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_MOD_ROOT",
                                       Operations::NewCreator<Operations::DiscoverArrayController>(), true);
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", Schema::ArrayController::GetOperationList());
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                                       Operations::NewCreator<Operations::ReadArrayControllerInfo>(), true);
    }

    // Arrays and their logical drives in the tree, each logical drive read.
    static void RegisterArraysAndLogicalDrives()
    {
        using namespace Operations;
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_ARRAY", Schema::Array::GetOperationList());
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_LOGICAL_DRIVE", Schema::LogicalDrive::GetOperationList());
        // This joins the controller read that SetUp registered for the same type. Discovery then
        // goes down in steps: the controller finds its arrays, and an array finds its logical
        // drives.
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverArray>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY", NewCreator<DiscoverLogicalDrive>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<ReadLogicalDriveInfo>(), true);
    }

    // The physical drives too, each read.
    static void RegisterPhysicalDrives()
    {
        using namespace Operations;
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", Schema::PhysicalDrive::GetOperationList());
        // Builds on the controller type from SetUp alone, so this helper does not depend on the
        // one for arrays and logical drives.
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverPhysicalDrive>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<ReadPhysicalDriveInfo>(), true);
    }

    void TearDown() override
    {
        // The device root is reset while the simulated machine is still open; the machine goes
        // last.
        Reset();
        sim_.reset();
    }

    // Called before and after each test, so that a test neither inherits process-wide state nor
    // leaves any behind. A new global that discovery or the read depends on needs its reset here
    // too.
    static void Reset()
    {
        Core::DeviceFactory::ResetRootForTests();
        Schema::ModRoot::ResetInstanceCounterForTests();
        Core::ResetRegistrationTablesForTests();
        Interface::SysMod::ResetCommandCacheForTests();
        Interface::SysMod::ResetControllerAdmissionForTests();
        Operations::ControllerBoardIdTable::ResetForTests();
        Operations::ResetControllerDiscoveryMaskForTests();
        Schema::ResetCapabilityMaskSwitchesForTests();
        // Both rescan switches go back to on, so a test that turns one off does not change the
        // next.
        Schema::SetBusRescanEnabled(true);
        Schema::SetDiscoveryBusRescanEnabled(true);
    }

    void UseMachine(const std::string& path)
    {
        sim_ = std::make_unique<SimTest::MachineScope>(SimTest::DescriptionFile{path});
        // ASSERT_TRUE needs a function that returns void. A failure leaves this function, while
        // the calling test goes on to its next line.
        ASSERT_TRUE(sim_->Opened());
    }

    static std::string LargeMachinePath()
    {
        // With VW_SOURCE_DIR set to /src the path is /src/platform/sim/machines/large.json.
        // Without it the path starts four levels above the working directory, so the test then
        // depends on where it is run.
        const char* source = std::getenv("VW_SOURCE_DIR");
        return std::string(source != nullptr ? source : "../../../..") + "/platform/sim/machines/large.json";
    }

    Core::DevicePtr BuildTree()
    {
        Core::DevicePtr root = Core::DeviceFactory().GetRootDevice();
        Core::Device::ReenumeratePredicate everything;
        // Discovery and the registered reads run within this call. Their commands stay in the log
        // until RunRead clears it.
        root->Reenumerate(everything);
        return root;
    }

    // The controller in that slot; empty when there is none.
    static Core::DevicePtr ControllerInSlot(const Core::DevicePtr& root, const std::string& slot)
    {
        // Looks at the direct children of the root only and returns the first match. Slots are
        // compared as text, so "1" does not match "01".
        for (auto it = root->ChildrenBegin(); it != root->ChildrenEnd(); ++it)
            if ((*it)->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") &&
                (*it)->GetValueFor("ATTR_NAME_SLOT") == slot)
                return *it;
        return Core::DevicePtr();
    }

    // Runs the read once more on its own (top-down) with a fresh command log.
    Core::OperationReturn RunRead(const Core::DevicePtr& controller, int phase = 1)
    {
        sim_->machine().Log().Clear();
        // The operation is made by hand instead of through the registered creator, so that one
        // read runs without discovery and with the phase the caller chose.
        Common::shared_ptr<Core::DeviceOperation> read(new Operations::ReadArrayControllerInfo);
        read->SetReenumerateContext(Common::shared_ptr<Core::ReenumerateContext>(new Core::ReenumerateContext(phase)));
        return controller->PerformOperation(read);
    }

    // The controller commands an adapter received, those of `kept` only.
    std::vector<std::uint8_t> Opcodes(const std::string& adapter, const std::set<std::uint8_t>& kept)
    {
        std::vector<std::uint8_t> opcodes;
        // Keeps log order and repeats, and drops requests of other kinds. For example, a set of
        // just 0x50 leaves the logical drive walk.
        for (const Sim::CommandRecord& record : sim_->machine().Log().Entries())
            if (record.kind == Sim::RequestKind::Bmic && record.adapter == adapter && kept.count(record.opcode) != 0)
                opcodes.push_back(record.opcode);
        return opcodes;
    }

    // Owns the simulated machine; null until UseMachine and again after TearDown.
    std::unique_ptr<SimTest::MachineScope> sim_;
};

} // namespace ReadTest
