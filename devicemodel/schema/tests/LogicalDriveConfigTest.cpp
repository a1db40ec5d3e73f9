// The configuration-record rules: size rounding, the drive-parameter table,
// the 32/64-bit data offset, the version bytes and the packed time stamps.
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/schema/tests/SchemaTree.h"

#include "common/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <numeric>

namespace SchemaTest {
namespace {

using Schema::LogicalDriveConfigBuffer;

// Writes the low `width` bytes of `value`, least significant first: 2048 in two bytes becomes 00
// 08. The width may be at most 8, and nothing here checks that the field lies inside the record.
void Put(LogicalDriveConfigBuffer& record, std::size_t offset, std::uint64_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        record.Bytes()[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Reads back what `Put` writes, starting at the most significant byte. The test `i-- > 0` lets the
// unsigned index reach 0 without wrapping.
std::uint64_t Get(const LogicalDriveConfigBuffer& record, std::size_t offset, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = (value << 8) | record.Bytes()[offset + i];
    return value;
}

TEST(RoundLogicalDriveBlocksTest, StripsCylindersAndLimits)
{
    struct Case {
        bool largeVolumes;
        bool geometryLimit;
        bool capped;
        bool geometryCap;
        std::uint64_t requested;
        std::uint8_t sectors;
        std::uint16_t strip;
        std::uint16_t drives;
        std::uint16_t dataDrives;
        std::uint64_t usable;
    };
    // The bounds are 65,535 cylinders of 255 heads: 534,765,600 blocks at 32 sectors and
    // 1,052,819,775 at 63. A request 100 below the first bound loses its partial cylinder and ends
    // one whole cylinder, 255 * 32 = 8160 blocks, below it. The request of 6,000,000,000 exceeds
    // every limit in the table, so the result shows which limit applied.
    const Case cases[] = {
        // 333,333 per drive, 21 beyond the last strip: 666,645, down to 41 cylinders of 16,065.
        {false, true, false, false, 1000000, 63, 128, 3, 2, 658665},
        // At the 32-sector bound and above, no cylinder rounding.
        {true, true, false, false, 534765600 + 100, 32, 1, 1, 1, 534765700},
        {true, true, false, false, 534765600 - 100, 32, 1, 1, 1, 534765600 - 8160},
        {true, true, false, false, 1052819775, 63, 1, 1, 1, 1052819775},
        // Other sector counts are never rounded to cylinders.
        {true, true, false, false, 1000, 17, 1, 1, 1, 1000},
        // Limits without the large-volume flag.
        {false, true, false, false, 6000000000, 63, 1, 1, 1, 4294967295},
        {false, false, false, false, 6000000000, 32, 1, 1, 1, 534765600},
        {false, true, false, true, 6000000000, 63, 1, 1, 1, 1052819775},
        {true, false, false, false, 6000000000, 63, 1, 1, 1, 6000000000},
        {true, true, true, false, 6000000000, 63, 1, 1, 1, 0x80000000},
        // Divisors of 0: no drives give nothing, no strip size no strip rounding.
        {true, true, false, false, 1000, 0, 128, 0, 0, 0},
        {true, true, false, false, 1001, 0, 0, 1, 1, 1001},
    };
    for (const Case& c : cases) {
        // Starts with a value no case expects, so a result that was never written is noticed, even
        // where 0 is expected.
        std::uint64_t usable = 12345;
        Schema::RoundLogicalDriveBlocks(c.largeVolumes, c.geometryLimit, c.capped, c.requested, c.sectors, c.strip,
                                        c.drives, c.dataDrives, usable, c.geometryCap);
        // The sector count is an 8-bit type and would be printed as a character without the cast.
        EXPECT_EQ(usable, c.usable) << c.requested << " blocks, " << int(c.sectors) << " sectors";
    }
}

TEST(DriveParamTableTest, FieldsAndChecksum)
{
    // Byte 8 depends on whether there are more than 8 heads, so one value lies above that bound
    // and one exactly on it.
    for (std::uint8_t heads : {255, 8}) {
        std::uint8_t table[16];
        std::fill(std::begin(table), std::end(table), std::uint8_t{0x5A}); // unchanged fields keep this
        Schema::FillDriveParamTable(table, heads, 63, 1024);
        // The checksum byte makes all 16 bytes add up to 0 modulo 256. The untouched 0x5A bytes
        // are part of the sum, so the checksum has to be computed after the other fields are set
        // and over the whole table.
        EXPECT_EQ(std::accumulate(std::begin(table), std::end(table), 0u) % 256, 0u) << int(heads);
        EXPECT_EQ(table[0] | table[1] << 8, 1024);
        EXPECT_EQ(table[2], heads);
        EXPECT_EQ(table[3], 0x5A);
        EXPECT_EQ(table[5] | table[6] << 8, 0xFFFF);
        EXPECT_EQ(table[8], heads > 8 ? 8 : 0);
        EXPECT_EQ(table[12] | table[13] << 8, 1024);
        EXPECT_EQ(table[14], 63);
    }
    // A table of fewer than 16 bytes is left alone. The sum of 15 unsigned bytes cannot wrap here,
    // so 0 means that each byte is still zero.
    std::uint8_t tooShort[15] = {};
    Schema::FillDriveParamTable(tooShort, 255, 63, 1024);
    EXPECT_EQ(std::accumulate(std::begin(tooShort), std::end(tooShort), 0u), 0u);
}

// The attribute for large drives is set on the controller, while the tests pass the logical drive.
// The offset functions therefore have to look up the tree to choose the field width.
struct OffsetTree {
    Core::DevicePtr root = Schema::ModRoot::Create();
    Core::DevicePtr controller = Make<Schema::ArrayController>(Address("ctl", "0", "CISS:00"), 32, 128, "K");
    Core::DevicePtr array = MakeArray(1, {1, 2});
    Core::DevicePtr drive = Make<Schema::LogicalDrive>(std::uint16_t{0}, Address("disk", "0", ""));

    explicit OffsetTree(bool largeDrives)
    {
        root->AddChild(controller);
        controller->AddChild(array);
        array->AddChild(drive);
        if (largeDrives)
            controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED",
                                                          "ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE"));
    }
};

TEST(DataOffsetTest, SixtyFourBitFieldsOnlyWithLargeDriveSupport)
{
    {
        OffsetTree tree(true);
        auto record = LogicalDriveConfigBuffer::Make();
        // 0xFFFFFFFF in the 32-bit field is the marker for "see the 64-bit field". An offset of
        // exactly that value therefore has to be stored in the wide field too, or it could not be
        // told from the marker.
        ASSERT_TRUE(Schema::SetDataOffset(tree.drive, record, 0xFFFFFFFF));
        EXPECT_EQ(Get(record, 66, 4), 0xFFFFFFFFu);
        EXPECT_EQ(Get(record, 234, 8), 0xFFFFFFFFu);
        ASSERT_TRUE(Schema::SetDataOffset(tree.drive, record, 0x123456789));
        // Blocks per drive follow the same scheme: the marker at 78 sends the reader to the 64-bit
        // value at 242.
        Put(record, 78, 0xFFFFFFFF, 4);
        Put(record, 242, 0x2000000000, 8);
        std::uint64_t offset = 0, blocks = 0;
        Schema::GetDataOffsetAndBlocksPerDrive(tree.drive, record, offset, blocks);
        EXPECT_EQ(offset, 0x123456789u);
        EXPECT_EQ(blocks, 0x2000000000u);
    }
    {
        OffsetTree tree(false);
        auto record = LogicalDriveConfigBuffer::Make();
        ASSERT_TRUE(Schema::SetDataOffset(tree.drive, record, 2048));
        EXPECT_EQ(Get(record, 66, 4), 2048u);
        // Without large-drive support the same number is an ordinary offset. It is the largest one
        // accepted, and the wide field stays 0.
        ASSERT_TRUE(Schema::SetDataOffset(tree.drive, record, 0xFFFFFFFF));
        EXPECT_EQ(Get(record, 234, 8), 0u);
        // 2^32 and above would lose their high bits: refused, record unchanged.
        Put(record, 66, 2048, 4);
        const LogicalDriveConfigBuffer before = record;
        EXPECT_FALSE(Schema::SetDataOffset(tree.drive, record, 0x100000000));
        EXPECT_EQ(std::memcmp(before.Bytes(), record.Bytes(), record.Size()), 0);

        // Without the support the markers are read as they stand.
        Put(record, 66, 0xFFFFFFFF, 4);
        // The 5 is a decoy: a reader that followed the marker without the support would return 5
        // instead of 0xFFFFFFFF.
        Put(record, 234, 5, 8);
        std::uint64_t offset = 0, blocks = 0;
        Schema::GetDataOffsetAndBlocksPerDrive(tree.drive, record, offset, blocks);
        EXPECT_EQ(offset, 0xFFFFFFFFu);
    }
}

// A 2-drive RAID 1 record of `blocks` blocks in the given layout.
LogicalDriveConfigBuffer MirrorRecord(std::uint64_t blocks)
{
    auto record = LogicalDriveConfigBuffer::Make();
    Put(record, 6, 2, 1);     // bDataDistributionMode
    Put(record, 12, 2, 2);    // wFaultToleranceMode: mirroring
    Put(record, 14, 1, 2);    // one drive consumed
    Put(record, 16, blocks, 8);
    Put(record, 30, 0xFFFF, 2); // the parameter table defers to qwBigBlocksInLogicalDrive
    Put(record, 50, 128, 2);  // wDistribution
    record.Bytes()[98] = 0x03; // drives 0 and 1
    return record;
}

TEST(PrepareLogicalDriveConfigTest, VersionFollowsTheFeaturesTheRecordUses)
{
    struct Case {
        const char* what;
        // Changes the standard mirror record just before it is prepared. The lambdas capture
        // nothing, so they convert to plain function pointers.
        void (*change)(LogicalDriveConfigBuffer&);
        bool encryption;
        std::uint8_t version;
    };
    // The record gets the highest version that one of its features needs, so the rows rise from 4
    // to 16. Versions 9 and 10 differ in the share per drive: 0x100000000 blocks striped over two
    // drives are 0x80000000 each and fit in 32 bits, whereas the mirror has one data drive, which
    // must hold all 0x300000000.
    const Case cases[] = {
        {"empty", [](LogicalDriveConfigBuffer& r) { Put(r, 16, 0, 8); }, false, 4},
        {"sized", [](LogicalDriveConfigBuffer&) {}, false, 5},
        {"two spares", [](LogicalDriveConfigBuffer& r) { r.Bytes()[114] = 0x0C; }, false, 7},
        {"full 32-sector geometry",
         [](LogicalDriveConfigBuffer& r) {
             Put(r, 30, 65535, 2);
             Put(r, 44, 32, 1);
             Put(r, 31, 255, 1);
         },
         false, 8},
        {"above 32 bits of blocks over two data drives",
         [](LogicalDriveConfigBuffer& r) {
             Put(r, 12, 0, 2); // striping
             Put(r, 16, 0x100000000, 8);
         },
         false, 9},
        {"per-drive blocks above 32 bits", [](LogicalDriveConfigBuffer& r) { Put(r, 16, 0x300000000, 8); }, false, 10},
        {"64-bit data offset", [](LogicalDriveConfigBuffer& r) { Put(r, 234, 0x100000000, 8); }, false, 10},
        {"fast parity", [](LogicalDriveConfigBuffer& r) { r.Bytes()[28] = 0x01; }, false, 11},
        {"property bit 2", [](LogicalDriveConfigBuffer& r) { r.Bytes()[87] = 0x04; }, false, 13},
        {"unit flag 3", [](LogicalDriveConfigBuffer& r) { r.Bytes()[26] = 0x08; }, false, 14},
        {"alignment", [](LogicalDriveConfigBuffer& r) { r.Bytes()[88] = 1; }, false, 15},
        {"encryption", [](LogicalDriveConfigBuffer&) {}, true, 15},
        {"cache write-back", [](LogicalDriveConfigBuffer& r) { r.Bytes()[274] = 3; }, true, 16},
    };
    for (const Case& c : cases) {
        Schema::BmicTransport transport("", 32, 128);
        Core::DevicePtr controller = Make<Schema::ArrayController>(Address("ctl", "0", "CISS:00"), 32, 128, "K");
        if (c.encryption)
            controller->SetAttribute(
                Core::NamedAttribute("ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"));
        LogicalDriveConfigBuffer record = MirrorRecord(0x10000);
        c.change(record);
        // Set to a nonzero value first, so that the check for 0 below proves the byte is cleared.
        record.Bytes()[84] = 7; // bGUIMajorVer
        Schema::PrepareLogicalDriveConfig(controller, transport, record);
        EXPECT_EQ(record.Bytes()[82], c.version) << c.what;
        EXPECT_EQ(record.Bytes()[84], 0) << c.what;
        EXPECT_EQ(record.Bytes()[86], 8) << c.what;
    }
}

TEST(PrepareLogicalDriveConfigTest, LargeControllersKeepTheirBitmapsWhereTheRecordSays)
{
    // With 256 drives a bitmap takes 256 / 8 = 32 bytes, too many for the fixed maps, so the
    // record carries the offsets of its maps instead.
    Schema::BmicTransport transport("", 64, 256);
    LogicalDriveConfigBuffer record = MirrorRecord(0x10000);
    record.Bytes()[98] = 0;            // fixed maps are not used above 128 drives
    Put(record, 250, 600, 2);          // member map
    Put(record, 252, 640, 2);          // spare map: 32 bytes
    record.Bytes()[600] = 0x03;
    // Placed in byte 31 so that a count over fewer than 32 bytes misses both spares and gives
    // version 5 instead of 7.
    record.Bytes()[640 + 31] = 0x81;   // two spares, in the last byte of the map
    // A null controller is accepted; the transport supplies the drive limit that selects the kind
    // of bitmap.
    Schema::PrepareLogicalDriveConfig(Core::DevicePtr(), transport, record);
    EXPECT_EQ(record.Bytes()[82], 7);

    // A map offset beyond the record counts no drives instead of reading past it.
    Put(record, 252, 1020, 2);
    // From offset 1020 the 32-byte map would run through byte 1051. The version drops back to 5,
    // that of the same record without spares.
    record.Bytes()[1020] = 0x01;
    Schema::PrepareLogicalDriveConfig(Core::DevicePtr(), transport, record);
    EXPECT_EQ(record.Bytes()[82], 5);
}

TEST(RequiresExtendedFieldsTest, RecordsWithoutStripOrDataDrivesNeedNoDivision)
{
    Schema::BmicTransport transport("", 32, 128);
    LogicalDriveConfigBuffer record = MirrorRecord(0x300000000);
    // One of the two drives is consumed by mirroring, so the other must hold all 0x300000000
    // blocks, more than 32 bits can count.
    EXPECT_TRUE(Schema::RequiresExtendedLogicalDriveFields(transport, record));
    Put(record, 50, 0, 2); // no strip size
    EXPECT_TRUE(Schema::RequiresExtendedLogicalDriveFields(transport, record));
    // With no data drives there is nothing to divide by, and the answer is false although the
    // block count is unchanged.
    Put(record, 12, 9, 2); // no RAID level: no data drives
    EXPECT_FALSE(Schema::RequiresExtendedLogicalDriveFields(transport, record));
}

// Local time is read in the time zone of the process: pin it to UTC.
class PackedTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        // Copied into a string because the pointer from `getenv` may become invalid at the
        // `setenv` below. `hadZone_` keeps an unset variable apart from an empty one, which
        // `TearDown` must restore differently.
        savedZone_ = zone != nullptr ? zone : "";
        hadZone_ = zone != nullptr;
        setenv("TZ", "UTC0", 1);
        // Makes the C library take over the changed variable; local time could otherwise still
        // follow the old zone.
        tzset();
    }
    // The zone belongs to the whole process, so it is put back for the tests that run afterwards.
    void TearDown() override
    {
        if (hadZone_)
            setenv("TZ", savedZone_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string savedZone_;
    bool hadZone_ = false;
};

TEST_F(PackedTimeTest, FieldsOfTheLocalTime)
{
    // 2023-12-31 23:59:59 UTC as a file time.
    Common::FakeClock clock(Common::kUnixEpochAsFileTime + 1704067199ull * 10000000ull);
    // The fake clock is in force until the end of the test, so both stamps below see the same
    // instant.
    Common::ScopedClock scoped(clock);

    // From the low end the fields are seconds, minutes, hours, day, month and the caller's value,
    // in 6, 6, 5, 5, 4 and 6 bits, 32 in total. The month counts from 0, so December is 11.
    const std::uint32_t stamp = Schema::MakePackedTimeStamp(5);
    EXPECT_EQ(stamp & 0x3F, 59u);
    EXPECT_EQ(stamp >> 6 & 0x3F, 59u);
    EXPECT_EQ(stamp >> 12 & 0x1F, 23u);
    EXPECT_EQ(stamp >> 17 & 0x1F, 31u);
    EXPECT_EQ(stamp >> 22 & 0x0F, 11u);
    EXPECT_EQ(stamp >> 26, 5u);
    // 0x41 is 65; its low six bits leave 1, and the bit above them is lost.
    EXPECT_EQ(Schema::MakePackedTimeStamp(0x41) >> 26, 1u) << "only the low 6 bits of the value";

    // This layout differs from the stamp above: the month counts from 1, so December is 12, and
    // the year is stored in full from bit 20 up. The two formats cannot be decoded with the same
    // shifts.
    const std::uint32_t packed = Schema::MakePackedDateTime();
    EXPECT_EQ(packed & 0x3F, 59u);
    EXPECT_EQ(packed >> 6 & 0x1F, 23u);
    EXPECT_EQ(packed >> 11 & 0x1F, 31u);
    EXPECT_EQ(packed >> 16 & 0x0F, 12u);
    EXPECT_EQ(packed >> 20, 2023u);
}

} // namespace
} // namespace SchemaTest
