// The controller firmware operations against the simulated controllers of
// the default machine: slot 1 keeps two ROM images, slot 2 one.
#include "devicemodel/operations/Registration.h"
#include "devicemodel/operations/flash/ImageBuffer.h"
#include "devicemodel/operations/flash/NVRAMOperations.h"
#include "devicemodel/operations/flash/RomImageOperations.h"
#include "devicemodel/operations/flash/WriteBackgroundActivity.h"
#include "devicemodel/operations/flash/WriteFlashArrayControllerFirmware.h"
#include "devicemodel/operations/flash/WriteFlashFBWC.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "platform/sim/FirmwareImage.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace Operations::Test {
namespace {

using FirmwareArguments = std::vector<std::pair<std::string, Core::AttributeValue>>;

std::vector<std::uint8_t> ControllerImage(const std::string& model, const std::string& revision,
                                          std::size_t totalLength)
{
    return Sim::MakeFirmwareImage({Sim::FirmwareTarget::Controller, model, revision},
                                  totalLength - Sim::kFirmwareImageHeaderSize);
}

class ControllerFirmware : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        RegisterFlashErrorStatusOnce();
        OpenMachine(Sim::DefaultMachinePath(), state_.string());
        sim_->machine().Log().Clear();
    }

    static Core::OperationReturn Run(const Core::DevicePtr& device, Core::DeviceOperation* operation,
                                     const FirmwareArguments& arguments)
    {
        Common::shared_ptr<Core::DeviceOperation> owned(operation);
        for (const auto& [name, value] : arguments)
            owned->AddArgument(Core::DeviceOperation::ActionSet, name, value);
        return device->PerformOperation(owned);
    }

    std::string WriteFile(const std::vector<std::uint8_t>& bytes)
    {
        std::filesystem::create_directories(state_);
        const std::string path = (state_ / "image.bin").string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    Core::OperationReturn FlashFile(const std::string& slot, const std::vector<std::uint8_t>& image)
    {
        return Run(Controller(slot), new WriteFlashArrayControllerFirmware,
                   {{"ATTR_NAME_FIRMWARE_FILE_NAME", WriteFile(image)}});
    }

    Sim::ControllerFirmware SimFirmware(std::size_t adapter, std::string* running = nullptr)
    {
        const Sim::MachineDescription state = sim_->machine().Snapshot();
        if (running != nullptr)
            *running = state.adapters.at(adapter).controller->firmwareVersion;
        return state.adapters.at(adapter).controller->firmware;
    }

    // The 32-bit parameters of one opcode's commands, in order.
    std::vector<std::uint32_t> Parameters(std::uint8_t opcode)
    {
        std::vector<std::uint32_t> parameters;
        for (const Sim::CommandRecord& r : sim_->machine().Log().Entries())
            if (r.kind == Sim::RequestKind::Bmic && r.opcode == opcode)
                parameters.push_back(r.target32);
        return parameters;
    }

    std::filesystem::path state_ = SimTest::FreshStateDirectory();
};

TEST(ControllerFirmwareSegments, ParameterSpreadsNumberAndCountOverFourBytes)
{
    EXPECT_EQ(WriteFlashArrayControllerFirmware::SegmentParameter(1, 1), 0x0101u);
    EXPECT_EQ(WriteFlashArrayControllerFirmware::SegmentParameter(2, 2), 0x0202u);
    // Segment 257 of 300: n low, N low, n high, N high.
    EXPECT_EQ(WriteFlashArrayControllerFirmware::SegmentParameter(257, 300), 0x01012C01u);
}

TEST_F(ControllerFirmware, FlashFromFileRunsAfterTheSoftReset)
{
    const auto result = FlashFile("1", ControllerImage("LANSTEAD", "2.70", 16385));
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
    EXPECT_EQ(Commands("slot1"), (std::vector<std::string>{"98w", "d3w", "d2w", "d2w", "f7w", "99w"}));
    EXPECT_EQ(Parameters(0xD2), (std::vector<std::uint32_t>{0x0201, 0x0202}));
    EXPECT_EQ(Parameters(0xF7), std::vector<std::uint32_t>{0});
    std::string running;
    EXPECT_EQ(SimFirmware(0, &running).otherRevision, "2.70");
    EXPECT_EQ(running, "2.62");

    ASSERT_TRUE(Run(Controller("1"), new WriteSoftResetArrayController, {}).IsSuccess());
    EXPECT_EQ(SimFirmware(0, &running).otherRevision, "2.62");
    EXPECT_EQ(running, "2.70");
}

