// CSMI requests and the AAC interface: request buffers byte for byte and
// the answers read back.
#include <gtest/gtest.h>

#include <cstring>

#include "devicemodel/sysmod/AacInterface.h"
#include "devicemodel/sysmod/CSMICommand.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/CsmiRequests.h"
#include "devicemodel/sysmod/DeviceNode.h"
#include "devicemodel/sysmod/DispatchByAddress.h"
#include "devicemodel/sysmod/IoControl.h"
#include "devicemodel/sysmod/SMPCommand.h"
#include "devicemodel/sysmod/TransportInterfaces.h"
#include "devicemodel/sysmod/tests/LogCapture.h"
#include "devicemodel/sysmod/tests/ScriptedMachine.h"
#include "devicemodel/sysmod/tests/SendPathHelpers.h"
#include "platform/OpenHandles.h"
#include "platform/StorageIoctl.h"

namespace {

using namespace Interface::SysMod;
using namespace SysModTest;

const std::string kHba = "\\\\?\\pci#hba#1";

class CsmiTest : public ::testing::Test {
protected:
    ScriptedMachineScope scope;
    ScriptedMachine& machine = scope.machine;
    std::uint8_t sense[32] = {};
};

// A CSMI driver's answer to an SSP pass-through.
IoHandler SspAnswer(std::uint32_t returnCode, std::uint32_t transferred, std::uint8_t scsiStatus,
                    std::uint16_t responseLength) {
    return Answer([=](std::span<std::uint8_t> out) {
        PutLe(out, 20, 4, returnCode);
        out[101] = 0x01;
        out[104] = responseLength != 0 ? 2 : 0;
        out[105] = scsiStatus;
        out[106] = static_cast<std::uint8_t>(responseLength >> 8);
        out[107] = static_cast<std::uint8_t>(responseLength);
        for (int i = 0; i < 256; ++i)
            out[108 + i] = static_cast<std::uint8_t>(i);
        PutLe(out, 364, 4, transferred);
        for (std::size_t i = 368; i < out.size(); ++i)
            out[i] = 0xD7;
    });
}

TEST_F(CsmiTest, SspPassThroughByteForByte) {
    machine.AddDevice(kHba, SspAnswer(0, 116, 0, 0));
    const std::uint8_t inquiry[6] = {0x12, 0, 0, 0, 0x74, 0};
    std::vector<std::uint8_t> data(116, 0);
    Command::SCSIRequest request =
        ScsiRequest(Command::kDirectionIn, inquiry, 6, data.data(), 116, sense, 32);
    EXPECT_TRUE(SendSCSIByAddress(MakeAddress(kHba, "2", "CSMI:4:5000000000000001"), request));

    const auto& sent = machine.Sent();
    ASSERT_EQ(sent.size(), 368u + 116u);
    ExpectMiniportHeader(sent, std::string("CSMISAS\0", 8), 60, 24, 368 + 116 - 28);
    EXPECT_EQ(Slice(sent, 28, 4), (std::vector<std::uint8_t>{4, 0xFF, 0, 0}));
    EXPECT_EQ(Slice(sent, 32, 8), (std::vector<std::uint8_t>{0x50, 0, 0, 0, 0, 0, 0, 0x01}));
    EXPECT_TRUE(AllZero(sent, 40, 8));
    EXPECT_EQ(Slice(sent, 48, 4), (std::vector<std::uint8_t>{6, 0, 0, 0}));
    EXPECT_EQ(Slice(sent, 52, 16), (std::vector<std::uint8_t>{0x12, 0, 0, 0, 0x74, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Le(sent, 68, 4), 1u);
    EXPECT_TRUE(AllZero(sent, 72, 24));
    EXPECT_EQ(Le(sent, 96, 4), 116u);
    EXPECT_TRUE(AllZero(sent, 100, 368 + 116 - 100));

    EXPECT_EQ(data[0], 0xD7);
    EXPECT_EQ(request.commandStatus, 0);
    EXPECT_EQ(request.lowLevelStatus, 0);
    EXPECT_EQ(request.senseLength, 0u);  // no sense data present
}

TEST_F(CsmiTest, SspAnswersShortTransfersSenseAndRefusals) {
    LogCapture log(0x40);
    std::vector<std::uint8_t> data(512, 0);
    const std::uint8_t read10[10] = {0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    DeviceNodeHandle node;
    machine.AddDevice(kHba, SspAnswer(0, 200, 2, 96));
    OpenDevicePath(node, kHba, false);
    const CsmiAddress address = {4, 0x50, 0, 0, 0, 0, 0, 0, 1};

    IoControlContext context(0);
    std::uint32_t dataLength = 512;
    std::uint32_t senseLength = sizeof sense;
    std::uint8_t scsiStatus = 0;
    EXPECT_TRUE(SendCsmiSspPassThrough(context, node, Command::kDirectionIn, address, read10, 10, data.data(),
                                       dataLength, sense, senseLength, scsiStatus));
    EXPECT_EQ(dataLength, 200u);
    EXPECT_EQ(data[199], 0xD7);
    EXPECT_EQ(data[200], 0);
    EXPECT_EQ(scsiStatus, 2);
    EXPECT_EQ(senseLength, 32u);
    EXPECT_EQ(sense[31], 31);
    EXPECT_NE(log.Text().find("BSSPStatus = 0x01"), std::string::npos);

    machine.AddDevice(kHba, SspAnswer(3, 0, 8, 0));
    dataLength = 512;
    scsiStatus = 0;
    EXPECT_FALSE(SendCsmiSspPassThrough(context, node, Command::kDirectionIn, address, read10, 10, data.data(),
                                        dataLength, sense, senseLength, scsiStatus));
    EXPECT_EQ(scsiStatus, 8);
    EXPECT_NE(log.Text().find("CSMIPT Failed. Code 0x00000003"), std::string::npos);
    EXPECT_NE(log.Text().find("CSMI(Opcode: 0x00000018) BS:880"), std::string::npos);
    EXPECT_NE(log.Text().find("CSMI(Opcode: 0x00000018) Status: OK, ReturnCode: 0x00000003, LLError: 0x00000000"),
              std::string::npos);
}

TEST_F(CsmiTest, AddressFormsOfTheSspRoad) {
    LogCapture log(0x20);
    machine.AddDevice(kHba, SspAnswer(0, 0, 0, 0));
    const std::uint8_t tur[6] = {};
    Command::SCSIRequest request = ScsiRequest(Command::kDirectionNone, tur, 6);
    EXPECT_FALSE(SendSCSIByAddress(MakeAddress(kHba, "2", "CSMI:5000000000000001"), request));
    EXPECT_EQ(request.commandStatus, 0);
    EXPECT_FALSE(SendSCSIByAddress(MakeAddress(kHba, "2", "CSMI::5000000000000001"), request));
    EXPECT_EQ(request.commandStatus, kInvalidAddressCommandStatus);
    EXPECT_EQ(log.Count("Invalid or empty CSMI address. Command failed."), 1);
    EXPECT_FALSE(SendSCSIByAddress(MakeAddress(kHba, "2", "SAS:4:5000000000000001"), request));
    EXPECT_TRUE(machine.requests.empty());
    EXPECT_TRUE(SendSCSIByAddress(MakeAddress(kHba, "2", "CSMI:0:5000000000000001"), request));
    EXPECT_EQ(Le(machine.Sent(), 68, 4), 4u);  // no data
}

TEST_F(CsmiTest, InformationRequestsTakeTheSignatureOfTheFlag) {
    machine.AddDevice(kHba, Answer([](std::span<std::uint8_t> out) { out[28] = 'D'; }));
    DeviceNodeHandle node;
    OpenDevicePath(node, kHba, false);
    struct Case {
        bool (*request)(IoControlContext&, const DeviceNodeHandle&);
        std::uint8_t legacy;
        std::size_t size;
        std::uint32_t opcode;
        std::uint32_t length;
        const char* signature;
    } cases[] = {
        {GetCsmiDriverInfo, 1, 204, 1, 172, "BRDCSMI"},   {GetCsmiDriverInfo, 0, 204, 1, 176, "CSMIALL"},
        {GetCsmiControllerConfig, 1, 196, 2, 168, "BRDCSMI"}, {GetCsmiControllerConfig, 0, 208, 2, 180, "CSMIALL"},
        {GetCsmiControllerStatus, 1, 64, 3, 36, "BRDCSMI"}, {GetCsmiControllerStatus, 0, 64, 3, 36, "CSMIALL"},
    };
    for (const Case& c : cases) {
        machine.requests.clear();
        IoControlContext context(c.legacy);
        context.requestArea[100] = 0xEE;
        ASSERT_TRUE(c.request(context, node)) << c.opcode;
        const auto& sent = machine.Sent();
        ASSERT_EQ(sent.size(), c.size);
        ExpectMiniportHeader(sent, std::string(c.signature) + '\0', 60, c.opcode, c.length);
        EXPECT_TRUE(AllZero(sent, 28, c.size - 28));  // the area was cleared first
        EXPECT_EQ(context.requestArea[28], 'D');       // answered into the area
    }

    DeviceNodeHandle closed;
    IoControlContext context(0);
    context.lastError = 77;
    EXPECT_FALSE(GetCsmiDriverInfo(context, closed));
    EXPECT_EQ(context.lastError, 77u);
}

class AddressedCsmi : public CSMIDevice {
public:
    explicit AddressedCsmi(std::string address) : address_(std::move(address)) {}
    bool Send(Command::CSMIParameterBlock& block) override { return SendCSMIByAddress(address_, block); }

private:
    std::string address_;
};

TEST_F(CsmiTest, PauseAndResumeBackgroundActivity) {
    std::uint32_t answerCode = 0;
    machine.AddDevice(kHba, Answer([&](std::span<std::uint8_t> out) { PutLe(out, 20, 4, answerCode); }));
    AddressedCsmi device(MakeAddress(kHba, "2", "CSMI:3:500000E012345678"));
    for (bool pause : {true, false}) {
        machine.requests.clear();
        CSMIPauseResumeActivity command(pause ? 1 : 0);
        EXPECT_TRUE(command.Send(&device));
        const auto& sent = machine.Sent();
        ASSERT_EQ(sent.size(), 100u);
        ExpectMiniportHeader(sent, std::string("CSMISAS\0", 8), 60, pause ? 37 : 38, 72);
        EXPECT_EQ(Slice(sent, 28, 8), (std::vector<std::uint8_t>{0x50, 0, 0, 0xE0, 0x12, 0x34, 0x56, 0x78}));
        EXPECT_TRUE(AllZero(sent, 36, 64));
    }
    answerCode = 4;
    CSMIPauseResumeActivity refused(1);
    EXPECT_FALSE(refused.Send(&device));

    machine.requests.clear();
    AddressedCsmi notCsmi(MakeAddress(kHba, "0", "CISS:0000000000000000"));
    EXPECT_FALSE(refused.Send(&notCsmi));
    AddressedCsmi noSecondColon(MakeAddress(kHba, "2", "CSMI:3"));
    EXPECT_FALSE(refused.Send(&noSecondColon));
    EXPECT_TRUE(machine.requests.empty());
}

// --- AAC interface -------------------------------------------------------------

const std::string kAac = "\\\\?\\pci#aac#1";

class AacTest : public CsmiTest {};

TEST_F(AacTest, RawSrbLayoutWithAndWithoutSense) {
    machine.AddDevice(kAac, Answer([](std::span<std::uint8_t> out) {
                          out[31] = 1;   // SRB status: success
                          out[32] = 2;   // check condition
                          out[39] = 18;  // sense bytes returned
                          out[116] = 0x70;
                          PutLe(out, 44, 4, 24);
                      }));
    DeviceNodeHandle node;
    OpenDevicePath(node, kAac, false);
    const std::uint8_t inquiry[6] = {0x12, 0, 0, 0, 24, 0};
    std::vector<std::uint8_t> data(24, 0);
    std::uint32_t transferred = 0;
    std::uint32_t senseOut = 0;
    std::uint8_t scsiStatus = 0;
    std::uint8_t srbStatus = 0;

    ASSERT_TRUE(SendAacRawSrb(node, 1, 2, 3, 6, inquiry, transferred, data.data(), 24, Command::kDirectionIn,
                              senseOut, sense, 32, scsiStatus, srbStatus));
    auto sent = machine.Sent();
    ASSERT_EQ(sent.size(), 152u + 24u);
    ExpectMiniportHeader(sent, std::string("AACAPI\0\0", 8), 180, 0x42264, 152 + 24 - 28);
    EXPECT_EQ(Le(sent, 28, 2), 88u);
    EXPECT_EQ(Slice(sent, 30, 10), (std::vector<std::uint8_t>{0, 0, 0, 1, 2, 3, 0, 0, 6, 32}));
    EXPECT_EQ(Le(sent, 40, 4), 0x40u);
    EXPECT_EQ(Le(sent, 44, 4), 24u);
    EXPECT_EQ(Le(sent, 48, 4), 60u);
    EXPECT_TRUE(AllZero(sent, 52, 48));
    EXPECT_EQ(Slice(sent, 100, 6), std::vector<std::uint8_t>(inquiry, inquiry + 6));
    EXPECT_TRUE(AllZero(sent, 106, 152 + 24 - 106));
    EXPECT_EQ(transferred, 24u);
    EXPECT_EQ(scsiStatus, 2);
    EXPECT_EQ(srbStatus, 1);
    EXPECT_EQ(senseOut, 18u);
    EXPECT_EQ(sense[0], 0x70);

    // Without sense the data starts at 120 and auto-sense is off; an SRB
    // status still "pending" is a failure.
    machine.requests.clear();
    machine.AddDevice(kAac, Answer());
    EXPECT_FALSE(SendAacRawSrb(node, 1, 2, 3, 6, inquiry, transferred, data.data(), 24, Command::kDirectionIn,
                               senseOut, nullptr, 0, scsiStatus, srbStatus));
    sent = machine.Sent();
    ASSERT_EQ(sent.size(), 120u + 24u);
    EXPECT_EQ(sent[39], 0);
    EXPECT_EQ(Le(sent, 40, 4), 0x20u | 0x40u);

    // Refused before sending: a long CDB, a transfer without data.
    machine.requests.clear();
    const std::uint8_t longCdb[17] = {};
    EXPECT_FALSE(SendAacRawSrb(node, 0, 0, 0, 17, longCdb, transferred, data.data(), 24, Command::kDirectionIn,
                               senseOut, nullptr, 0, scsiStatus, srbStatus));
    EXPECT_FALSE(SendAacRawSrb(node, 0, 0, 0, 6, inquiry, transferred, nullptr, 0, Command::kDirectionOut, senseOut,
                               nullptr, 0, scsiStatus, srbStatus));
    EXPECT_TRUE(machine.requests.empty());
}

TEST_F(AacTest, ControllerCommandThroughTheTunnel) {
    // The tunnel buffer rides as data after a 32-byte sense area (offset 152).
    machine.AddDevice(kAac, Answer([](std::span<std::uint8_t> out) {
                          out[31] = 1;
                          std::uint8_t* tunnel = out.data() + 152;
                          tunnel[104] = 2;     // sense present
                          tunnel[105] = 2;     // the inner command's check condition
                          tunnel[107] = 18;    // response length
                          tunnel[108] = 0x70;
                          tunnel[368] = 0x42;  // first data byte
                      }));
    std::vector<std::uint8_t> data(512, 0);
    std::uint8_t cdb[16] = {0x26, 0, 0, 0, 0, 0, 0x11, 0x02, 0x00, 0};
    Command::SCSIRequest request =
        ScsiRequest(Command::kDirectionIn, cdb, 10, data.data(), 512, sense, 32);
    EXPECT_TRUE(SendSCSIByAddress(MakeAddress(kAac, "1", "CISS:0000004000000000", "SCSI:0:9:1"), request));

    const auto& sent = machine.Sent();
    ASSERT_EQ(sent.size(), 152u + 884u);
    EXPECT_EQ(Slice(sent, 33, 3), (std::vector<std::uint8_t>{0, 9, 1}));
    EXPECT_EQ(sent[38], 16);
    EXPECT_EQ(Slice(sent, 100, 16),
              (std::vector<std::uint8_t>{0x27, 0, 0, 0, 0, 0x18, 0x68, 0x03, 0x74, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Le(sent, 40, 4), 0x40u | 0x80u);
    EXPECT_EQ(Le(sent, 44, 4), 884u);
    const std::vector<std::uint8_t> tunnel = Slice(sent, 152, 884);
    ExpectMiniportHeader(tunnel, std::string(8, '\0'), 60, 24, 884 - 28);
    EXPECT_TRUE(AllZero(tunnel, 28, 12));  // phy, port, rate, SAS address
    EXPECT_EQ(Slice(tunnel, 40, 8), (std::vector<std::uint8_t>{0, 0, 0, 0x40, 0, 0, 0, 0}));
    EXPECT_EQ(tunnel[48], 10);
    EXPECT_EQ(Slice(tunnel, 52, 10), std::vector<std::uint8_t>(cdb, cdb + 10));
    EXPECT_EQ(Le(tunnel, 68, 4), 1u);
    EXPECT_EQ(Le(tunnel, 96, 4), 512u);
    EXPECT_TRUE(AllZero(tunnel, 100, 884 - 100));

    EXPECT_EQ(data[0], 0x42);
    EXPECT_EQ(request.scsiStatus, 2);  // the inner command's status
    EXPECT_EQ(request.senseLength, 18u);
    EXPECT_EQ(sense[0], 0x70);
    EXPECT_EQ(request.lowLevelStatus, 0);
}

TEST_F(AacTest, StandardCdbGoesStraightToTheEnclosureTarget) {
    machine.AddDevice(kAac, Answer([](std::span<std::uint8_t> out) { out[31] = 1; }));
    const std::uint8_t tur[6] = {};
    Command::SCSIRequest request = ScsiRequest(Command::kDirectionNone, tur, 6);
    EXPECT_TRUE(SendSCSIByAddress(MakeAddress(kAac, "1", "SCSI:2:5:0"), request));
    const auto& sent = machine.Sent();
    EXPECT_EQ(sent.size(), 120u);
    EXPECT_EQ(Slice(sent, 33, 3), (std::vector<std::uint8_t>{2, 5, 0}));
    EXPECT_EQ(Le(sent, 40, 4), 0x20u);
}

class AddressedScsi : public SCSIDevice {
public:
    explicit AddressedScsi(std::string address) : address_(std::move(address)) {}
    bool Send(ScsiCommand&) override { return false; }
    bool RescanBus() override { return RescanBusByAddress(address_); }
    bool IsExpander() override { return IsExpanderAddress(address_); }
    bool SendSmp(SMPCommand& command) override { return SendSMPByAddress(address_, *command.GetRequest()); }

private:
    std::string address_;
};

TEST_F(AacTest, SmpRequestThroughTheTunnel) {
    machine.AddDevice(kAac, Answer([](std::span<std::uint8_t> out) {
                          out[31] = 1;
                          std::uint8_t* smp = out.data() + 152;
                          smp[1072] = 0x41;
                          smp[1073] = 0x10;
                          smp[1074] = 0x00;
                          smp[1075] = 0x0D;
                          for (int i = 0; i < 1016; ++i)
                              smp[1076 + i] = static_cast<std::uint8_t>(i);
                      }));
    LogCapture payload(0x2000);
    AddressedScsi expander(MakeAddress(kAac, "1", "CISS:0000004000000000", "SCSI:0:9:0", "EXPANDER"));
    EXPECT_TRUE(expander.IsExpander());

    std::vector<std::uint8_t> buffer(64, 0);
    buffer[5] = 7;  // request byte 9: the phy to discover
    SMPCommand command;
    Command::SMPRequest& request = *command.GetRequest();
    request.phyIdentifier = 2;
    request.portIdentifier = 1;
    const std::uint8_t sas[8] = {0x50, 1, 2, 3, 4, 5, 6, 7};
    std::memcpy(request.destinationSasAddress, sas, 8);
    request.frameType = 0x40;
    request.function = 0x10;
    request.allocatedResponseLength = 0x11;
    request.requestLength = 0x02;
    request.additionalRequestLength = 8;
    request.data = buffer.data();
    request.responseAreaLength = 56;
    ASSERT_TRUE(command.Send(&expander));

    const auto& sent = machine.Sent();
    ASSERT_EQ(sent.size(), 152u + 2092u);
    EXPECT_EQ(Slice(sent, 33, 3), (std::vector<std::uint8_t>{0, 9, 0}));
    EXPECT_EQ(Slice(sent, 100, 16),
              (std::vector<std::uint8_t>{0x27, 0, 0, 0, 0, 0x17, 0x68, 0x08, 0x2C, 0, 0, 0, 0, 0, 0, 0}));
    const std::vector<std::uint8_t> smp = Slice(sent, 152, 2092);
    ExpectMiniportHeader(smp, std::string(8, '\0'), 60, 23, 2064);
    EXPECT_EQ(Slice(smp, 28, 12), (std::vector<std::uint8_t>{2, 1, 0, 0, 0x50, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Le(smp, 40, 4), 12u);
    EXPECT_EQ(Slice(smp, 44, 4), (std::vector<std::uint8_t>{0x40, 0x10, 0x11, 0x02}));
    EXPECT_EQ(Slice(smp, 48, 8), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 7, 0, 0}));
    EXPECT_TRUE(AllZero(smp, 56, 2092 - 56));

    EXPECT_EQ(request.frameType, 0x41);
    EXPECT_EQ(request.function, 0x10);
    EXPECT_EQ(request.functionResult, 0);
    EXPECT_EQ(request.responseLength, 0x0D);
    EXPECT_EQ(request.status, 0u);
    EXPECT_EQ(buffer[55], 55);
    EXPECT_EQ(buffer[56], 0);  // the response area ends at 56 bytes
    EXPECT_EQ(payload.Count("CSMI Payload. Total Length: 2092"), 1);
    EXPECT_EQ(payload.Count("\n"), 1 + 2 + (2092 + 15) / 16);  // the line, the dump headers, 16 bytes a line

    // Other log masks see none of it; an address kind other than 1 sends nothing.
    LogCapture general(0x1FFF);
    machine.requests.clear();
    AddressedScsi csmiExpander(MakeAddress(kAac, "2", "CSMI:1:5000000000000009", "", "EXPANDER"));
    EXPECT_FALSE(csmiExpander.IsExpander());
    EXPECT_FALSE(command.Send(&csmiExpander));
    EXPECT_TRUE(machine.requests.empty());
    EXPECT_EQ(general.Text().find("CSMI Payload"), std::string::npos);
}

TEST_F(AacTest, VirtualEnclosureSearch) {
    bool featureBit = true;
    machine.AddDevice(kAac, [&](const IoRequest& request, std::span<std::uint8_t> out) {
        std::memcpy(out.data(), request.input.data(), std::min(out.size(), request.input.size()));
        if (request.input.size() == 64 && Le(request.input, 32, 2) == 703 && featureBit)
            PutLe(out, 28 + 112, 4, 1u << 16);
        if (request.input.size() == 64 && Le(request.input, 32, 2) == 706) {
            PutLe(out, 28 + 232, 2, 1);
            PutLe(out, 28 + 234, 2, 12);
            PutLe(out, 28 + 236, 2, 0);
        }
        if (request.input.size() == 540 && Le(request.input, 28, 4) == 0)
            PutLe(out, 284, 4, 0x2);
        return win::ERROR_SUCCESS;
    });
    DeviceAddressFields fields;
    fields[AddressField::Node] = kAac;
    fields[AddressField::TransportAddress] = "old";
    ASSERT_TRUE(FindVirtualSepAddress(fields));
    EXPECT_EQ(fields[AddressField::TransportAddress], "SCSI:1:12:0");
    EXPECT_EQ(fields[AddressField::SecondAddress], "SCSI:1:12:0");
    EXPECT_EQ(win::OpenDeviceHandleCount(), 0u);

    // Requests 1, 2 and 3 (bit 1 answered), then 703 and 706.
    ASSERT_EQ(machine.requests.size(), 5u);
    const auto& first = machine.Sent(0);
    ASSERT_EQ(first.size(), 32u);
    ExpectMiniportHeader(first, std::string("AACAPI\0\0", 8), 180, 0x4203B, 1);
    EXPECT_EQ(first[28], 1);
    ExpectMiniportHeader(machine.Sent(1), std::string("AACAPI\0\0", 8), 180, 0x42033, 512);
    EXPECT_EQ(machine.Sent(1).size(), 540u);
    EXPECT_EQ(Le(machine.Sent(2), 28, 4), 2u);
    const auto& command = machine.Sent(3);
    ASSERT_EQ(command.size(), 64u);
    EXPECT_EQ(machine.requests[3].outputSize, 540u);
    ExpectMiniportHeader(command, std::string("AACAPI\0\0", 8), 180, 0x42260, 512);
    EXPECT_EQ(Slice(command, 28, 12), (std::vector<std::uint8_t>{1, 0, 0, 0, 0xBF, 0x02, 4, 0, 4, 0, 0, 2}));
    EXPECT_TRUE(AllZero(command, 40, 24));

    featureBit = false;
    machine.requests.clear();
    fields[AddressField::TransportAddress] = "old";
    EXPECT_FALSE(FindVirtualSepAddress(fields));
    EXPECT_EQ(fields[AddressField::TransportAddress], "old");
    EXPECT_EQ(machine.requests.size(), 4u);  // no 706

    fields[AddressField::Node] = "\\\\.\\Missing";
    EXPECT_FALSE(FindVirtualSepAddress(fields));
}

} // namespace
