// The deferred drive-firmware package and its operations: the package's
// bytes and log rendering, its transfer and queuing, and the controller
// running it at power-on.
#include "devicemodel/operations/flash/DeferredUpdateOperations.h"
#include "devicemodel/operations/flash/ReplyBuffer.h"
#include "devicemodel/operations/tests/CreationTestSupport.h"
#include "devicemodel/operations/tests/DriveFirmwareMachine.h"
#include "devicemodel/sysmod/tests/LogCapture.h"

#include <zlib.h>

#include <cstring>

namespace Operations::Test {
namespace {

using Sim::FirmwareTarget;
using DeferredWrite = PhysicalDriveWriteDeferredUpdate;

// The copy works at whatever address the field falls on, where a cast to a 32-bit pointer would
// need alignment. Nothing checks the length, so at + 4 must not pass the end of the buffer.
std::uint32_t PackageField(const std::uint8_t* bytes, std::size_t at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes + at, 4);  // little-endian, as the host
    return value;
}

// The inner call with Z_NULL returns zlib's starting value, and the outer one runs it over the
// bytes. The length is narrowed to uInt, which is ample for the packages built here.
std::uint32_t PackageCrc(const std::uint8_t* bytes, std::size_t length)
{
    return static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), bytes, static_cast<uInt>(length)));
}

// The package as hexadecimal text, 40 bytes a line, with the build's date
// and time and the two CRCs that cover them blanked.
std::string PackageHex(const Quarl& package)
{
    // A copy is blanked, so the package itself stays intact for ExpectCrcsHold afterwards. Four
    // fields go because a change spreads: the values at 60 and 64 lie in the range of the CRC at
    // 20, and that CRC lies in the range of the one at 8.
    std::vector<std::uint8_t> bytes(package.GetBuffer(), package.GetBuffer() + package.GetSize());
    for (std::size_t at : {8, 20, 60, 64})
        std::memset(bytes.data() + at, 0, 4);
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
        // A line ends after its 40th byte or after the last byte of the package, so 100 bytes give
        // lines of 40, 40 and 20 and the text ends with a newline.
        text += (i % 40 == 39 || i + 1 == bytes.size()) ? '\n' : ' ';
    }
    return text;
}

// Every CRC of the header as zlib computes it over its range.
void ExpectCrcsHold(const Quarl& package)
{
    // The first CRC covers bytes 12 to 47, which hold the other three CRCs, so it is right only if
    // it was computed last. The second covers 48 to 91. The third starts at 92 and takes its
    // length from the field at 28. The last takes both offset and length from the header and must
    // be 0 when there is no data.
    const std::uint8_t* b = package.GetBuffer();
    EXPECT_EQ(PackageField(b, 8), PackageCrc(b + 12, 36));
    EXPECT_EQ(PackageField(b, 20), PackageCrc(b + 48, 44));
    EXPECT_EQ(PackageField(b, 32), PackageCrc(b + 92, PackageField(b, 28)));
    EXPECT_EQ(PackageField(b, 44), PackageField(b, 40) == 0 ? 0 : PackageCrc(b + PackageField(b, 36), PackageField(b, 40)));
}

class DeferredUpdate : public DriveFirmwareMachine {
protected:
    // Bytes run 1, 8, 15 and so on, wrapping at 256. As 7 is odd, a value comes back only after
    // 256 bytes, so a piece copied from the wrong place shows up in the comparison.
    std::vector<std::uint8_t> Pattern(std::size_t size)
    {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
        return bytes;
    }

    // The size argument is fixed at 156 while the holder carries the vector's real size, so a
    // shorter vector makes the two disagree; ArgumentsAndTheRecordHolder relies on that. The
    // holder is a local passed by address, which is enough because the operation runs before the
    // function returns.
    Core::OperationReturn Sense(const Core::DevicePtr& drive, std::vector<std::uint8_t>& record)
    {
        Common::shared_ptr<Core::DeviceOperation> sense(new SenseDeferredUpdate);
        ReplyBuffer holder{record.data(), record.size()};
        sense->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_BUFFER_ADDRESS", Core::AttributeValue(&holder));
        sense->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_BUFFER_SIZE", "156");
        return drive->PerformOperation(sense);
    }
};

