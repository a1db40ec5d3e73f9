// Enclosure-processor flash runs on a machine built for them: a controller
// of a recent firmware with three processors of one binary product in
// boxes 1 to 3 (reset even after a refused download), one of an S-record
// product, the address-shift product at 1.00 and one below its minimum
// revision; a controller whose firmware is too old; and a CSMI adapter with
// two processors of a long-reset product.
#include "devicemodel/operations/flash/WriteFlashSEPFirmware.h"
#include "devicemodel/operations/flash/WriteFlashSESFirmware.h"
#include "devicemodel/operations/flash/WriteResetSEP.h"
#include "devicemodel/operations/tests/SEPFlashFixture.h"
#include "platform/sim/FaultInjector.h"
#include "platform/sim/SRecordImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace Operations::Test {
namespace {

constexpr const char* kSEPFlashMachine = "data/sep_flash_machine.json";
constexpr const char* kBinaryProduct = "SXB24 FAMILY    ";
constexpr std::uint32_t kLunReportHeader = 8;

class SEPFlashFlow : public SEPFlashFixture {
protected:
    void SetUp() override
    {
        SEPFlashFixture::SetUp();
        OpenSEPMachine(kSEPFlashMachine);
    }

    Core::DevicePtr Sep(int deviceNumber, const char* slot = "1")
    {
        return Find(Controller(slot), "ATTR_VALUE_TYPE_SEP", "ATTR_NAME_DEVICE_NUMBER", std::to_string(deviceNumber));
    }

    std::string UniqueId(int deviceNumber) { return Sep(deviceNumber)->GetValueFor("ATTR_NAME_UNIQUE_ID"); }

    // What the controller and its processors were sent, in order: the pause
    // with its parameter and the resume, WRITE BUFFER as mode@device
    // number, the bus scan, and each reading of the attached devices.
    std::vector<std::string> Events()
    {
        std::vector<std::string> events;
        for (const Sim::CommandRecord& r : sim_->machine().Log().Entries()) {
            if (r.kind == Sim::RequestKind::Bmic && r.opcode == 0x98)
                events.push_back("pause(" + std::to_string(r.target32) + ")");
            else if (r.kind == Sim::RequestKind::Bmic && r.opcode == 0x99)
                events.push_back("resume");
            else if (r.kind == Sim::RequestKind::Scsi && r.opcode == 0x3B && r.cdb.size() >= 2)
                events.push_back("wb" + std::to_string(r.cdb[1] & 0x1F) + "@" + std::to_string(r.lunAddress[6]));
            else if (r.kind == Sim::RequestKind::Scsi && r.opcode == 0x02)
                events.push_back("scan");
            else if (r.kind == Sim::RequestKind::Scsi && r.opcode == 0xC3 && r.bytesAnswered > kLunReportHeader)
                events.push_back("devices");  // the list itself, not the read of its length
            else if (r.kind == Sim::RequestKind::Csmi && r.backgroundPaused)
                events.push_back(*r.backgroundPaused ? "csmi-pause" : "csmi-resume");
        }
        return events;
    }

    std::string SimRevision(std::uint16_t deviceNumber)
    {
        const Sim::MachineDescription state = sim_->machine().Snapshot();
        for (const auto& device : state.adapters.at(0).controller->sasDevices)
            if (device.index == deviceNumber)
                return device.identity.firmware;
        return {};
    }

    std::uint64_t SimAddress(std::uint16_t deviceNumber)
    {
        const Sim::MachineDescription state = sim_->machine().Snapshot();
        for (const auto& device : state.adapters.at(0).controller->sasDevices)
            if (device.index == deviceNumber)
                return device.identity.sasAddress;
        return 0;
    }

    // The failed processors' results of a run.
    static std::vector<Core::OperationReturn> Failures(const Core::OperationReturn& result)
    {
        std::vector<Core::OperationReturn> failures;
        const Core::AttributeValue list = result.GetAttribute("ATTR_NAME_OPERATION_RETURN_LIST");
        if (const auto* held = list.Held<Core::OperationReturnList>())
            for (const Core::OperationReturn& failure : *held)
                failures.push_back(failure);
        return failures;
    }

