#pragma once
// A machine for the naming and boot settings: a 64-volume controller with
// volumes 0 to 3 and three tape drives (two with disaster recovery, one of
// them on), a 32-volume controller with volumes 0 to 3, a controller with
// remote volumes only, one in mixed mode with exposed drives, and an empty
// one. Ports, tape drives and remote volumes are discovered too.
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/schema/ExternalArrayController.h"
#include "devicemodel/schema/Port.h"
#include "devicemodel/schema/RemoteVolume.h"
#include "devicemodel/schema/TapeDrive.h"

#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {

class BootMachine : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        Open();
    }

    void Open()
    {
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_TAPE_DRIVE", Schema::TapeDrive::GetOperationList());
        // Drives are shown to the operating system through their ports' modes.
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_PORT", Schema::Port::GetOperationList());
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverPorts>(), true);
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_REMOTE_VOLUME", Schema::RemoteVolume::GetOperationList());
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER",
                                        Schema::ExternalArrayController::GetOperationList());
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverTapeDrive>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverExternalArrayController>(),
                                       true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverRemoteVolumes>(), true);
        OpenMachine(kMachine, state_);
        sim_->machine().Log().Clear();
    }

    const Sim::ArrayController SimController(std::size_t adapter)
    {
        return *sim_->machine().Snapshot().adapters.at(adapter).controller;
    }

    static constexpr const char* kMachine = "data/boot_machine.json";
    std::string state_ = SimTest::FreshStateDirectory();
};

} // namespace Operations::Test
