// Armed faults come back in the shapes the send path reads: Windows errors,
// driver return codes, SCSI status and sense, command statuses, short data.
#include "CissRequest.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using namespace SimTest;
using Sim::Fault;
using Sim::FaultTarget;

// Arms faults in a simulated machine, sends it BMIC commands and checks what the caller gets back.
// A fault applies to commands that match its target, and is used up after its number of answers or
// stays until cleared; after that the real answers return. Each test gets a fresh machine from the
// fixture, whose path and injector reference are taken from scope, so scope has to stay declared
// before them. Some tests also look at the machine's command log or at the time its clock has
// slept.
class FaultInjectionTest : public ::testing::Test {
protected:
    MachineScope scope{DefaultDescription(), ""};
    std::string path = scope.Path("slot1");
    Sim::FaultInjector& faults = scope.machine().Faults();
};

TEST_F(FaultInjectionTest, BusyAnswersComeTheArmedNumberOfTimes)
{
    faults.Arm(FaultTarget::Bmic(0x11), Fault::Busy(2));
    for (int i = 0; i < 2; ++i) {
        const CissAnswer busy = ReadBmic(path, 0x11, 512);
        EXPECT_FALSE(busy.sent);
        EXPECT_EQ(busy.windowsError, win::ERROR_BUSY);
    }
    const CissAnswer fine = ReadBmic(path, 0x11, 512);
    EXPECT_TRUE(fine.sent);
    // The first byte of the real answer to this command; the tests below use the same value to
    // tell a real answer from an empty one.
    EXPECT_EQ(fine.data[0], 6);
    EXPECT_TRUE(faults.Empty());
    const auto log = scope.machine().Log().Bmic(0x11);
    // Commands that met a fault are logged too: two busy ones and the one that succeeded make
    // three, and the last has an empty fault name.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].fault, "busy");
    EXPECT_EQ(log[0].windowsError, win::ERROR_BUSY);
    EXPECT_TRUE(log[2].fault.empty());
}

