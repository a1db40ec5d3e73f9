// The enclosure processor's configuration-mode and zoning reads on the
// simulated host bus adapter's processors: the answers as attributes, a
// failed command, and the processors that do not offer them.
#include "devicemodel/operations/create/ReadSEPSettings.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "platform/sim/FaultInjector.h"

#include <gtest/gtest.h>

#include <string>

namespace Operations::Test {
namespace {

class EnclosureProcessorReads : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        OpenMachineWithEnclosures(Sim::DefaultMachinePath());
    }

    Core::DevicePtr Processor(const char* productId)
    {
        return Find(root_, "ATTR_VALUE_TYPE_SEP", "ATTR_NAME_PRODUCT_ID", productId);
    }

    // The stored and current modes of the rear processor as the simulator keeps them.
    void SetModes(std::uint8_t stored, std::uint8_t current)
    {
        sim_->machine().Change([=](Sim::MachineDescription& state) {
            for (Sim::Adapter& adapter : state.adapters)
                if (adapter.hba)
                    for (Sim::Enclosure& enclosure : adapter.hba->enclosures)
                        if (enclosure.id == "rear-sep") {
                            enclosure.configurationMode = stored;
                            enclosure.currentConfigurationMode = current;
                        }
        });
    }

    template <class Operation>
    Core::OperationReturn Read(const Core::DevicePtr& sep)
    {
        return sep->PerformOperation(Common::shared_ptr<Core::DeviceOperation>(new Operation));
    }
};

TEST_F(EnclosureProcessorReads, ModesAsAttributes)
{
    const Core::DevicePtr rear = Processor("SXB12 ENCL      ");
    ASSERT_TRUE(rear);
    EXPECT_TRUE(ReadSEPConfigurationModeFilter().Apply(rear).IsAvailable());
    ASSERT_TRUE(Read<ReadSEPConfigurationMode>(rear).IsSuccess());
    EXPECT_EQ(rear->GetValueFor("ATTR_NAME_NVRAM_CONFIGURATION_MODE"), "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_3");
    EXPECT_EQ(rear->GetValueFor("ATTR_NAME_CURRENT_CONFIGURATION_MODE"), "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_1");

    // A stored mode beyond 7 leaves its attribute as it was.
    SetModes(9, 2);
    ASSERT_TRUE(Read<ReadSEPConfigurationMode>(rear).IsSuccess());
    EXPECT_EQ(rear->GetValueFor("ATTR_NAME_NVRAM_CONFIGURATION_MODE"), "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_3");
    EXPECT_EQ(rear->GetValueFor("ATTR_NAME_CURRENT_CONFIGURATION_MODE"), "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_2");

    // The four-byte read, CDB 26h ... 11h, length 4.
    const auto reads = sim_->machine().Log().Find(
        [](const Sim::CommandRecord& r) { return r.kind == Sim::RequestKind::Scsi && r.opcode == 0x26; });
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads.back().cdb, (std::vector<std::uint8_t>{0x26, 0, 0, 0, 0, 0, 0x11, 0, 4, 0}));
}

TEST_F(EnclosureProcessorReads, ZoningAsAttribute)
{
    const Core::DevicePtr front = Processor("SXB24 ENCL G2   ");
    ASSERT_TRUE(front);
    EXPECT_TRUE(ReadSEPZoningFilter().Apply(front).IsAvailable());
    ASSERT_TRUE(Read<ReadSEPZoning>(front).IsSuccess());
    EXPECT_EQ(front->GetValueFor("ATTR_NAME_ENABLE_SEP_ZONING"), "ATTR_VALUE_ENABLE_SEP_ZONING_FALSE");
    sim_->machine().Change([](Sim::MachineDescription& state) {
        for (Sim::Adapter& adapter : state.adapters)
            if (adapter.hba)
                for (Sim::Enclosure& enclosure : adapter.hba->enclosures)
                    enclosure.zoning = true;
    });
    ASSERT_TRUE(Read<ReadSEPZoning>(front).IsSuccess());
    EXPECT_EQ(front->GetValueFor("ATTR_NAME_ENABLE_SEP_ZONING"), "ATTR_VALUE_ENABLE_SEP_ZONING_TRUE");
}

TEST_F(EnclosureProcessorReads, ACheckConditionLeavesTheAttributes)
{
    const Core::DevicePtr rear = Processor("SXB12 ENCL      ");
    ASSERT_TRUE(rear);
    sim_->machine().Faults().Arm(Sim::FaultTarget::Scsi(0x26), Sim::Fault::CheckCondition(0x05, 0x24, 0x00, 2));
    const Core::OperationReturn mode = Read<ReadSEPConfigurationMode>(rear);
    EXPECT_EQ(mode.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(mode.GetValueFor("ATTR_NAME_SCSI_STATUS"), "2");
    EXPECT_EQ(mode.GetValueFor("ATTR_NAME_SCSI_SENSE_KEY"), "5");
    EXPECT_EQ(mode.GetValueFor("ATTR_NAME_SCSI_ASC"), "36");
    EXPECT_FALSE(rear->HasAttribute("ATTR_NAME_NVRAM_CONFIGURATION_MODE"));
    EXPECT_FALSE(Read<ReadSEPZoning>(rear).IsSuccess());
    EXPECT_FALSE(rear->HasAttribute("ATTR_NAME_ENABLE_SEP_ZONING"));
}

TEST_F(EnclosureProcessorReads, OnlyQualifyingProcessorsOfferThem)
{
    const std::string notApplicable = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE";
    auto reason = [](Core::Filter&& filter, const Core::DevicePtr& device) {
        const Core::FilterReturn answer = filter.Apply(device);
        return answer.IsAvailable() ? std::string("-") : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
    };
    // Each processor of the adapter offers one of the two.
    const Core::DevicePtr rear = Processor("SXB12 ENCL      ");
    const Core::DevicePtr front = Processor("SXB24 ENCL G2   ");
    ASSERT_TRUE(rear && front);
    EXPECT_EQ(reason(ReadSEPZoningFilter(), rear), notApplicable);
    EXPECT_EQ(reason(ReadSEPConfigurationModeFilter(), front), notApplicable);
    // An older firmware does not qualify.
    rear->SetAttribute(Core::NamedAttribute("ATTR_NAME_FIRMWARE_REVISION", "1.90"));
    EXPECT_EQ(reason(ReadSEPConfigurationModeFilter(), rear), notApplicable);
    // A device of another type, and a device that only claims to be a
    // processor without being one, are judged by their type.
    const Core::DevicePtr controller = Controller("1");
    EXPECT_EQ(reason(ReadSEPZoningFilter(), controller), "-");
    controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"));
    EXPECT_EQ(reason(ReadSEPZoningFilter(), controller), notApplicable);
}

} // namespace
} // namespace Operations::Test
