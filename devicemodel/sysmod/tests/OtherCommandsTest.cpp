// ATA, NVMe, CSMI, SMP and logical-I/O command objects: the requests they
// build and how they judge the answer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "devicemodel/sysmod/ATACommands.h"
#include "devicemodel/sysmod/CSMICommand.h"
#include "devicemodel/sysmod/LogicalIOCommand.h"
#include "devicemodel/sysmod/NVMECommand.h"
#include "devicemodel/sysmod/SMPCommand.h"
#include "devicemodel/sysmod/TransportInterfaces.h"
#include "devicemodel/sysmod/tests/FakeScsiDevice.h"

namespace {

using namespace Interface::SysMod;
using SysModTest::Bytes;

std::vector<std::uint8_t> Set(const std::uint8_t (&registers)[8]) {
    return std::vector<std::uint8_t>(registers, registers + 8);
}

class FakeAtaDevice : public ATADevice {
public:
    std::vector<Command::ATARequest> sent;
    std::vector<std::uint8_t> returned = std::vector<std::uint8_t>(11, 0);
    std::uint8_t responseCode = 0x72;
    std::vector<std::uint8_t> data;
    bool carried = true;

    bool Send(ATACommand& command) override {
        Command::ATARequest& request = *command.GetRequest();
        sent.push_back(request);
        std::memcpy(request.returned, returned.data(), 11);
        request.responseCode = responseCode;
        const std::size_t n = std::min<std::size_t>(data.size(), request.dataLength);
        if (request.data != nullptr && n != 0)
            std::memcpy(request.data, data.data(), n);
        return carried;
    }
};

struct AtaSent {
    bool ok;
    bool bypassCache;
    bool noCacheStore;
};

struct AtaCase {
    const char* name;
    std::function<AtaSent(ATADevice&)> send;
    std::vector<std::uint8_t> current;
    std::vector<std::uint8_t> previous;
    std::uint32_t direction;
    std::uint32_t dataLength;
    bool noCacheStore;
};

template <class C, class... Args>
std::function<AtaSent(ATADevice&)> SendsAta(Args... args) {
    return [=](ATADevice& device) {
        C command(args...);
        const bool ok = command.Send(&device);
        return AtaSent{ok, command.GetBypassCache(), command.GetNoCacheStore()};
    };
}

TEST(AtaCommandTest, RegisterSetsOfEveryMember) {
    static std::uint8_t log[512];
    const std::uint16_t logLength = 512;
    const AtaCase cases[] = {
        {"ATAIdentify", SendsAta<ATAIdentify>(), Bytes({0, 0, 0, 0, 0, 0, 0xEC, 0}), Bytes({0, 0, 0, 0, 0, 0, 0, 0}), 0, 512, false},
        {"ATAReadLogExt", SendsAta<ATAReadLogExt>(std::uint8_t{0x30}, std::uint8_t{1}, std::uint8_t{1}, log, logLength),
         Bytes({0x00, 0x01, 0x30, 0x01, 0, 0, 0x2F, 0}), Bytes({0, 0, 0, 0, 0, 0, 0, 0}), 0, 512, false},
        {"ATASanitizeBlockErase", SendsAta<ATASanitizeBlockErase>(true),
         Bytes({0x12, 0x10, 0x72, 0x45, 0x6B, 0, 0xB4, 0}), Bytes({0, 0, 0x42, 0, 0, 0, 0, 0}), 5, 0, false},
        {"ATASanitizeBlockErase plain", SendsAta<ATASanitizeBlockErase>(false),
         Bytes({0x12, 0x00, 0x72, 0x45, 0x6B, 0, 0xB4, 0}), Bytes({0, 0, 0x42, 0, 0, 0, 0, 0}), 5, 0, false},
        {"ATASanitizeCryptoScramble", SendsAta<ATASanitizeCryptoScramble>(false),
         Bytes({0x11, 0x00, 0x70, 0x79, 0x72, 0, 0xB4, 0}), Bytes({0, 0, 0x43, 0, 0, 0, 0, 0}), 5, 0, false},
        {"ATASanitizeOverwrite", SendsAta<ATASanitizeOverwrite>(false),
         Bytes({0x14, 0x01, 0, 0, 0, 0, 0xB4, 0}), Bytes({0, 0, 0, 0x57, 0x4F, 0, 0, 0}), 5, 0, false},
        {"ATASanitizeOverwrite failure mode", SendsAta<ATASanitizeOverwrite>(true),
         Bytes({0x14, 0x11, 0, 0, 0, 0, 0xB4, 0}), Bytes({0, 0, 0, 0x57, 0x4F, 0, 0, 0}), 5, 0, false},
        {"ATAGetSanitizeStatus", SendsAta<ATAGetSanitizeStatus>(),
         Bytes({0, 0, 0, 0, 0, 0, 0xB4, 0}), Bytes({0, 0, 0, 0, 0, 0, 0, 0}), 5, 0, true},
        {"ATAClearFailedSanitize", SendsAta<ATAClearFailedSanitize>(),
         Bytes({0, 0x01, 0, 0, 0, 0, 0xB4, 0}), Bytes({0, 0, 0, 0, 0, 0, 0, 0}), 5, 0, true},
    };
    for (const AtaCase& c : cases) {
        FakeAtaDevice device;
        const AtaSent sent = c.send(device);
        EXPECT_TRUE(sent.ok) << c.name;
        EXPECT_TRUE(sent.bypassCache) << c.name;
        EXPECT_EQ(sent.noCacheStore, c.noCacheStore) << c.name;
        ASSERT_EQ(device.sent.size(), 1u) << c.name;
        const auto& request = device.sent[0];
        EXPECT_EQ(Set(request.current), c.current) << c.name;
        EXPECT_EQ(Set(request.previous), c.previous) << c.name;
        EXPECT_EQ(request.direction, c.direction) << c.name;
        EXPECT_EQ(request.dataLength, c.dataLength) << c.name;
        EXPECT_EQ(request.data != nullptr, c.dataLength != 0) << c.name;
    }
}

TEST(AtaCommandTest, IdentifyPutsTextFieldsInReadingOrder) {
    FakeAtaDevice device;
    device.data.assign(512, 0);
    std::memcpy(&device.data[54], "TS23", 4);   // model number, words 27 and 28
    std::memcpy(&device.data[20], "ES", 2);     // serial number, word 10
    std::memcpy(&device.data[216], "12", 2);    // world wide name, word 108
    device.data[200] = 'A';                     // word 100: not text
    device.data[201] = 'B';
    ATAIdentify identify;
    ASSERT_TRUE(identify.Send(&device));
    EXPECT_EQ(std::memcmp(identify.Data() + 54, "ST32", 4), 0);
    EXPECT_EQ(std::memcmp(identify.Data() + 20, "SE", 2), 0);
    EXPECT_EQ(std::memcmp(identify.Data() + 216, "21", 2), 0);
    EXPECT_EQ(std::memcmp(identify.Data() + 200, "AB", 2), 0);
}

TEST(AtaCommandTest, ReturnedRegisterDecoders) {
    FakeAtaDevice device;
    device.returned = Bytes({0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x51});
    ATAGetSanitizeStatus status;
    status.Send(&device);
    EXPECT_EQ(status.GetReturnedRegistersText(), "04 00 00 00 00 00 00 00 00 40 51");
    EXPECT_TRUE(status.IsAborted());
    EXPECT_EQ(status.GetReturnedRegisters()[Command::kReturnedStatus], 0x51);
    EXPECT_FALSE(status.IsFixedFormatReturn());

    // Progress in LBA (15:0), status bits in the count, the fixed-format
    // stand-in for the high count byte in the LBA (47:40) place.
    device.returned = Bytes({0x00, 0x80, 0x01, 0x00, 0x34, 0x00, 0x12, 0x40, 0x00, 0x00, 0x50});
    device.responseCode = 0x70;
    device.carried = false;  // registers are kept after a failure too
    ATAGetSanitizeStatus progress;
    EXPECT_FALSE(progress.Send(&device));
    EXPECT_EQ(progress.GetReturnedLbaLow(), 0x1234);
    EXPECT_EQ(progress.GetReturnedCount(), 0x8001);
    EXPECT_TRUE(progress.IsCountUpperNonzero());
    EXPECT_TRUE(progress.IsFixedFormatReturn());
    EXPECT_FALSE(progress.IsAborted());
}

class FakeNvmeDevice : public NVMEDevice {
public:
    std::vector<Command::NVMERequest> sent;
    bool carried = true;
    std::uint32_t completionStatus = 0;
    std::uint32_t returnCode = 0;
    std::uint8_t fill = 0;