TEST_F(DeferredUpdate, PackagesOfEachKindOfDrive)
{
    const struct {
        int drive;
        std::uint32_t mode;
        const char* golden;
    } cases[] = {
        {2, 7, "quarl_sas_activate0_mode7.hex"},
        {3, 7, "quarl_sas_activate2_mode7.hex"},
        {1, 7, "quarl_sata_mode7.hex"},
        {0, 14, "quarl_sas_mode14.hex"},
    };
    const auto image = Pattern(100);
    // The image is the same on each run, so the golden files can pin all bytes but the four
    // blanked fields. ExpectCrcsHold then checks the two blanked CRCs by computing them anew.
    for (const auto& c : cases) {
        DeferredWrite::PhysicalDriveQuarl package;
        package.Build(Drive("1", c.drive), image.data(), 100, c.mode, 0, 64);
        ExpectGolden(PackageHex(package), c.golden);
        ExpectCrcsHold(package);
    }
}

// Builds with a null drive and a null image, which must still give a well-formed package. The
// fixed part is 48 bytes of header and a 156-byte record, 204 together, and each instruction after
// it takes 40.
TEST(QuarlPackage, WithoutAnImageAndTheLogRendering)
{
    Quarl empty;
    empty.Build(Core::DevicePtr(), nullptr, 0, 14, 1, 32768);
    // Request sense and the forced activation; no data.
    ASSERT_EQ(empty.GetSize(), 204u + 2 * 40);
    const std::uint8_t* b = empty.GetBuffer();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 4), "rBlC");
    // With no data both the data offset and the data CRC are 0, the case for which ExpectCrcsHold
    // has its own branch.
    EXPECT_EQ(PackageField(b, 36), 0u);
    EXPECT_EQ(PackageField(b, 44), 0u);
    EXPECT_EQ(PackageField(b, 96), Quarl::kSameRevision | Quarl::kForced);
    // Skips the fixed 204 bytes and the first 40-byte instruction, so this is the field at offset
    // 4 of the second one, the forced activation.
    EXPECT_EQ(PackageField(b, 204 + 40 + 4), 0x64u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 100), 32), "DAVADOD 8.4.13.0                ");
    ExpectCrcsHold(empty);

    // The rendering of the package without the build's date and time.
    std::vector<std::uint8_t> bytes(b, b + empty.GetSize());
    // The same four fields as in PackageHex: left in, they would change the rendering from one
    // build to the next.
    for (std::size_t at : {8, 20, 60, 64})
        std::memset(bytes.data() + at, 0, 4);
    ExpectGolden(Quarl::Dump(bytes.data(), bytes.size()), "quarl_dump.txt");
    // The controller's record has no header and no instructions; a package
    // cut inside its table says so.
    EXPECT_EQ(Quarl::Dump(b + 48, 156).rfind("Quarl Header:\nN/A\n\nQuarl Status:\n", 0), 0u);
    EXPECT_EQ(Quarl::Dump(b + 48, 156).find("Instructions"), std::string::npos);
    // 60 bytes past the fixed part hold the first instruction whole and 20 of the second's 40
    // bytes. The first is still rendered and numbered out of two, and the marker of 11 characters
    // must be the very end of the text.
    const std::string cut = Quarl::Dump(b, 204 + 60);
    EXPECT_NE(cut.find("SCSI Instruction (1/2):"), std::string::npos);
    EXPECT_EQ(cut.substr(cut.size() - 11), "<TRUNCATED>");
}

