#pragma once
// The drive-maintenance machine (data/maintenance_machine.json) discovered
// down to its drives, with the drives' ATA pass-through offered as the front
// ends offer it; the state is kept in a folder of the test's own, so that a
// second process can be asked what it sees.
#include "devicemodel/core/RegistrationTables.h"
#include "devicemodel/operations/maintenance/PassThroughOperations.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "platform/sim/FaultInjector.h"

#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {

inline constexpr const char* kDriveMaintenanceMachine = "data/maintenance_machine.json";

// Runs `operation` on `device` with arguments that may hold pointers.
inline Core::OperationReturn Perform(const Core::DevicePtr& device, Core::DeviceOperation* operation,
                                     const std::vector<std::pair<std::string, Core::AttributeValue>>& arguments)
{
    Core::DeviceOperationPtr owned(operation);
    for (const auto& [name, value] : arguments)
        owned->AddArgument(Core::DeviceOperation::ActionSet, name, value);
    return device->PerformOperation(owned);
}

class MaintenanceMachine : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        Reopen();
    }

    // A new process on the same state.
    void Reopen()
    {
        OpenMachine(kDriveMaintenanceMachine, state_);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<SendATACommand>(), false);
        Core::EnableOperation("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "OPERATION_SEND_ATA_COMMAND");
        BuildTree();
        sim_->machine().Log().Clear();
    }

    Core::DevicePtr Drive(int number, const std::string& slot = "1")
    {
        return Find(Controller(slot), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_DEVICE_NUMBER",
                    std::to_string(number));
    }

    Sim::PhysicalDrive SimDrive(std::uint16_t index, std::size_t adapter = 0)
    {
        const Sim::MachineDescription state = sim_->machine().Snapshot();
        return *state.adapters.at(adapter).controller->FindDrive(index);
    }

    // Moves the simulated clock on and reads the tree again.
    void After(std::uint64_t seconds)
    {
        sim_->clock().Advance(seconds * 1000);
        BuildTree();
    }

    std::size_t Sent(const std::string& adapter)
    {
        return sim_->machine()
            .Log()
            .Find([&adapter](const Sim::CommandRecord& r) { return r.adapter == adapter; })
            .size();
    }

    std::string state_ = SimTest::FreshStateDirectory();
};

} // namespace Operations::Test
