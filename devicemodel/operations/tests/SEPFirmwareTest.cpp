// The enclosure-processor firmware operations against the default machine:
// the SEP of the first controller's box 1 (a deferred product with a reset,
// behind a controller whose firmware is recent enough) and the processors
// behind the CSMI host bus adapter.
#include "devicemodel/operations/flash/WriteFlashSEPFirmware.h"
#include "devicemodel/operations/flash/WriteFlashSESFirmware.h"
#include "devicemodel/operations/flash/WriteResetSEP.h"
#include "devicemodel/operations/tests/SEPFlashFixture.h"
#include "platform/sim/FaultInjector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {
namespace {

class SEPFirmware : public SEPFlashFixture {
protected:
    void SetUp() override
    {
        SEPFlashFixture::SetUp();
        OpenSEPMachine(Sim::DefaultMachinePath());
        // The first controller's processor as the 8-bay backplane product
        // these flows are written for.
        sim_->machine().Change([](Sim::MachineDescription& state) {
            for (Sim::ControllerSasDevice& device : state.adapters.at(0).controller->sasDevices)
                if (device.kind == Sim::ControllerSasDevice::Kind::Sep)
                    device.identity.productId = "OR-BP-8SFF      ";
        });
        root_ = BuildTree();
        StartRecording();
    }

    Core::DevicePtr ControllerSep() { return Find(Controller("1"), "ATTR_VALUE_TYPE_SEP"); }
    Core::DevicePtr AdapterSep(const char* productId)
    {
        return Find(root_, "ATTR_VALUE_TYPE_SEP", "ATTR_NAME_PRODUCT_ID", productId);
    }

