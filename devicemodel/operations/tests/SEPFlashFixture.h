#pragma once
// A simulated machine with enclosure processors for the SEP firmware
// operations: images held in the caller's memory, the WRITE BUFFER commands
// the processors received, and the time the operation under test slept.
#include "common/Clock.h"
#include "devicemodel/operations/Registration.h"
#include "devicemodel/operations/flash/ImageBuffer.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "platform/sim/FirmwareImage.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {

using SEPArguments = std::vector<std::pair<std::string, Core::AttributeValue>>;

inline std::vector<std::uint8_t> SEPFirmwareImage(const std::string& model, const std::string& revision,
                                                  std::size_t payload)
{
    return Sim::MakeFirmwareImage({Sim::FirmwareTarget::EnclosureProcessor, model, revision}, payload);
}

class SEPFlashFixture : public ConfigurationMachine {
protected:
    void OpenSEPMachine(const std::string& path)
    {
        RegisterFlashErrorStatusOnce();
        OpenMachineWithEnclosures(path, state_);
        StartRecording();
    }

    // Forgets the commands and the sleeps so far.
    void StartRecording()
    {
        sim_->machine().Log().Clear();
        sleptBefore_ = Clock().TotalSleptMilliseconds();
    }

    // What the operation under test slept.
    std::uint64_t Slept() { return Clock().TotalSleptMilliseconds() - sleptBefore_; }

    template <class Operation>
    static Core::OperationReturn RunWith(const Core::DevicePtr& device, const SEPArguments& arguments)
    {
        Core::DeviceOperationPtr operation(new Operation);
        for (const auto& [name, value] : arguments)
            operation->AddArgument(Core::DeviceOperation::ActionSet, name, value);
        return device->PerformOperation(operation);
    }

    SEPArguments Held(const std::vector<std::uint8_t>& image, SEPArguments more = {})
    {
        holder_ = ImageBuffer{image.data(), image.size()};
        more.insert(more.begin(), {{"ATTR_NAME_BUFFER_ADDRESS", Core::AttributeValue(&holder_)},
                                   {"ATTR_NAME_BUFFER_SIZE", std::to_string(image.size())}});
        return more;
    }

    // The WRITE BUFFER commands sent to SEPs, as "mode/buffer ID".
    std::vector<std::string> WriteBuffers()
    {
        std::vector<std::string> sent;
        for (const Sim::CommandRecord& r : sim_->machine().Log().Entries())
            if (r.kind == Sim::RequestKind::Scsi && r.opcode == 0x3B && r.cdb.size() >= 3)
                sent.push_back(std::to_string(r.cdb[1] & 0x1F) + "/" + std::to_string(r.cdb[2]));
        return sent;
    }

    Common::FakeClock& Clock() { return sim_->clock(); }

    ImageBuffer holder_;
    std::string state_ = SimTest::FreshStateDirectory();
    std::uint64_t sleptBefore_ = 0;
};

} // namespace Operations::Test
