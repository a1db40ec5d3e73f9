#pragma once
// A Feldspar controller whose drives sit in authenticating carriers behind a
// PIC backplane, with a SAS drive for each way of activating microcode, a
// SATA drive and a tape; a second controller runs SAS-only packages.
#include "devicemodel/operations/Registration.h"
#include "devicemodel/operations/flash/ImageBuffer.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/schema/TapeDrive.h"
#include "platform/sim/FirmwareImage.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {

class DriveFirmwareMachine : public ConfigurationMachine {
protected:
    using Arguments = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        RegisterFlashErrorStatusOnce();
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_TAPE_DRIVE", Schema::TapeDrive::GetOperationList());
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverTapeDrive>(), true);
        Reopen();
    }

    // A new process on the saved state: the machine has been powered on again.
    void Reopen()
    {
        OpenMachine("data/drive_firmware_machine.json", state_.string());
        sim_->machine().Log().Clear();
    }

    static std::vector<std::uint8_t> Image(Sim::FirmwareTarget target, const std::string& model,
                                           const std::string& revision, std::size_t total)
    {
        return Sim::MakeFirmwareImage({target, model, revision}, total - Sim::kFirmwareImageHeaderSize);
    }

    // Runs the operation with the image held in memory and the arguments.
    Core::OperationReturn RunHeld(const Core::DevicePtr& device, Core::DeviceOperation* operation,
                                  const std::vector<std::uint8_t>& image, const Arguments& arguments = {})
    {
        Common::shared_ptr<Core::DeviceOperation> owned(operation);
        ImageBuffer holder{image.data(), image.size()};
        owned->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_BUFFER_ADDRESS", Core::AttributeValue(&holder));
        owned->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_BUFFER_SIZE", std::to_string(image.size()));
        for (const auto& [name, value] : arguments)
            owned->AddArgument(Core::DeviceOperation::ActionSet, name, Core::AttributeValue(value));
        return device->PerformOperation(owned);
    }

    Core::DevicePtr Drive(const std::string& slot, int index)
    {
        return Find(Controller(slot), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_DEVICE_NUMBER",
                    std::to_string(index));
    }

    Core::DevicePtr Tape() { return Find(Controller("1"), "ATTR_VALUE_TYPE_TAPE_DRIVE"); }

    Sim::PhysicalDrive SimDrive(std::size_t adapter, std::uint16_t index)
    {
        const Sim::MachineDescription state = sim_->machine().Snapshot();
        return *state.adapters.at(adapter).controller->FindDrive(index);
    }

    // The SCSI or ATA pass-through commands sent, as their CDBs.
    std::vector<std::vector<std::uint8_t>> Cdbs(std::uint8_t opcode)
    {
        std::vector<std::vector<std::uint8_t>> cdbs;
        for (const Sim::CommandRecord& r : sim_->machine().Log().Entries())
            if (!r.cdb.empty() && r.cdb[0] == opcode && r.kind != Sim::RequestKind::Bmic)
                cdbs.push_back(r.cdb);
        return cdbs;
    }

    std::vector<Sim::CommandRecord> Bmic(std::uint8_t opcode) { return sim_->machine().Log().Bmic(opcode); }

    std::filesystem::path state_ = SimTest::FreshStateDirectory();
};

} // namespace Operations::Test