TEST(QuarlPackage, HexDumpRows)
{
    // 18 bytes fill one row of 16 and leave two for the next. The hexadecimal columns run from
    // right to left, so 'A' (41) stands at the far right, while the text column runs from left to
    // right. Bytes that do not print, 0xFF among them, become dots.
    const std::uint8_t bytes[18] = {'A', 'B', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 'z', 0xFF};
    EXPECT_EQ(FormatHexDump(bytes, sizeof bytes),
              "0F 0E 0D 0C OB 0A 09 08 07 06 05 04 03 02 01 00 |    | 0123456789ABCDEF\n"
              "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- | -- | ----------------\n"
              "0D 0C 0B 0A 09 08 07 06 05 04 03 02 01 00 42 41 | 00 | AB..............\n"
              "                                          FF 7A | 10 | z.              \n");
    EXPECT_EQ(FormatHexDump(bytes, 0), "");
}

TEST_F(DeferredUpdate, FortyThousandBytesGoAsTwoSegmentsAndRunAtPowerOn)
{
    // The capture has to exist before the update runs, since the message about sizes and chunks is
    // counted afterwards.
    SysModTest::LogCapture log(Common::LogLevel::VerboseFileMask);
    // Request sense, two segments, reset, pause, start and readiness: 7
    // records, so 204 + 280 + 39516 = 40000 bytes.
    const auto image = Image(FirmwareTarget::Drive, "OHS1200G", "H500", 39516);
    const auto result = RunHeld(Drive("1", 3), new DeferredWrite, image);
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
    // 40000 rounded up to a multiple of 512 is 79 * 512 = 40448, and that takes two chunks of
    // 32768.
    EXPECT_EQ(log.Count("size:40000 padded:40448 chunksize:32768 chunks:2"), 1);
    const auto segments = Bmic(0x36);
    ASSERT_EQ(segments.size(), 2u);
    // The two targets differ in their second-lowest byte alone, which counts the segments from 1.
    EXPECT_EQ(segments[0].target32, 0x03020100u);
    EXPECT_EQ(segments[1].target32, 0x03020200u);
    EXPECT_EQ(Bmic(0x37).size(), 1u);

    std::vector<std::uint8_t> record(156);
    ASSERT_TRUE(Sense(Drive("1", 3), record).IsSuccess());
    EXPECT_EQ(PackageField(record.data(), 8), 1u);  // queued as built
    // The record and the simulated drive both still show the old revision: transfer and queuing
    // leave the running firmware as it was.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 44 + 76), 4), "H104");
    EXPECT_EQ(SimDrive(0, 3).firmware, "H104");

    // Reopening stands for the power-on at which the controller runs the queued package. The drive
    // is looked up again afterwards, and the record's first check moves from 1 to 2.
    Reopen();
    EXPECT_EQ(SimDrive(0, 3).firmware, "H500");
    ASSERT_TRUE(Sense(Drive("1", 3), record).IsSuccess());
    EXPECT_EQ(PackageField(record.data(), 8), 2u);  // run
    EXPECT_NE(PackageField(record.data(), 20), 0u);  // the update's date
}