    std::string ControllerSepRevision()
    {
        const Sim::MachineDescription state = sim_->machine().Snapshot();
        for (const auto& device : state.adapters.at(0).controller->sasDevices)
            if (device.kind == Sim::ControllerSasDevice::Kind::Sep)
                return device.identity.firmware;
        return {};
    }
};

TEST_F(SEPFirmware, CombinedModeSendsChunksWithTheBufferIdThenOneActivation)
{
    const auto image = SEPFirmwareImage("OR-BP-8SFF", "1.10", 9000);
    const auto result = RunWith<WriteFlashSESFirmware>(
        ControllerSep(), Held(image, {{"ATTR_NAME_SCSI_WRITE_BUFFER_MODE", "239"}, {"ATTR_NAME_SCSI_WRITE_BUFFER_ID", "2"}}));
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
    EXPECT_EQ(WriteBuffers(), (std::vector<std::string>{"14/2", "14/2", "14/2", "15/0"}));
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_UNIQUE_ID"), ControllerSep()->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    EXPECT_EQ(ControllerSepRevision(), "1.10");
    // Two full chunks, each followed by its pause.
    EXPECT_EQ(Slept(), 100u);
}

TEST_F(SEPFirmware, UnitAttentionAndTaskSetFullAreRetried)
{
    sim_->machine().Faults().Arm(Sim::FaultTarget::Scsi(0x3B), Sim::Fault::CheckCondition(6, 0x29, 0, 3));
    sim_->machine().Faults().Arm(Sim::FaultTarget::Scsi(0x3B), Sim::Fault::ScsiStatus(0x28, 5));
    const auto image = SEPFirmwareImage("OR-BP-8SFF", "1.10", 2000);
    const auto result =
        RunWith<WriteFlashSESFirmware>(ControllerSep(), Held(image, {{"ATTR_NAME_SCSI_WRITE_BUFFER_MODE", "239"}}));
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
    EXPECT_EQ(WriteBuffers().size(), 2u + 3 + 5);
    EXPECT_EQ(ControllerSepRevision(), "1.10");
}

TEST_F(SEPFirmware, ARefusedCombinedDownloadReportsItsDetailAndIsNotActivated)
{
    sim_->machine().Faults().Arm(Sim::FaultTarget::Scsi(0x3B),
                                 Sim::Fault::CheckCondition(5, 0x2C, 0).WithInformation(0x1000).WithCommandStatus(255));
    const auto image = SEPFirmwareImage("OR-BP-8SFF", "1.10", 2000);
    const auto result =
        RunWith<WriteFlashSESFirmware>(ControllerSep(), Held(image, {{"ATTR_NAME_SCSI_WRITE_BUFFER_MODE", "239"}}));
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_ADDITIONAL_STATUS"), "4096");
    EXPECT_EQ(WriteBuffers(), std::vector<std::string>{"14/0"});
    EXPECT_EQ(ControllerSepRevision(), "1.06");
}

TEST_F(SEPFirmware, SESArgumentsAreCheckedBeforeAnythingIsSent)
{
    const auto image = SEPFirmwareImage("OR-BP-8SFF", "1.10", 2000);
    const struct {
        SEPArguments arguments;
        const char* status;
        const char* argument;
    } cases[] = {
        {{}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_BUFFER_SIZE"},
        {Held(image, {{"ATTR_NAME_SCSI_WRITE_BUFFER_MODE", "263"}}), "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_SCSI_WRITE_BUFFER_MODE"},
        {Held(image, {{"ATTR_NAME_SCSI_WRITE_BUFFER_MODE", "7"}, {"ATTR_NAME_SCSI_WRITE_BUFFER_ID", "-1"}}),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_SCSI_WRITE_BUFFER_ID"},
        {Held(image, {{"ATTR_NAME_SCSI_WRITE_BUFFER_MODE", "7"}, {"ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE", "0"}}),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE"},
        {{{"ATTR_NAME_SCSI_WRITE_BUFFER_MODE", "7"},
          {"ATTR_NAME_BUFFER_ADDRESS", Core::AttributeValue(&holder_)},
          {"ATTR_NAME_BUFFER_SIZE", std::to_string(image.size() + 1)}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_BUFFER_SIZE"},
    };
    for (const auto& c : cases) {
        const auto result = RunWith<WriteFlashSESFirmware>(ControllerSep(), c.arguments);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), c.status) << c.argument;
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), c.argument);
    }
    EXPECT_TRUE(WriteBuffers().empty());
    // A mode outside the table is refused too, after the checks.
    const auto result =
        RunWith<WriteFlashSESFirmware>(ControllerSep(), Held(image, {{"ATTR_NAME_SCSI_WRITE_BUFFER_MODE", "6"}}));
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_TRUE(WriteBuffers().empty());
}

TEST_F(SEPFirmware, SerialFlowPausesFlashesResetsFindsAndResumes)
{
    const auto image = SEPFirmwareImage("OR-BP-8SFF", "1.10", 2000);
    const auto result = RunWith<WriteFlashSEPFirmware>(
        Controller("1"), Held(image, {{"ATTR_NAME_PRODUCT_ID", "OR INTERNAL BP  "}}));
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
    const auto commands = Commands("slot1");
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), "98w");
    EXPECT_EQ(commands.back(), "99w");
    EXPECT_EQ(WriteBuffers(), (std::vector<std::string>{"14/0", "15/0"}));
    EXPECT_EQ(ControllerSepRevision(), "1.10");
    // The product's wait after the reset.
    EXPECT_GE(Slept(), 135000u);
    // A controller of this firmware family finds the restarted processor
    // itself: no scan is sent.
    ASSERT_EQ(Controller("1")->GetValueFor("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY"),
              "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CADDOW");
    const auto scans = sim_->machine().Log().Find(
        [](const Sim::CommandRecord& r) { return r.kind == Sim::RequestKind::Scsi && r.opcode == 0x02; });
    EXPECT_TRUE(scans.empty());

    // A new process sees the new revision.
    OpenMachineWithEnclosures(Sim::DefaultMachinePath(), state_);
    EXPECT_EQ(ControllerSep()->GetValueFor("ATTR_NAME_FIRMWARE_REVISION").substr(0, 4), "1.10");
}