TEST_F(ControllerFirmware, ANewProcessBootsTheFlashedImage)
{
    ASSERT_TRUE(FlashFile("1", ControllerImage("LANSTEAD", "2.70", 5000)).IsSuccess());
    OpenMachine(Sim::DefaultMachinePath(), state_.string());
    std::string running;
    SimFirmware(0, &running);
    EXPECT_EQ(running, "2.70");
    EXPECT_EQ(Controller("1")->GetValueFor("ATTR_NAME_INACTIVE_FIRMWARE_REVISION"), "2.62");
}

TEST_F(ControllerFirmware, RefusedImagesAreFlashErrorsAndResume)
{
    auto badCrc = ControllerImage("LANSTEAD", "2.70", 40000);
    badCrc.back() ^= 0xFF;
    auto truncated = ControllerImage("LANSTEAD", "2.70", 40000);
    truncated.resize(30000);
    const std::vector<std::uint8_t> images[] = {ControllerImage("LORDRIFT", "2.70", 40000), badCrc, truncated};
    for (const auto& image : images) {
        sim_->machine().Log().Clear();
        const auto result = FlashFile("1", image);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
        EXPECT_EQ(Commands("slot1").back(), "99w");
        EXPECT_EQ(SimFirmware(0).otherRevision, "2.50");
    }
}

TEST_F(ControllerFirmware, AFailedSegmentStopsTheTransfer)
{
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0xD2), Sim::Fault::CheckCondition(5, 0x24, 0).After(2));
    const auto result = FlashFile("1", ControllerImage("LANSTEAD", "2.70", 10 * 16384));
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(Parameters(0xD2).size(), 3u);
    EXPECT_TRUE(Parameters(0xF7).empty());
    EXPECT_EQ(Commands("slot1").back(), "99w");
}

TEST_F(ControllerFirmware, HeldImagesAreCheckedBeforeAnythingIsSent)
{
    const auto image = ControllerImage("LANSTEAD", "2.70", 20000);
    Operations::ImageBuffer holder{image.data(), image.size()};
    const struct {
        Core::AttributeValue address;
        std::string size;
        const char* invalid;
    } cases[] = {
        {Core::AttributeValue("140737488355328"), "20000", "ATTR_NAME_BUFFER_ADDRESS"},
        {Core::AttributeValue(&holder), "0", "ATTR_NAME_BUFFER_SIZE"},
        {Core::AttributeValue(&holder), "20001", "ATTR_NAME_BUFFER_SIZE"},
        {Core::AttributeValue(&holder), "-1", "ATTR_NAME_BUFFER_SIZE"},
        // 2^32 + 20,000: must not wrap to a size that fits the image.
        {Core::AttributeValue(&holder), "4294987296", "ATTR_NAME_BUFFER_SIZE"},
        {Core::AttributeValue(&holder), "18446744073709571616", "ATTR_NAME_BUFFER_SIZE"},
        {Core::AttributeValue(&holder), "20000 blocks", "ATTR_NAME_BUFFER_SIZE"},
    };
    for (const auto& c : cases) {
        const auto result = Run(Controller("1"), new WriteFlashArrayControllerFirmware,
                                {{"ATTR_NAME_BUFFER_ADDRESS", c.address}, {"ATTR_NAME_BUFFER_SIZE", c.size}});
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), c.invalid);
        EXPECT_TRUE(Commands("slot1").empty());
    }
    const auto result = Run(Controller("1"), new WriteFlashArrayControllerFirmware,
                            {{"ATTR_NAME_BUFFER_ADDRESS", Core::AttributeValue(&holder)},
                             {"ATTR_NAME_BUFFER_SIZE", "20000"},
                             {"ATTR_NAME_TOFU", "ATTR_VALUE_TOFU_DISABLE"}});
    EXPECT_TRUE(result.IsSuccess());
    EXPECT_EQ(SimFirmware(0).otherRevision, "2.70");
}

TEST_F(ControllerFirmware, PowerLostWhileWritingTheImage)
{
    struct Case {
        const char* slot;
        const char* adapter;
        std::size_t index;
        const char* model;
    };
    for (const Case& c : {Case{"1", "slot1", 0, "LANSTEAD"}, Case{"2", "slot2", 1, "LORDRIFT"}}) {
        OpenMachine(Sim::DefaultMachinePath(), state_.string());
        std::string before;
        SimFirmware(c.index, &before);
        sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0xF7, c.adapter), Sim::Fault::PowerLost());
        EXPECT_FALSE(FlashFile(c.slot, ControllerImage(c.model, "9.99", 5000)).IsSuccess());
        // Without power nothing answers, not even the resume.
        const std::vector<Sim::CommandRecord> log = sim_->machine().Log().Entries();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().opcode, 0x99);
        EXPECT_NE(log.back().windowsError, 0u);

        // Powered on again: two images run the old one, one image is left without code.
        OpenMachine(Sim::DefaultMachinePath(), state_.string());
        const Sim::MachineDescription state = sim_->machine().Snapshot();
        const Sim::Adapter& adapter = state.adapters.at(c.index);
        if (c.index == 0) {
            EXPECT_EQ(adapter.controller->firmwareVersion, before);
            EXPECT_EQ(adapter.status, Sim::AdapterStatus::Ok);
            EXPECT_FALSE(Run(Controller("1"), new WriteToggleActiveRomImage, {}).IsSuccess());
        } else {
            EXPECT_EQ(adapter.status, Sim::AdapterStatus::Failed);
            EXPECT_EQ(adapter.failureCode, 0x00F7);
        }
    }
}