TEST_F(DeferredUpdate, TheControllerRefusesPackagesNotMadeForTheDrive)
{
    const auto image = Image(FirmwareTarget::Drive, "OHS1200G", "H500", 5000);
    DeferredWrite::PhysicalDriveQuarl forDrive0;
    forDrive0.Build(Drive("1", 0), image.data(), 5000, 7, 0, 32768);
    DeferredWrite::PhysicalDriveQuarl damaged;
    damaged.Build(Drive("1", 2), image.data(), 5000, 7, 0, 32768);
    // The flip comes after Build, so the stored CRCs no longer match. The last byte of a package
    // belongs to the image, which the CRC at offset 44 covers.
    const_cast<std::uint8_t*>(damaged.GetBuffer())[damaged.GetSize() - 1] ^= 0xFF;
    for (const Quarl* package : {static_cast<const Quarl*>(&forDrive0), static_cast<const Quarl*>(&damaged)}) {
        Schema::PhysicalDrive& drive = dynamic_cast<Schema::PhysicalDrive&>(*Drive("1", 2));
        // Sending succeeds for both packages; the refusal comes when the update is queued. One
        // package is intact but was built for drive 0, the other was built for this drive but is
        // damaged.
        ASSERT_TRUE(DeferredWrite::SendPackage(drive, *package).IsSuccess());
        EXPECT_EQ(DeferredWrite::QueueUpdate(drive).GetValueFor("ATTR_NAME_STATUS"),
                  "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    }
}

TEST_F(DeferredUpdate, ArgumentsAndTheRecordHolder)
{
    const auto image = Image(FirmwareTarget::Drive, "OHS1200G", "H500", 5000);
    const struct {
        Arguments arguments;
        const char* argument;
    } cases[] = {
        {{{"ATTR_NAME_SCSI_WRITE_BUFFER_MODE", "263"}}, "ATTR_NAME_SCSI_WRITE_BUFFER_MODE"},
        {{{"ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE", "0"}}, "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE"},
    };
    for (const auto& c : cases) {
        const auto result = RunHeld(Drive("1", 0), new DeferredWrite, image, c.arguments);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), c.argument);
    }
    // 256 segments cannot be numbered.
    const std::vector<std::uint8_t> large(255 * 32768);
    const auto tooLarge = RunHeld(Drive("1", 0), new DeferredWrite, large);
    EXPECT_EQ(tooLarge.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_BUFFER_SIZE");
    // Covers the two argument cases above as well: none of the three refusals may have sent a
    // segment.
    EXPECT_TRUE(Bmic(0x36).empty());

    std::vector<std::uint8_t> small(100);
    const auto refused = Sense(Drive("1", 0), small);
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_TRUE(Bmic(0x27).empty());
}

TEST_F(DeferredUpdate, OfferedWhereTheControllerRunsTheDrivesFormat)
{
    // Turns a filter's answer into one string, so that availability and the reason for a refusal
    // can be compared alike. Taking the filter as an rvalue lets the calls pass temporaries.
    const auto reason = [](Core::Filter&& filter, const Core::DevicePtr& drive) {
        const Core::FilterReturn answer = filter.Apply(drive);
        return answer.IsAvailable() ? std::string("available") : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
    };
    EXPECT_EQ(reason(PhysicalDriveWriteDeferredUpdateFilter(), Drive("1", 1)), "available");
    EXPECT_EQ(reason(PhysicalDriveWriteDeferredUpdateFilter(), Drive("2", 0)), "available");
    for (const char* sataOnSasOnly : {"write", "sense"}) {
        const std::string answer = sataOnSasOnly[0] == 'w'
                                       ? reason(PhysicalDriveWriteDeferredUpdateFilter(), Drive("2", 1))
                                       : reason(SenseDeferredUpdateFilter(), Drive("2", 1));
        EXPECT_EQ(answer, "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_NOT_SUPPORTED_BY_DDFF");
    }
    // HBA modes keep the package from the drive, not the record.
    const struct {
        bool onController;
        const char* name;
        const char* value;
    } modes[] = {
        {true, "ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
        {true, "ATTR_NAME_PENDING_CONTROLLER_MODE", "ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA"},
        {false, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE"},
        {false, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_4KN"},
    };
    for (const auto& m : modes) {
        // Starts from a fresh tree, as an attribute left on the controller by an earlier row would
        // refuse the drive in the later ones too.
        Reopen();
        (m.onController ? Controller("1") : Drive("1", 0))->SetAttribute(Core::NamedAttribute(m.name, m.value));
        EXPECT_EQ(reason(PhysicalDriveWriteDeferredUpdateFilter(), Drive("1", 0)),
                  "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_HBA")
            << m.value;
        EXPECT_EQ(reason(SenseDeferredUpdateFilter(), Drive("1", 0)), "available");
    }
}

} // namespace
} // namespace Operations::Test