    bool Send(NVMECommand& command) override {
        Command::NVMERequest& request = *command.GetRequest();
        sent.push_back(request);
        request.completionStatus = completionStatus;
        request.returnCode = returnCode;
        if (carried && completionStatus == 0 && returnCode == 0)
            std::memset(request.data, fill, request.dataLength);
        return carried;
    }
};

std::vector<std::uint32_t> Dwords(const Command::NVMERequest& request) {
    return std::vector<std::uint32_t>(request.command, request.command + 16);
}

TEST(NvmeCommandTest, SubmissionQueueEntries) {
    FakeNvmeDevice device;
    NVMEGetLogPage log;
    NVMEIdentifyController identify;
    EXPECT_TRUE(log.Send(&device));
    EXPECT_TRUE(identify.Send(&device));
    ASSERT_EQ(device.sent.size(), 2u);
    const auto address = [](const std::uint8_t* p) {
        const auto a = reinterpret_cast<std::uint64_t>(p);
        return std::make_pair(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32));
    };
    const auto [logLow, logHigh] = address(log.Data());
    EXPECT_EQ(Dwords(device.sent[0]), (std::vector<std::uint32_t>{2, 0xFFFFFFFF, 0, 0, 0, 0, logLow, logHigh, 0,
                                                                  512, 0x007F0002, 0, 0, 0, 0, 0}));
    const auto [idLow, idHigh] = address(identify.Data());
    EXPECT_EQ(Dwords(device.sent[1]), (std::vector<std::uint32_t>{6, 0, 0, 0, 0, 0, idLow, idHigh, 0, 4096, 1, 0,
                                                                  0, 0, 0, 0}));
    EXPECT_EQ(device.sent[1].direction, 0u);
    EXPECT_EQ(device.sent[1].queue, 0u);
    EXPECT_EQ(device.sent[1].dataLength, 4096u);
    EXPECT_EQ(identify.Length(), 4096u);
}