TEST_F(ControllerFirmware, TofuGoesOnlyToAControllerThatTakesIt)
{
    OpenMachine((std::filesystem::path(Sim::DefaultMachinePath()).parent_path() / "large.json").string(),
                state_.string());
    const auto image = ControllerImage("HELBURN", "7.10", 20000);
    Operations::ImageBuffer holder{image.data(), image.size()};
    const FirmwareArguments tofu = {{"ATTR_NAME_BUFFER_ADDRESS", Core::AttributeValue(&holder)},
                                    {"ATTR_NAME_BUFFER_SIZE", "20000"},
                                    {"ATTR_NAME_TOFU", "ATTR_VALUE_TOFU_ENABLE"}};
    EXPECT_EQ(Controller("21")->GetValueFor("ATTR_NAME_IS_TOFU_SUPPORTED"), "ATTR_VALUE_IS_TOFU_SUPPORTED_TRUE");
    EXPECT_EQ(Controller("10")->GetValueFor("ATTR_NAME_IS_TOFU_SUPPORTED"), "ATTR_VALUE_IS_TOFU_SUPPORTED_FALSE");
    sim_->machine().Log().Clear();
    ASSERT_TRUE(Run(Controller("21"), new WriteFlashArrayControllerFirmware, tofu).IsSuccess());
    EXPECT_EQ(Parameters(0xF7), std::vector<std::uint32_t>{2});
    // Saved: a new process boots the new revision.
    OpenMachine((std::filesystem::path(Sim::DefaultMachinePath()).parent_path() / "large.json").string(),
                state_.string());
    const Sim::MachineDescription state = sim_->machine().Snapshot();
    for (const Sim::Adapter& adapter : state.adapters) {
        if (adapter.id == "kestle") {
            EXPECT_EQ(adapter.controller->firmwareVersion, "7.10");
        }
    }

    // A controller without TOFU refuses the parameter and keeps its image.
    sim_->machine().Log().Clear();
    const auto other = ControllerImage("MARROK", "2.70", 20000);
    Operations::ImageBuffer otherHolder{other.data(), other.size()};
    const auto refused = Run(Controller("10"), new WriteFlashArrayControllerFirmware,
                             {{"ATTR_NAME_BUFFER_ADDRESS", Core::AttributeValue(&otherHolder)},
                              {"ATTR_NAME_BUFFER_SIZE", "20000"},
                              {"ATTR_NAME_TOFU", "ATTR_VALUE_TOFU_ENABLE"}});
    EXPECT_FALSE(refused.IsSuccess());
    EXPECT_EQ(Parameters(0xF7), std::vector<std::uint32_t>{2});
}

