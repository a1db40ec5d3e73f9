// The dispatch choosing a send path from the address, and the trace lines
// it and the pass-through paths write.
#include <gtest/gtest.h>

#include <cstring>

#include "devicemodel/sysmod/ATACommand.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/CommandTrace.h"
#include "devicemodel/sysmod/DispatchByAddress.h"
#include "devicemodel/sysmod/LogicalIOCommand.h"
#include "devicemodel/sysmod/tests/LogCapture.h"
#include "devicemodel/sysmod/tests/ScriptedMachine.h"
#include "devicemodel/sysmod/tests/SendPathHelpers.h"
#include "platform/OpenHandles.h"
#include "platform/StorageIoctl.h"

namespace {

using namespace Interface::SysMod;
using namespace SysModTest;

// The escapes yield the path \\?\pci#adapter#1. SetUp registers the scripted device under this
// exact text, so an address has to carry the same text to reach it.
const std::string kNode = "\\\\?\\pci#adapter#1";

// Each test starts with one scripted device that accepts what it is sent. Tests change its
// behaviour by calling AddDevice again for the same node, and read machine.requests to see what
// the dispatch sent.
class DispatchTest : public ::testing::Test {
protected:
    // Must stay declared before machine, which is a reference into it; members are initialised in
    // declaration order.
    ScriptedMachineScope scope;
    ScriptedMachine& machine = scope.machine;
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(512, 0);
    std::uint8_t sense[32] = {};

    void SetUp() override {
        // Accepts everything; the AAC requests report a completed SRB.
        machine.AddDevice(kNode, Answer([](std::span<std::uint8_t> out) {
                              // The same answer serves requests of very different output sizes, so
                              // byte 31 is written only when the output has at least 32 bytes.
                              if (out.size() > 31)
                                  out[31] = 1;
                          }));
    }