TEST_F(FaultInjectionTest, AHeldCommandAnswersOnlyOnceReleasedWhileOthersGoOn)
{
    auto hold = std::make_shared<Sim::CommandHold>();
    faults.Arm(FaultTarget::Bmic(0x11), Fault::Hold(hold));
    // The async policy forces a thread of its own. A deferred call would not start before get(),
    // and the wait for the command to be reached would run out.
    std::future<CissAnswer> held = std::async(std::launch::async, [this] { return ReadBmic(path, 0x11, 512); });
    ASSERT_TRUE(hold->WaitUntilReached(std::chrono::seconds(10)));
    EXPECT_EQ(held.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    // The machine serves another caller meanwhile.
    EXPECT_TRUE(ReadBmic(path, 0x11, 512).sent);
    // Has to come before get(), which would otherwise wait for a command that is still held.
    hold->Release();
    const CissAnswer answer = held.get();
    EXPECT_TRUE(answer.sent);
    EXPECT_EQ(answer.data[0], 6);
    // The held command is entry 0 although the other one was answered first: entries stand in
    // order of arrival, not of completion.
    EXPECT_EQ(scope.machine().Log().Bmic(0x11)[0].fault, "held until released");
}

TEST_F(FaultInjectionTest, FaultsHitOnlyTheirTarget)
{
    // The target names a command, an adapter and a unit. Each of the first three reads below
    // differs from it in just one of these, and so gets its normal answer.
    FaultTarget target = FaultTarget::Bmic(0x50, "slot1");
    target.unit = 2;
    // A count of -1 keeps the fault armed however often it hits.
    faults.Arm(target, Fault::CommandStatus(4, -1));
    EXPECT_EQ(ReadBmic(path, 0x50, 1024, 0, 1).commandStatus, 0);
    EXPECT_EQ(ReadBmic(scope.Path("slot2"), 0x50, 1024, 0, 2).commandStatus, 0);
    EXPECT_EQ(ReadBmic(path, 0x12, 1536, 0, 2).commandStatus, 0);
    EXPECT_EQ(ReadBmic(path, 0x50, 1024, 0, 2).commandStatus, 4);
    EXPECT_EQ(ReadBmic(path, 0x50, 1024, 0, 2).commandStatus, 4);  // until cleared
    faults.Clear();
    EXPECT_EQ(ReadBmic(path, 0x50, 1024, 0, 2).commandStatus, 0);
}

TEST_F(FaultInjectionTest, EachKindOfFaultHasItsAnswer)
{
    struct Case {
        const char* what;
        Fault fault;
        bool sent;
        win::DWORD windowsError;
        win::ULONG returnCode;
        std::uint8_t scsiStatus;
        std::uint16_t commandStatus;
        std::size_t dataBytes;  // answered bytes that are not zero may lie only below this
    };
    // A short transfer reports the same command status 2 as an underrun, but at most 100 bytes of
    // data arrive. The lying length also stops at 100 bytes and puts 0xFF in byte 1. Rows with 0
    // data bytes expect nothing but zeros in the buffer.
    const Case cases[] = {
        {"driver error", Fault::DriverError(win::ERROR_IO_DEVICE), false, win::ERROR_IO_DEVICE, 0, 0, 0, 0},
        {"driver refuses", Fault::DriverRefusal(3), true, 0, 3, 0, 0, 0},
        {"check condition", Fault::CheckCondition(6, 0x29, 0x01), true, 0, 0, 2, 0, 0},
        {"invalid request", Fault::CommandStatus(4), true, 0, 0, 0, 4, 0},
        {"underrun", Fault::CommandStatus(2), true, 0, 0, 0, 2, 512},
        {"overrun", Fault::CommandStatus(3), true, 0, 0, 0, 3, 512},
        {"short transfer", Fault::ShortTransfer(100), true, 0, 0, 0, 2, 100},
        {"lying length", Fault::LyingLength(1, 1, 0xFF, 100), true, 0, 0, 0, 2, 100},
        {"no answer", Fault::NoAnswer(), false, win::ERROR_SEM_TIMEOUT, 0, 0, 0, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        faults.Arm(FaultTarget::Bmic(0x11), test.fault);
        const CissAnswer answer = ReadBmic(path, 0x11, 512);
        EXPECT_EQ(answer.sent, test.sent);
        EXPECT_EQ(answer.windowsError, test.windowsError);
        // A command that was not sent has only its Windows error to compare.
        if (!answer.sent) {
            continue;
        }
        EXPECT_EQ(answer.returnCode, test.returnCode);
        EXPECT_EQ(answer.scsiStatus, test.scsiStatus);
        EXPECT_EQ(answer.commandStatus, test.commandStatus);
        // Ends as one past the last byte that is not zero, or 0 if there is none. For the short
        // transfer, a last such byte at index 99 gives 100 and passes; one at index 100 gives 101
        // and fails.
        std::size_t last = 0;
        for (std::size_t i = 0; i < answer.data.size(); ++i) {
            if (answer.data[i] != 0) {
                last = i + 1;
            }
        }
        EXPECT_LE(last, test.dataBytes);
        if (test.dataBytes != 0) {
            EXPECT_EQ(answer.data[0], 6);  // the real answer, as far as it came
        }
        if (test.fault.type == Fault::Type::LyingLength) {
            EXPECT_EQ(answer.data[1], 0xFF);  // the claimed length written over the answer
        }
        // Fixed-format sense data: response code 0x70, the sense key in the low four bits of byte
        // 2, and the additional code and its qualifier in bytes 12 and 13. They must equal the
        // three values the fault was armed with.
        if (test.scsiStatus == 2) {
            EXPECT_EQ(answer.sense[0], 0x70);
            EXPECT_EQ(answer.sense[2] & 0x0F, 6);
            EXPECT_EQ(answer.sense[12], 0x29);
            EXPECT_EQ(answer.sense[13], 0x01);
        }
    }
    // Each fault was armed for one answer and is used up by its own row; a leftover would have hit
    // the next row's command.
    EXPECT_TRUE(faults.Empty());
}

TEST_F(FaultInjectionTest, ADeviceThatNeverAnswersCostsTheRequestTimeOut)
{
    faults.Arm(FaultTarget::Any(), Fault::NoAnswer());
    // The time is taken as a difference, so sleeps before this point do not count. The request's
    // time-out is 180 seconds, or 180000 milliseconds, on the machine's clock.
    const std::uint64_t before = scope.clock().TotalSleptMilliseconds();
    EXPECT_FALSE(ReadBmic(path, 0x64, 512).sent);
    EXPECT_EQ(scope.clock().TotalSleptMilliseconds() - before, 180000u);
}

TEST_F(FaultInjectionTest, RefusedWritesChangeNothing)
{
    std::vector<std::uint8_t> parameters = ReadBmic(path, 0x64, 512).data;
    // Any value other than the stored 2 would do; with the same value, a write that got through
    // would go unnoticed.
    parameters[14] = 7;
    // Only the write command 0x63 is targeted, so the read of 0x64 afterwards shows what the
    // machine really holds.
    faults.Arm(FaultTarget::Bmic(0x63), Fault::CheckCondition(2, 0x04, 0x01));
    EXPECT_EQ(SendBmic(path, 0x63, kOut, 0, 0, parameters).scsiStatus, 2);
    EXPECT_EQ(ReadBmic(path, 0x64, 512).data[14], 2);
}

} // namespace