TEST_F(SEPFirmware, SelectionsThatNameNothingSendNothing)
{
    const auto image = SEPFirmwareImage("OR-BP-8SFF", "1.10", 2000);
    auto result = RunWith<WriteFlashSEPFirmware>(Controller("1"), Held(image, {{"ATTR_NAME_PRODUCT_ID", "SXB70 FAMILY    "}}));
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_PRODUCT_ID");
    EXPECT_TRUE(Commands("slot1").empty());

    // A good identifier, then one that names no SEP: nothing flashed, no
    // pause, but the resume of the named product's run.
    const std::string good = ControllerSep()->GetValueFor("ATTR_NAME_UNIQUE_ID");
    result = RunWith<WriteFlashSEPFirmware>(
        Controller("1"), Held(image, {{"ATTR_NAME_UNIQUE_ID", good}, {"ATTR_NAME_UNIQUE_ID", "NO-SUCH-SEP"}}));
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_UNIQUE_ID");
    EXPECT_EQ(Commands("slot1"), std::vector<std::string>{"99w"});
    EXPECT_TRUE(WriteBuffers().empty());

    // A product together with identifiers is refused whole.
    sim_->machine().Log().Clear();
    result = RunWith<WriteFlashSEPFirmware>(
        Controller("1"), Held(image, {{"ATTR_NAME_UNIQUE_ID", good}, {"ATTR_NAME_PRODUCT_ID", "OR INTERNAL BP  "}}));
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"),
              "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT_COMBINATION");
    EXPECT_TRUE(Commands("slot1").empty());
}

TEST_F(SEPFirmware, SingleSEPBehindTheAdapterFromAFile)
{
    const Core::DevicePtr sep = AdapterSep("SXB24 ENCL G2   ");
    ASSERT_TRUE(sep);
    const std::filesystem::path path = std::filesystem::path(state_) / "sep.bin";
    std::filesystem::create_directories(path.parent_path());
    const auto image = SEPFirmwareImage("SXB24 ENCL G2", "3.30", 5000);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));

    const auto result = RunWith<WriteFlashSEPFirmware>(sep, {{"ATTR_NAME_FIRMWARE_FILE_NAME", path.string()}});
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
    std::vector<std::string> sequence;
    for (const Sim::CommandRecord& r : sim_->machine().Log().Entries()) {
        if (r.kind == Sim::RequestKind::Csmi && r.backgroundPaused)
            sequence.push_back(*r.backgroundPaused ? "pause" : "resume");
        else if (r.opcode == 0x3B && !r.cdb.empty())
            sequence.push_back("wb" + std::to_string(r.cdb[1] & 0x1F));
    }
    EXPECT_EQ(sequence, (std::vector<std::string>{"pause", "wb14", "wb14", "wb15", "resume"}));
    // Behind the adapter there is no waiting for a rediscovery.
    EXPECT_LT(Slept(), 1000u);
    EXPECT_TRUE(Commands("slot1").empty());
}

TEST_F(SEPFirmware, ResetActivatesADeferredDownload)
{
    const auto image = SEPFirmwareImage("OR-BP-8SFF", "1.12", 2000);
    ASSERT_TRUE(RunWith<WriteFlashSESFirmware>(ControllerSep(), Held(image, {{"ATTR_NAME_SCSI_WRITE_BUFFER_MODE", "14"}}))
                    .IsSuccess());
    EXPECT_EQ(ControllerSepRevision(), "1.06");
    sim_->machine().Log().Clear();
    ASSERT_TRUE(WriteResetSEPFilter().Apply(ControllerSep()).IsAvailable());
    ASSERT_TRUE(RunWith<WriteResetSEP>(ControllerSep(), {}).IsSuccess());
    EXPECT_EQ(WriteBuffers(), std::vector<std::string>{"15/0"});
    EXPECT_EQ(ControllerSepRevision(), "1.12");
}

