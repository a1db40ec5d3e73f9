#pragma once
// A simulated machine, the discovery set enabled and the tree built by one
// full reenumeration; everything the start-up and discovery fill is reset
// around each test.
#include "app/startup/LibraryStartup.h"
#include "app/startup/tests/StartupReset.h"
#include "devicemodel/core/DeviceFactory.h"
#include "devicemodel/operations/discovery/ControllerDiscoveryMask.h"
#include "devicemodel/operations/discovery/ControllerIdentityTables.h"
#include "devicemodel/sysmod/StorageAdapterIterator.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace StartupTest {

class SimulatedStartup : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override
    {
        root_ = Core::DevicePtr();
        sim_.reset();
        Reset();
    }

    static void Reset()
    {
        ResetStartup();
        Operations::ControllerBoardIdTable::ResetForTests();
        Operations::ResetControllerDiscoveryMaskForTests();
        Interface::SysMod::ResetControllerAdmissionForTests();
    }

    // The description as text, or as a SimTest::DescriptionFile.
    template <class Description>
    void StartMachine(const Description& description)
    {
        sim_ = std::make_unique<SimTest::MachineScope>(description);
        ASSERT_TRUE(sim_->Opened());
        VWDCOMMON::EnableDiscoveryOperations();
        root_ = Core::DeviceFactory().GetRootDevice();
        Reenumerate();
    }

    void Reenumerate()
    {
        Core::Device::ReenumeratePredicate everything;
        root_->Reenumerate(everything);
    }

    std::unique_ptr<SimTest::MachineScope> sim_;
    Core::DevicePtr root_;
};

} // namespace StartupTest