TEST(NvmeCommandTest, RejectedCommandsAreFailures) {
    struct Case {
        bool carried;
        std::uint32_t completionStatus, returnCode;
        bool ok;
    };
    const Case cases[] = {
        {true, 0, 0, true}, {false, 0, 0, false}, {true, 0x0002, 0, false}, {true, 0, 0xC0000001, false},
    };
    for (const Case& c : cases) {
        FakeNvmeDevice device;
        device.carried = c.carried;
        device.completionStatus = c.completionStatus;
        device.returnCode = c.returnCode;
        device.fill = 0x01;
        NVMEGetLogPage log;
        EXPECT_EQ(log.Send(&device), c.ok);
        // The 55h filling shows what the drive did not write.
        EXPECT_EQ(log.Data()[0], c.ok ? 0x01 : 0x55);
    }
}

class FakeCsmiDevice : public CSMIDevice {
public:
    std::vector<std::vector<std::uint8_t>> sent;
    std::uint32_t returnCode = 0;
    bool carried = true;
    bool Send(Command::CSMIParameterBlock& block) override {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&block);
        sent.emplace_back(bytes, bytes + sizeof block);
        block.returnCode = returnCode;
        return carried;
    }
};

TEST(CsmiCommandTest, PauseResumeBlockAndReturnCode) {
    FakeCsmiDevice device;
    CSMIPauseResumeActivity pause(1);
    EXPECT_TRUE(pause.Send(&device));
    CSMIPauseResumeActivity resume(0);
    EXPECT_TRUE(resume.Send(&device));
    ASSERT_EQ(device.sent.size(), 2u);
    EXPECT_EQ(device.sent[0], Bytes({1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(device.sent[1], Bytes({0, 0, 0, 0, 0, 0, 0, 0}));

    device.returnCode = 3;
    EXPECT_FALSE(pause.Send(&device));
    device.returnCode = 0;
    device.carried = false;
    EXPECT_FALSE(pause.Send(&device));
    EXPECT_FALSE(pause.Send(nullptr));
}

TEST(SmpCommandTest, StatusOfTheSendPathDecides) {
    struct Case {
        bool carried;
        std::uint32_t status;
        bool ok;
    };
    const Case cases[] = {{true, 0, true}, {true, 5, false}, {false, 0, false}};
    for (const Case& c : cases) {
        SysModTest::FakeScsiDevice device;
        device.smpCarried = c.carried;
        device.smpStatus = c.status;
        SMPCommand command;
        command.GetRequest()->function = 0x10;
        EXPECT_EQ(command.Send(&device), c.ok);
        EXPECT_EQ(device.smpSends, 1);
    }
}

class FakeLogicalIODevice : public LogicalIODevice {
public:
    std::vector<Command::LogicalIORequest> sent;
    std::uint32_t osError = 0;
    bool Send(LogicalIOCommand& command) override {
        sent.push_back(*command.GetRequest());
        command.GetRequest()->osError = osError;
        return true;
    }
};

TEST(LogicalIOCommandTest, RequestAndOsError) {
    FakeLogicalIODevice device;
    std::uint8_t block[512];
    LogicalIOCommand read(false, block, 512, 512, 1);
    EXPECT_TRUE(read.Send(&device));
    LogicalIOCommand write(true, block, 4096, 4096, 0x123456789ull);
    device.osError = 23;
    EXPECT_FALSE(write.Send(&device));
    ASSERT_EQ(device.sent.size(), 2u);
    EXPECT_EQ(device.sent[0].direction, 0u);
    EXPECT_EQ(device.sent[0].firstBlock, 1u);
    EXPECT_EQ(device.sent[0].length, 512u);
    EXPECT_EQ(device.sent[0].blockSize, 512);
    EXPECT_EQ(device.sent[0].data, block);
    EXPECT_EQ(device.sent[1].direction, 2u);
    EXPECT_EQ(device.sent[1].firstBlock, 0x123456789ull);
}

} // namespace