    // The revision another process reads for this processor.
    std::string RevisionInNewProcess(const std::string& uniqueId)
    {
        const std::string dump = TreeDumpOf(std::filesystem::absolute(kSEPFlashMachine).string(), state_);
        return DumpedDeviceAttribute(dump, "ATTR_NAME_UNIQUE_ID=\"" + uniqueId + "\"", "ATTR_NAME_FIRMWARE_REVISION");
    }

    const std::vector<std::uint8_t> image_ = SEPFirmwareImage("SXB24 ENCL G3", "3.40", 2000);
};

TEST_F(SEPFlashFlow, SerialRunResetsScansAndFindsEachProcessorInBoxOrder)
{
    const auto result = RunWith<WriteFlashSEPFirmware>(Controller("1"), Held(image_, {{"ATTR_NAME_PRODUCT_ID", kBinaryProduct}}));
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
    // Highest box first; each processor is reset, waited for, scanned for
    // and looked for before the next one is flashed.
    EXPECT_EQ(Events(), (std::vector<std::string>{"pause(1)", "wb14@42", "wb15@42", "scan", "devices",
                                                  "wb14@41", "wb15@41", "scan", "devices",
                                                  "wb14@40", "wb15@40", "scan", "devices", "resume"}));
    EXPECT_EQ(Slept(), 3 * 135000u);
    for (std::uint16_t device : {40, 41, 42})
        EXPECT_EQ(SimRevision(device), "3.40") << device;
    EXPECT_EQ(RevisionInNewProcess(UniqueId(41)), "3.40");
}

TEST_F(SEPFlashFlow, SerialRunResetsOnlyTheProcessorsBeforeAFailure)
{
    // The second processor's download fails: it and the third are flashed
    // but not reset.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Scsi(0x3B, "marrok"),
                                 Sim::Fault::CheckCondition(4, 0x44, 0).After(2));
    const auto result = RunWith<WriteFlashSEPFirmware>(Controller("1"), Held(image_, {{"ATTR_NAME_PRODUCT_ID", kBinaryProduct}}));
    EXPECT_EQ(Events(), (std::vector<std::string>{"pause(1)", "wb14@42", "wb15@42", "scan", "devices", "wb14@41",
                                                  "wb14@40", "resume"}));
    const auto failures = Failures(result);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(failures[0].GetValueFor("ATTR_NAME_UNIQUE_ID"), UniqueId(41));
}

TEST_F(SEPFlashFlow, ParallelRunWaitsForEachGroupOfTheLimit)
{
    const auto image = SEPFirmwareImage("SXB24 ENCL G3", "3.40", 6000);
    const auto result = RunWith<WriteFlashSEPFirmware>(
        Controller("1"), Held(image, {{"ATTR_NAME_PRODUCT_ID", kBinaryProduct},
                                      {"ATTR_NAME_FLASH_TYPE", "ATTR_VALUE_FLASH_TYPE_PARALLEL"},
                                      {"ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE", "2"}}));
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
    const auto events = Events();
    ASSERT_EQ(events.size(), 1 + 6 + 3 + 1 + 3 + 1u);
    // The first two processors' chunks, in any interleaving, before any of
    // the third's.
    std::vector<std::string> firstGroup(events.begin() + 1, events.begin() + 5);
    std::sort(firstGroup.begin(), firstGroup.end());
    EXPECT_EQ(firstGroup, (std::vector<std::string>{"wb14@41", "wb14@41", "wb14@42", "wb14@42"}));
    EXPECT_EQ(std::vector<std::string>(events.begin() + 5, events.end()),
              (std::vector<std::string>{"wb14@40", "wb14@40", "wb15@42", "wb15@41", "wb15@40", "scan", "devices",
                                        "devices", "devices", "resume"}));
    // One wait for all three, besides the pause after each one's full chunk.
    EXPECT_EQ(Slept(), 135000u + 3 * 50);
}