TEST_F(ControllerFirmware, ToggleSwapsOnlyWithTwoImages)
{
    WriteToggleActiveRomImage toggle;
    EXPECT_TRUE(toggle.pFilterImpl()->Apply(Controller("1")).IsAvailable());
    EXPECT_EQ(toggle.pFilterImpl()->Apply(Controller("2")).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_RECOVERY_ROM_NOT_SUPPORTED");
    ASSERT_TRUE(Run(Controller("1"), new WriteToggleActiveRomImage, {}).IsSuccess());
    ASSERT_TRUE(Run(Controller("1"), new WriteSoftResetArrayController, {}).IsSuccess());
    std::string running;
    EXPECT_EQ(SimFirmware(0, &running).otherRevision, "2.62");
    EXPECT_EQ(running, "2.50");
    // The simulated controller refuses a toggle with one image.
    EXPECT_FALSE(Run(Controller("2"), new WriteToggleActiveRomImage, {}).IsSuccess());
}

TEST_F(ControllerFirmware, NVRAMIsWrittenVerifiedAndReadBack)
{
    std::vector<std::uint8_t> image(256);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i ^ 0x5A);
    Operations::ImageBuffer holder{image.data(), image.size()};
    const FirmwareArguments write = {{"ATTR_NAME_BUFFER_ADDRESS", Core::AttributeValue(&holder)},
                             {"ATTR_NAME_BUFFER_SIZE", "256"},
                             {"ATTR_NAME_BMIC_I2C_ID", "8"}};
    const auto written = Run(Controller("2"), new WriteFlashNVRAM, write);
    ASSERT_TRUE(written.IsSuccess()) << written.GetValueFor("ATTR_NAME_STATUS");
    EXPECT_EQ(Parameters(0x46), (std::vector<std::uint32_t>{0x08010000, 0x08000000}));

    OpenMachine(Sim::DefaultMachinePath(), state_.string());
    const std::string output = (state_ / "nvram.bin").string();
    ASSERT_TRUE(Run(Controller("2"), new ReadNVRAM, {{"ATTR_NAME_OUTPUT_FILE_NAME", output},
                                                    {"ATTR_NAME_BMIC_I2C_ID", "8"}})
                    .IsSuccess());
    std::ifstream in(output, std::ios::binary);
    const std::vector<std::uint8_t> read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(read, image);

    // An identifier the controller does not offer is refused unsent.
    sim_->machine().Log().Clear();
    FirmwareArguments other = write;
    other.back().second = "6";
    const auto refused = Run(Controller("2"), new WriteFlashNVRAM, other);
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_BMIC_I2C_ID");
    EXPECT_TRUE(Parameters(0x46).empty());
}

TEST_F(ControllerFirmware, BackgroundActivityPausesWithTheHotplugFlag)
{
    const struct {
        FirmwareArguments arguments;
        std::uint8_t opcode;
        std::uint32_t parameter;
    } cases[] = {
        {{{"ATTR_NAME_BACKGROUND_ACTIVITY_STATE", "ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE"}}, 0x98, 1},
        {{{"ATTR_NAME_BACKGROUND_ACTIVITY_STATE", "ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE"},
          {"ATTR_NAME_DISABLE_HOTPLUG_EVENTS", "ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE"}},
         0x99, 0},
    };
    for (const auto& c : cases) {
        sim_->machine().Log().Clear();
        ASSERT_TRUE(Run(Controller("1"), new WriteBackgroundActivity, c.arguments).IsSuccess());
        EXPECT_EQ(Parameters(c.opcode), std::vector<std::uint32_t>{c.parameter});
        EXPECT_EQ(SimFirmware(0).backgroundPaused, c.opcode == 0x98);
        const auto sent = sim_->machine().Log().Find(
            [&c](const Sim::CommandRecord& r) { return r.kind == Sim::RequestKind::Bmic && r.opcode == c.opcode; });
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].backgroundPaused, std::optional<bool>(c.opcode == 0x98));
    }
    sim_->machine().Log().Clear();
    const auto unknown = Run(Controller("1"), new WriteBackgroundActivity,
                             {{"ATTR_NAME_BACKGROUND_ACTIVITY_STATE", "ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_PAUSED"}});
    EXPECT_EQ(unknown.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_TRUE(Commands("slot1").empty());
}

TEST_F(ControllerFirmware, CacheModuleTakesItsImageInOneCommand)
{
    OpenMachine((std::filesystem::path(Sim::DefaultMachinePath()).parent_path() / "large.json").string());
    sim_->machine().Log().Clear();
    const auto image = Sim::MakeFirmwareImage({Sim::FirmwareTarget::CacheModule, "FBWC-FELDSPAR-1G", "1.20"},
                                              49152 - Sim::kFirmwareImageHeaderSize);
    Operations::ImageBuffer holder{image.data(), image.size()};
    const auto result = Run(Controller("6"), new WriteFlashFBWC,
                            {{"ATTR_NAME_BUFFER_ADDRESS", Core::AttributeValue(&holder)},
                             {"ATTR_NAME_BUFFER_SIZE", "49152"}});
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
    const auto sent = sim_->machine().Log().Find(
        [](const Sim::CommandRecord& r) { return r.kind == Sim::RequestKind::Bmic && r.opcode == 0x6C; });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].transferLength, 0xC000);
    EXPECT_EQ(sim_->machine().Snapshot().adapters.at(5).controller->firmware.cacheModule->revision,
              "1.20");

    const auto other = Sim::MakeFirmwareImage({Sim::FirmwareTarget::CacheModule, "FBWC-OTHER", "1.30"}, 100);
    Operations::ImageBuffer otherHolder{other.data(), other.size()};
    const auto refused = Run(Controller("6"), new WriteFlashFBWC,
                             {{"ATTR_NAME_BUFFER_ADDRESS", Core::AttributeValue(&otherHolder)},
                              {"ATTR_NAME_BUFFER_SIZE", std::to_string(other.size())}});
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
}

} // namespace
} // namespace Operations::Test