TEST_F(SEPFirmware, FiltersOnTheDefaultMachine)
{
    EXPECT_TRUE(WriteFlashSEPFirmwareFilter().Apply(Controller("1")).IsAvailable());
    EXPECT_TRUE(WriteFlashSEPFirmwareFilter().Apply(ControllerSep()).IsAvailable());
    EXPECT_TRUE(WriteFlashSESFirmwareFilter().Apply(ControllerSep()).IsAvailable());
    // Behind the CSMI adapter no controller firmware is asked for.
    EXPECT_TRUE(WriteFlashSESFirmwareFilter().Apply(AdapterSep("SXB12 ENCL      ")).IsAvailable());
    EXPECT_TRUE(WriteResetSEPFilter().Apply(AdapterSep("SXB12 ENCL      ")).IsAvailable());
    // The any-SEP-flash switch does not matter for a listed product.
    const auto capability = WriteFlashSEPFirmware().GetCapability(Controller("1"));
    std::vector<std::string> names;
    for (auto it = capability->SubCapabilitiesBegin(); it != capability->SubCapabilitiesEnd(); ++it)
        names.push_back((*it)->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME"));
    EXPECT_EQ(names, (std::vector<std::string>{"ATTR_NAME_PRODUCT_ID", "ATTR_NAME_UNIQUE_ID",
                                               "ATTR_NAME_FIRMWARE_FILE_NAME",
                                               "ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE", "ATTR_NAME_FLASH_TYPE"}));
}

// A second processor of the same product in the first controller's box 2.
class TwoControllerSEPs : public SEPFirmware {
protected:
    void SetUp() override
    {
        SEPFirmware::SetUp();
        sim_->machine().Change([](Sim::MachineDescription& state) {
            auto& devices = state.adapters.at(0).controller->sasDevices;
            for (const Sim::ControllerSasDevice& device : std::vector<Sim::ControllerSasDevice>(devices)) {
                if (device.kind != Sim::ControllerSasDevice::Kind::Sep)
                    continue;
                Sim::ControllerSasDevice second = device;
                second.index = 21;
                second.box = 2;
                second.identity.serialNumber = "OBP8S0002";
                second.identity.sasAddress = device.identity.sasAddress + 0x10;
                devices.push_back(second);
                break;
            }
        });
        root_ = BuildTree();
        StartRecording();
    }
};

TEST_F(TwoControllerSEPs, ParallelFlowResetsBothAfterBothFlashed)
{
    const auto image = SEPFirmwareImage("OR-BP-8SFF", "1.10", 2000);
    const auto result = RunWith<WriteFlashSEPFirmware>(
        Controller("1"), Held(image, {{"ATTR_NAME_PRODUCT_ID", "OR INTERNAL BP  "},
                                      {"ATTR_NAME_FLASH_TYPE", "ATTR_VALUE_FLASH_TYPE_PARALLEL"},
                                      {"ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE", "1"}}));
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
    EXPECT_EQ(WriteBuffers(), (std::vector<std::string>{"14/0", "14/0", "15/0", "15/0"}));
    // One wait for both.
    EXPECT_GE(Slept(), 135000u);
    EXPECT_LT(Slept(), 2 * 135000u);
}

TEST_F(TwoControllerSEPs, ParallelFlowWithAFailedSEPResetsNone)
{
    sim_->machine().Faults().Arm(Sim::FaultTarget::Scsi(0x3B), Sim::Fault::CheckCondition(4, 0x44, 0));
    const auto image = SEPFirmwareImage("OR-BP-8SFF", "1.10", 2000);
    const auto result = RunWith<WriteFlashSEPFirmware>(
        Controller("1"), Held(image, {{"ATTR_NAME_PRODUCT_ID", "OR INTERNAL BP  "},
                                      {"ATTR_NAME_FLASH_TYPE", "ATTR_VALUE_FLASH_TYPE_PARALLEL"}}));
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OPERATION_RETURN_LIST");
    const Core::AttributeValue list = result.GetAttribute("ATTR_NAME_OPERATION_RETURN_LIST");
    const auto* failed = list.Held<Core::OperationReturnList>();
    ASSERT_NE(failed, nullptr);
    ASSERT_EQ(failed->Size(), 1u);
    EXPECT_EQ(failed->begin()->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(WriteBuffers(), (std::vector<std::string>{"14/0", "14/0"}));
    EXPECT_EQ(Commands("slot1").back(), "99w");
}

TEST_F(TwoControllerSEPs, SerialFlowStopsResettingAfterAFailure)
{
    // Sorted by box, highest first: the box-2 processor goes first and its
    // download fails; the other is flashed but not reset.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Scsi(0x3B), Sim::Fault::CheckCondition(4, 0x44, 0));
    const auto image = SEPFirmwareImage("OR-BP-8SFF", "1.10", 2000);
    const auto result = RunWith<WriteFlashSEPFirmware>(
        Controller("1"), Held(image, {{"ATTR_NAME_PRODUCT_ID", "OR INTERNAL BP  "}}));
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OPERATION_RETURN_LIST");
    EXPECT_EQ(WriteBuffers(), (std::vector<std::string>{"14/0", "14/0"}));
    EXPECT_EQ(Slept(), 0u);
}

} // namespace
} // namespace Operations::Test