TEST_F(SEPFlashFlow, ParallelRunResetsAllAfterRefusedDownloadsOfAResettingProduct)
{
    sim_->machine().Faults().Arm(
        Sim::FaultTarget::Scsi(0x3B, "marrok"),
        Sim::Fault::CheckCondition(5, 0x2C, 0).WithInformation(5).WithCommandStatus(255));
    const auto result = RunWith<WriteFlashSEPFirmware>(
        Controller("1"), Held(image_, {{"ATTR_NAME_PRODUCT_ID", kBinaryProduct},
                                       {"ATTR_NAME_FLASH_TYPE", "ATTR_VALUE_FLASH_TYPE_PARALLEL"}}));
    const auto events = Events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("wb15", 0) == 0; }),
              3);
    const auto failures = Failures(result);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    // Found again after the reset: the detail is the processor's own.
    EXPECT_EQ(failures[0].GetValueFor("ATTR_NAME_ADDITIONAL_STATUS"), "5");
}

TEST_F(SEPFlashFlow, AddressShiftProcessorIsFoundUnderItsMovedAddress)
{
    const auto text = Sim::EncodeSRecords(SEPFirmwareImage("OR-BP-EXP 8SFF", "1.50", 3000));
    const auto result =
        RunWith<WriteFlashSEPFirmware>(Controller("1"), Held(text, {{"ATTR_NAME_UNIQUE_ID", UniqueId(44)}}));
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS")
                                    << result.GetValueFor("ATTR_NAME_ADDITIONAL_STATUS");
    EXPECT_EQ(SimRevision(44), "1.50");
    // The last byte moved from FCh past the wrap.
    EXPECT_EQ(SimAddress(44), 0x5F3A1C0000310204ull);
    EXPECT_EQ(Slept(), 375000u);
}

TEST_F(SEPFlashFlow, AProcessorAwayLongerThanTheWaitIsReportedMissing)
{
    sim_->machine().Change([](Sim::MachineDescription& state) {
        for (Sim::ControllerSasDevice& device : state.adapters.at(0).controller->sasDevices)
            if (device.index == 43)
                device.identity.restartMilliseconds = 200000;
    });
    const auto text = Sim::EncodeSRecords(SEPFirmwareImage("SXB60 ENCL", "2.10", 3000));
    const auto result =
        RunWith<WriteFlashSEPFirmware>(Controller("1"), Held(text, {{"ATTR_NAME_UNIQUE_ID", UniqueId(43)}}));
    const auto failures = Failures(result);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    EXPECT_EQ(failures[0].GetValueFor("ATTR_NAME_ADDITIONAL_STATUS"), "2147483648");
    // It did take the image.
    EXPECT_EQ(SimRevision(43), "2.10");
}

TEST_F(SEPFlashFlow, ProcessorsOfTwoProductsAreNotOneRun)
{
    const auto result = RunWith<WriteFlashSEPFirmware>(
        Controller("1"), Held(image_, {{"ATTR_NAME_UNIQUE_ID", UniqueId(40)}, {"ATTR_NAME_UNIQUE_ID", UniqueId(43)}}));
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"),
              "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT_COMBINATION");
    EXPECT_TRUE(Events().empty());
}

TEST_F(SEPFlashFlow, NumbersBeyondTheirFieldsAreRefusedBeforeAnythingIsPaused)
{
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE", "65536"},
        {"ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE", "-1"},
        // Its milliseconds would not fit the wait.
        {"ATTR_NAME_RESCAN_DELAY", "2147484"},
    };
    for (const auto& c : cases) {
        StartRecording();
        const auto result = RunWith<WriteFlashSEPFirmware>(
            Controller("1"), Held(image_, {{"ATTR_NAME_PRODUCT_ID", kBinaryProduct}, {c.name, c.value}}));
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID") << c.value;
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), c.name);
        const auto events = Events();
        EXPECT_EQ(std::count_if(events.begin(), events.end(),
                                [](const std::string& e) { return e != "resume"; }),
                  0)
            << c.value;
    }
}

