// Requests whose own lengths and offsets do not fit their buffers are refused
// cleanly: the simulated machine neither reads nor writes past what the
// caller handed it (the sanitizer build watches the bytes).
#include "DeviceRequests.h"

#include <gtest/gtest.h>

namespace {

using namespace SimTest;

class MalformedRequestTest : public ::testing::Test {
protected:
    MachineScope scope{DefaultDescription(), ""};
    std::string disk = DiskPath(scope.machine(), "OSS3F2B0001");
    std::string slot1 = scope.Path("slot1");
    std::string hba = scope.Path("hba1");
    std::string nvme = scope.Path("nvme1");
};

TEST_F(MalformedRequestTest, ScsiPassThroughSenseAreaMustLieInTheBuffer)
{
    struct Case {
        const char* what;
        win::ULONG senseOffset;
        win::UCHAR senseLength;
    };
    const Case cases[] = {
        {"offset wraps around", 0xFFFFFFF0u, 32},
        {"area runs past the end", 80, 32},
        {"offset past the end", 4096, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        win::SCSI_PASS_THROUGH_DIRECT_WITH_SENSE request{};
        request.Request.Length = 56;
        request.Request.CdbLength = 6;
        request.Request.Cdb[0] = 0xFF;  // an opcode the disk refuses with sense data
        request.Request.DataIn = 2;
        request.Request.TimeOutValue = 1;
        request.Request.SenseInfoOffset = test.senseOffset;
        request.Request.SenseInfoLength = test.senseLength;
        std::vector<std::uint8_t> buffer(sizeof(request));
        std::memcpy(buffer.data(), &request, sizeof(request));
        const IoAnswer answer = IoControl(disk, win::IOCTL_SCSI_PASS_THROUGH_DIRECT, buffer);
        EXPECT_FALSE(answer.sent);
        EXPECT_EQ(answer.error, win::ERROR_INVALID_PARAMETER);
    }
}

TEST_F(MalformedRequestTest, ControllerPassThroughChecksItsHeaderAndCdb)
{
    const auto valid = [] {
        std::vector<std::uint8_t> buffer(sizeof(win::CISS_REQUEST) + 512, 0);
        win::CISS_REQUEST request{};
        request.Header = MiniportHeader(win::CISS_SIGNATURE, 0, win::CISS_CONTROL_CODE_DATA,
                                        static_cast<win::ULONG>(buffer.size() - 28));
        request.CdbLength = 10;
        request.Cdb[0] = 0x26;
        request.Cdb[6] = 0x11;  // identify controller
        request.Direction = 1;
        std::memcpy(buffer.data(), &request, sizeof(request));
        return buffer;
    };
    struct Case {
        const char* what;
        std::size_t offset;  // little-endian field to change
        std::size_t width;
        std::uint64_t value;
        std::size_t inputSize;  // 0: the whole buffer
        bool sent;
        win::ULONG returnCode;
    };
    const Case cases[] = {
        {"as sent by the system", 0, 0, 0, 0, true, 0},
        {"header length not 28", 0, 4, 32, 0, false, 0},
        {"length beyond the buffer", 24, 4, 0x10000, 0, false, 0},
        {"length wrapping around", 24, 4, 0xFFFFFFFF, 0, false, 0},
        {"CDB longer than its field", 38, 1, 17, 0, true, 1},
        {"request cut short", 0, 0, 0, 100, false, 0},
        {"header only", 24, 4, 0, 28, false, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<std::uint8_t> buffer = valid();
        if (test.width != 0) {
            PutLittle(buffer, test.offset, test.width, test.value);
        }
        const IoAnswer answer =
            IoControl(slot1, win::IOCTL_SCSI_MINIPORT, buffer, test.inputSize != 0 ? test.inputSize : buffer.size());
        EXPECT_EQ(answer.sent, test.sent);
        if (answer.sent && test.inputSize == 0) {
            EXPECT_EQ(ReturnCode(buffer), test.returnCode);
        }
    }
}

TEST_F(MalformedRequestTest, CsmiAndNvmeRequestsRefuseLengthsBeyondTheirBuffers)
{
    namespace Ssp = win::CsmiSspLayout;
    namespace Smp = win::CsmiSmpLayout;
    // SSP: a data length larger than the data area.
    auto ssp = CsmiBuffer(win::CSMI_SIGNATURE_SAS, win::CSMI_SSP_PASS_THROUGH, Ssp::kData + 16);
    ssp[Ssp::kCdbLength] = 6;
    ssp[Ssp::kCdb] = 0x12;
    PutLittle(ssp, Ssp::kFlags, 4, Ssp::kFlagRead);
    PutLittle(ssp, Ssp::kDataLength, 4, 0xFFFFFFF0u);
    ASSERT_TRUE(IoControl(hba, win::IOCTL_SCSI_MINIPORT, ssp).sent);
    EXPECT_EQ(ReturnCode(ssp), 3u);
    // SSP: a CDB length beyond its 16 bytes.
    PutLittle(ssp, Ssp::kDataLength, 4, 16);
    ssp[Ssp::kCdbLength] = 200;
    ASSERT_TRUE(IoControl(hba, win::IOCTL_SCSI_MINIPORT, ssp).sent);
    EXPECT_EQ(ReturnCode(ssp), 3u);
    // A CDB cut short: the array controller's INQUIRY reads no byte it was not sent.
    auto inquiry = CsmiBuffer(win::CSMI_SIGNATURE_SAS, win::CSMI_SSP_PASS_THROUGH, Ssp::kData + 96);
    inquiry[Ssp::kCdbLength] = 2;
    inquiry[Ssp::kCdb] = 0x12;
    inquiry[Ssp::kCdb + 1] = 0x01;
    inquiry[Ssp::kCdb + 2] = 0x80;
    PutLittle(inquiry, Ssp::kFlags, 4, Ssp::kFlagRead);
    PutLittle(inquiry, Ssp::kDataLength, 4, 96);
    ASSERT_TRUE(IoControl(slot1, win::IOCTL_SCSI_MINIPORT, inquiry).sent);
    EXPECT_EQ(ReturnCode(inquiry), 0u);
    EXPECT_EQ(inquiry[Ssp::kScsiStatus], 2);
    // SMP: a request length beyond the request area reads no further than it.
    auto smp = CsmiBuffer(win::CSMI_SIGNATURE_SAS, win::CSMI_SMP_PASS_THROUGH, win::CSMI_SMP_PASS_THROUGH_SIZE);
    PutLittle(smp, Smp::kRequestLength, 4, 0xFFFFFFFFu);
    smp[Smp::kFrameType] = 0x40;
    ASSERT_TRUE(IoControl(hba, win::IOCTL_SCSI_MINIPORT, smp).sent);
    // Phy information into a buffer too small for it.
    auto phys = CsmiBuffer(win::CSMI_SIGNATURE_SAS, win::CSMI_GET_PHY_INFO, 100);
    ASSERT_TRUE(IoControl(hba, win::IOCTL_SCSI_MINIPORT, phys).sent);
    EXPECT_EQ(ReturnCode(phys), 3u);
    // NVMe: a request without room for its command and completion.
    auto shortNvme = CsmiBuffer(win::NVME_SIGNATURE, win::NVME_PASS_THROUGH_CONTROL_CODE, 100);
    ASSERT_TRUE(IoControl(nvme, win::IOCTL_SCSI_MINIPORT, shortNvme).sent);
    EXPECT_NE(ReturnCode(shortNvme), 0u);
    // A property query without its property and query type.
    std::vector<std::uint8_t> query(4, 0);
    const IoAnswer property = IoControl(disk, win::IOCTL_STORAGE_QUERY_PROPERTY, query);
    EXPECT_FALSE(property.sent);
    EXPECT_EQ(property.error, win::ERROR_INVALID_PARAMETER);
}

} // namespace