    // The request points into the fixture's data and sense buffers, so it must not outlive the
    // test. The two lengths have to match those buffers, 512 and 32 bytes. Fields not set here
    // stay zero, among them the target and the block count.
    Command::BMICRequest Identify() {
        Command::BMICRequest request{};
        request.opcode = 0x11;
        request.direction = Command::kDirectionIn;
        request.data = data.data();
        request.dataLength = 512;
        request.sense = sense;
        request.senseLength = 32;
        return request;
    }
};

// Sends one and the same controller command to five address kinds. Each row gives the control
// code, the exact input size, the signature if there is one, and the offset of the CDB in the
// input. The CDB itself must come out identical on every path; only its wrapping differs.
TEST_F(DispatchTest, ControllerCommandPathByAddressKind) {
    struct Case {
        const char* kind;
        const char* transport;
        win::DWORD code;
        std::size_t size;
        const char* signature;  // of a miniport request, else empty
        std::size_t cdbOffset;
    } cases[] = {
        {"0", "CISS:0000000000000000", win::IOCTL_SCSI_MINIPORT, 660, "BRDCISS", 40},
        {"3", "CISS:0000000000000000", win::IOCTL_SCSI_MINIPORT, 880, "CSMISAS", 52},
        {"5", "", win::IOCTL_SCSI_PASS_THROUGH_DIRECT, 88, "", 36},
        {"4", "BMIC:2", win::IOCTL_SCSI_PASS_THROUGH_DIRECT, 88, "", 36},
        {"1", "SCSI:0:3:0", win::IOCTL_SCSI_MINIPORT, 152 + 512, "AACAPI", 100},
    };
    for (const Case& c : cases) {
        // Requests pile up across sends, so without this the count of one would fail from the
        // second row on.
        machine.requests.clear();
        Command::BMICRequest request = Identify();
        EXPECT_TRUE(SendBMICByAddress(MakeAddress(kNode, c.kind, c.transport), request)) << c.kind;
        // An assertion rather than an expectation, because the next lines index the first request.
        ASSERT_EQ(machine.requests.size(), 1u) << c.kind;
        EXPECT_EQ(machine.requests[0].code, c.code) << c.kind;
        const auto& sent = machine.Sent();
        ASSERT_EQ(sent.size(), c.size) << c.kind;
        // A miniport request starts with a four-byte header length, so its signature begins at
        // offset 4. The pass-through rows have no such header and skip the check.
        if (*c.signature != '\0') {
            EXPECT_EQ(Text(sent, 4, std::strlen(c.signature)), c.signature);
        }
        // Byte 6 carries the opcode 0x11, and bytes 7 and 8 carry the length high byte first:
        // 0x02, 0x00 is 512.
        EXPECT_EQ(Slice(sent, c.cdbOffset, 10),
                  (std::vector<std::uint8_t>{0x26, 0, 0, 0, 0, 0, 0x11, 0x02, 0x00, 0}))
            << c.kind;
    }
    // The controller of the PQI driver is addressed by a zero CSMI address.
    machine.requests.clear();
    Command::BMICRequest request = Identify();
    SendBMICByAddress(MakeAddress(kNode, "3", ""), request);
    // With an empty transport text the address bytes come from the dispatch alone: all zero except
    // 0xFF in the second byte.
    EXPECT_EQ(Slice(machine.Sent(), 28, 12), (std::vector<std::uint8_t>{0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Covers three ways to break an address: text added after a valid one, a bare node path, and an
// empty string. The calls that take a request must also set its low-level status, so that a caller
// can tell a bad address from a device error.
TEST_F(DispatchTest, MalformedAddressOpensNothing) {
    LogCapture log(0x20);
    const std::string whole = MakeAddress(kNode, "0", "CISS:0000000000000000");
    const std::string shifted = whole + "\r\nextra";
    Command::BMICRequest bmic = Identify();
    EXPECT_FALSE(SendBMICByAddress(shifted, bmic));
    EXPECT_EQ(bmic.lowLevelStatus, static_cast<std::int32_t>(win::ERROR_INVALID_PARAMETER));
    Command::SCSIRequest scsi{};
    EXPECT_FALSE(SendSCSIByAddress(kNode, scsi));
    EXPECT_EQ(scsi.lowLevelStatus, static_cast<std::int32_t>(win::ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(RescanBusByAddress(""));
    EXPECT_FALSE(IsExpanderAddress(shifted));
    // The address is rejected before anything is sent to the node, even though two of the bad
    // addresses contain a node that exists.
    EXPECT_TRUE(machine.requests.empty());
    // Four calls were made but three messages are expected, so one of them turns its address down
    // without logging.
    EXPECT_EQ(log.Count("Invalid device address. Command failed."), 3);
}

TEST_F(DispatchTest, UnknownTransportPrefixFailsSilently) {
    LogCapture log(0xFFFF);
    const std::uint8_t tur[6] = {};
    Command::SCSIRequest request{};
    request.cdb = tur;
    request.cdbLength = 6;
    // A marker value that no step here should overwrite. Finding it unchanged afterwards shows
    // that the dispatch left the request's status alone.
    request.commandStatus = 0x1234;
    EXPECT_FALSE(SendSCSIByAddress(MakeAddress(kNode, "2", "SAS:1:2"), request));
    EXPECT_EQ(request.commandStatus, 0x1234);
    EXPECT_TRUE(machine.requests.empty());
    // The node exists, so a handle may have been opened before the prefix was turned down; none
    // may be left open.
    EXPECT_EQ(win::OpenDeviceHandleCount(), 0u);
}

// The node in these addresses is never registered with the scripted machine, so opening it fails
// with ERROR_FILE_NOT_FOUND. Each request type must carry that error back, while the rescan has
// only its return value to report with. No request may be recorded, since there is no handle to
// send one on.
TEST_F(DispatchTest, NodeThatCannotBeOpenedGivesItsErrorOnEveryPath) {
    const std::string gone = MakeAddress("\\\\.\\Gone", "5", "");
    // The low-level status fields are signed, so the unsigned system error is cast once here. The
    // osError field of the logical request is compared without the cast.
    const auto missing = static_cast<std::int32_t>(win::ERROR_FILE_NOT_FOUND);
    Command::BMICRequest bmic = Identify();
    EXPECT_FALSE(SendBMICByAddress(gone, bmic));
    EXPECT_EQ(bmic.lowLevelStatus, missing);
    const std::uint8_t tur[6] = {};
    Command::SCSIRequest scsi{};
    scsi.cdb = tur;
    scsi.cdbLength = 6;
    EXPECT_FALSE(SendSCSIByAddress(gone, scsi));
    EXPECT_EQ(scsi.lowLevelStatus, missing);
    Command::ATARequest ata{};
    EXPECT_FALSE(SendATAByAddress(gone, ata));
    EXPECT_EQ(ata.lowLevelStatus, missing);
    Command::LogicalIORequest io{};
    io.blockSize = 512;
    EXPECT_FALSE(SendLogicalIOByAddress(MakeAddress("\\\\.\\Gone", "0", "CISS:0000000000000000"), io));
    EXPECT_EQ(io.osError, win::ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(RescanBusByAddress(gone));
    EXPECT_TRUE(machine.requests.empty());
}

TEST_F(DispatchTest, RescanAndExpanderTest) {
    EXPECT_TRUE(RescanBusByAddress(MakeAddress(kNode, "0", "CISS:0000000000000000")));
    ASSERT_EQ(machine.requests.size(), 1u);
    EXPECT_EQ(machine.requests[0].code, win::IOCTL_SCSI_RESCAN_BUS);
    // The control code alone asks for the rescan; it takes no input buffer.
    EXPECT_TRUE(machine.requests[0].input.empty());

    // Both conditions are needed: kind 1 and the text EXPANDER. The next two lines each change one
    // of them and must get false.
    EXPECT_TRUE(IsExpanderAddress(MakeAddress(kNode, "1", "", "", "EXPANDER")));
    EXPECT_FALSE(IsExpanderAddress(MakeAddress(kNode, "2", "", "", "EXPANDER")));
    EXPECT_FALSE(IsExpanderAddress(MakeAddress(kNode, "1", "", "", "SEP")));
    // Still only the request of the rescan above, so the expander test is answered from the
    // address text without asking the device.
    EXPECT_EQ(machine.requests.size(), 1u);
}

// --- Trace lines ----------------------------------------------------------------

std::vector<std::string> Lines(const std::string& text) {
    // Cuts captured log text into lines and removes the stamp in front of each, so that tests can
    // compare exact text whatever the stamp holds.
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Only text ended by a newline counts as a line; a remainder after the last newline is
    // dropped.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        const std::size_t stamp = line.find("] ");
        // The stamp ends at the first "] ", and the 2 skips those two characters. A line without
        // one is kept whole.
        lines.push_back(stamp == std::string::npos ? line : line.substr(stamp + 2));
    }
    return lines;
}

// The first capture takes only the BMIC lines, the second also the pass-through lines below them.
// The second pair therefore shows the nesting: the BMIC start and status lines enclose the SCSIPT
// ones.
TEST_F(DispatchTest, ControllerCommandTraceLines) {
    LogCapture bmicOnly(kTraceBmicMask);
    Command::BMICRequest request = Identify();
    EXPECT_TRUE(SendBMICByAddress(MakeAddress(kNode, "0", "CISS:0000000000000000"), request));
    EXPECT_EQ(Lines(bmicOnly.Text()),
              (std::vector<std::string>{"BMIC(11,00000000) Dir:In,DBS:512", "BMIC(11) Status:OK"}));

    LogCapture all(0xFF);
    // A block count changes two things: the BMIC line shows (Blocks)8 in place of the byte length,
    // and CDB bytes 7 and 8 become 0008. The SCSIPT lines still show the 512 bytes of the buffer.
    // The target 1A2B lands in CDB bytes 4 and 5.
    request.blockCount = 8;
    request.target = 0x1A2B;
    // This direction makes the CDB start with 27 instead of 26, and the trace prints nothing after
    // "Dir:".
    request.direction = 1;
    // Replaces the accepting answer from SetUp. The error is 1117, which the status line prints as
    // 0x0000045D.
    machine.AddDevice(kNode, [](const IoRequest&, std::span<std::uint8_t>) { return win::ERROR_IO_DEVICE; });
    EXPECT_FALSE(SendBMICByAddress(MakeAddress(kNode, "0", "CISS:0000000000000000"), request));
    EXPECT_EQ(Lines(all.Text()),
              (std::vector<std::string>{"BMIC(11,00001A2B) Dir:,DBS:(Blocks)8",
                                        "SCSIPT(270000001A2B11000800) Dir:,DBS:512,SBS:32",
                                        "SCSIPT(270000001A2B11000800) Status:Failed,LLCode:0x0000045D,DBS:512",
                                        "BMIC(11) Status:Failed"}));
}

TEST_F(DispatchTest, ScsiTraceLines) {
    LogCapture log(kTraceScsiMask);
    machine.AddDevice(kNode, [](const IoRequest&, std::span<std::uint8_t>) { return win::ERROR_GEN_FAILURE; });
    // The allocation length 0x60 is 96, the same as the data length passed below and traced as
    // DBS:96.
    const std::uint8_t inquiry[6] = {0x12, 0, 0, 0, 0x60, 0};
    Command::SCSIRequest request =
        ScsiRequest(Command::kDirectionIn, inquiry, 6, data.data(), 96, sense, 32);
    EXPECT_FALSE(SendSCSIByAddress(MakeAddress(kNode, "0", "CISS:0000004000000000"), request));
    EXPECT_EQ(Lines(log.Text()), (std::vector<std::string>{
                                     "SCSI(120000006000)",
                                     "SCSIPT(120000006000) Dir:In,DBS:96,SBS:32",
                                     "SCSIPT(120000006000) Status:Failed,LLCode:0x0000001F,DBS:96",
                                     "SCSI(120000006000) Status:Failed,bStatus:0,LLCode:0x0000001F",
                                 }));

    LogCapture success(kTraceScsiMask);
    machine.AddDevice(kNode, Answer());
    EXPECT_TRUE(SendSCSIByAddress(MakeAddress(kNode, "0", "CISS:0000004000000000"), request));
    // Index 2 is the pass-through status line, after the two start lines. On success it has no
    // LLCode part.
    EXPECT_EQ(Lines(success.Text())[2], "SCSIPT(120000006000) Status:OK,DBS:96");
}

TEST_F(DispatchTest, CsmiTraceLines) {
    LogCapture log(kTraceCsmiMask);
    // The driver's answer puts 100 at offset 364 of the output, and the closing trace line must
    // report that count, not the 116 bytes asked for.
    machine.AddDevice(kNode, Answer([](std::span<std::uint8_t> out) { PutLe(out, 364, 4, 100); }));
    const std::uint8_t inquiry[6] = {0x12, 0, 0, 0, 0x74, 0};
    Command::SCSIRequest request =
        ScsiRequest(Command::kDirectionIn, inquiry, 6, data.data(), 116, sense, 32);
    EXPECT_TRUE(SendSCSIByAddress(MakeAddress(kNode, "2", "CSMI:4:5000000000000001"), request));
    const std::vector<std::string> lines = Lines(log.Text());
    ASSERT_EQ(lines.size(), 5u);
    // The address text "CSMI:4:5000000000000001" is traced in two parts, the first padded to two
    // digits.
    EXPECT_EQ(lines[0], "CSMIPT(120000007400) Address:04,5000000000000001,Dir:In,DBS:116,SBS:32");
    EXPECT_EQ(lines[4], "CSMIPT(120000007400),Status:OK,DBS:100,bStatus:0,LLCode:00000000");
}

TEST_F(DispatchTest, NoLineWithoutASink) {
    // Drops whatever logging an earlier test left set up, so that tracing is really off. The send
    // below must still succeed then.
    Common::ResetLoggingForTests();
    EXPECT_FALSE(IsTraceEnabled());
    Command::BMICRequest request = Identify();
    EXPECT_TRUE(SendBMICByAddress(MakeAddress(kNode, "0", "CISS:0000000000000000"), request));
}

} // namespace