TEST_F(SEPFlashFlow, LongResetProductsBehindTheAdapterPauseThemselvesAndAreNotLookedFor)
{
    const Core::DevicePtr adapter = Find(root_, "ATTR_VALUE_TYPE_HBA");
    const Core::DevicePtr sep = Find(adapter, "ATTR_VALUE_TYPE_SEP");
    ASSERT_TRUE(sep);
    // No reset choice is offered for these products.
    const auto capability = WriteFlashSEPFirmware().GetCapability(sep);
    for (auto it = capability->SubCapabilitiesBegin(); it != capability->SubCapabilitiesEnd(); ++it)
        EXPECT_NE((*it)->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME"), "ATTR_NAME_RESET_SEP");

    const auto image = SEPFirmwareImage("OR-STOR-SRV 1U", "1.10", 2000);
    const auto result =
        RunWith<WriteFlashSEPFirmware>(adapter, Held(image, {{"ATTR_NAME_PRODUCT_ID", "OR-STOR-SRV 1U  "}}));
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
    EXPECT_EQ(Events(), (std::vector<std::string>{"csmi-pause", "wb14@0", "wb15@0", "csmi-resume", "csmi-pause",
                                                  "wb14@0", "wb15@0", "csmi-resume"}));
    // Two seconds before each reset, then the product's wait.
    EXPECT_EQ(Slept(), 2 * (2000 + 135000u));
}

TEST_F(SEPFlashFlow, ResetActivatesADeferredDownloadForGood)
{
    const auto image = SEPFirmwareImage("SXB24 ENCL G3", "3.50", 2000);
    ASSERT_TRUE(RunWith<WriteFlashSESFirmware>(Sep(40), Held(image, {{"ATTR_NAME_SCSI_WRITE_BUFFER_MODE", "14"}}))
                    .IsSuccess());
    EXPECT_EQ(SimRevision(40), "3.20");
    StartRecording();
    ASSERT_TRUE(RunWith<WriteResetSEP>(Sep(40), {}).IsSuccess());
    EXPECT_EQ(WriteBuffers(), std::vector<std::string>{"15/0"});
    EXPECT_EQ(RevisionInNewProcess(UniqueId(40)), "3.50");
}

TEST_F(SEPFlashFlow, FiltersGiveTheirReasons)
{
    auto reason = [](const Core::FilterReturn& answer) {
        return answer.IsAvailable() ? std::string("-") : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
    };
    const Core::DevicePtr adapterSep = Find(Find(root_, "ATTR_VALUE_TYPE_HBA"), "ATTR_VALUE_TYPE_SEP");
    const Core::DevicePtr oldSep = Sep(20, "2");
    const struct {
        const char* what;
        std::string answer;
        const char* expected;
    } cases[] = {
        {"reset, binary product", reason(WriteResetSEPFilter().Apply(Sep(40))), "-"},
        {"reset, below its minimum", reason(WriteResetSEPFilter().Apply(Sep(45))),
         "ATTR_VALUE_UNAVAILABLE_REASON_SEP_CANNOT_BE_RESET"},
        {"reset, old controller", reason(WriteResetSEPFilter().Apply(oldSep)),
         "ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE"},
        {"reset, behind the adapter", reason(WriteResetSEPFilter().Apply(adapterSep)), "-"},
        {"flash, below its minimum", reason(WriteFlashSEPFirmwareFilter().Apply(Sep(45))),
         "ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION"},
        {"flash, controller", reason(WriteFlashSEPFirmwareFilter().Apply(Controller("1"))), "-"},
        {"flash, old controller", reason(WriteFlashSEPFirmwareFilter().Apply(Controller("2"))),
         "ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE"},
        {"SES flash, family row", reason(WriteFlashSESFirmwareFilter().Apply(Sep(40))), "-"},
        {"SES flash, old controller", reason(WriteFlashSESFirmwareFilter().Apply(oldSep)),
         "ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.answer, c.expected) << c.what;

    // Runs on processors their filters refuse say why and send nothing.
    auto result = RunWith<WriteFlashSEPFirmware>(Sep(45), Held(image_));
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION");
    result = RunWith<WriteResetSEP>(Sep(45), {});
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_SEP_CANNOT_BE_RESET");
    EXPECT_TRUE(Events().empty());
}

} // namespace
} // namespace Operations::Test
