// The authentication, wear-gauge, encryption and write-buffer steps of the
// physical-drive read on a drive with a hand-made status, and the checks of
// the creating controller's record.
#include "devicemodel/operations/read/PhysicalDriveWearSteps.h"
#include "devicemodel/operations/read/RisRecordReader.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/tests/SchemaTree.h"
#include "devicemodel/structures/StructureFieldAccess.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace ReadTest {
namespace {

using Field = std::pair<const char*, std::uint64_t>;

// Gives each test an array controller, a drive below it and a status buffer to fill by hand. A
// test states what the controller supports, writes the status, calls one publish step and reads
// the attributes back through Value(). The devices live for the whole test, so a later call meets
// the attributes an earlier one left; several tests use this to check that outdated ones are
// removed.
class DriveSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller =
            SchemaTest::Make<Schema::ArrayController>(SchemaTest::Address("ctl", "0", "CISS:00"), 32, 128, "K");
        driveDevice = SchemaTest::Make<Schema::PhysicalDrive>(SchemaTest::Address("ctl", "1", "CISS:00"), 1, 0);
        controller->AddChild(driveDevice);
        buffer = Schema::PhysicalDriveStatusBuffer::Make();
    }

    // A cast to a reference throws std::bad_cast when the device is no PhysicalDrive, so a wrong
    // setup can't continue with a null pointer. The object stays owned by driveDevice.
    Schema::PhysicalDrive& Drive() { return dynamic_cast<Schema::PhysicalDrive&>(*driveDevice); }

    // Derives the value from the name: replacing the four characters at position 5 turns
    // ATTR_NAME_GASGAUGE_SUPPORTED into ATTR_VALUE_GASGAUGE_SUPPORTED, and _TRUE is added. The
    // name must therefore begin with ATTR_NAME_.
    void Supports(const char* name)
    {
        controller->SetAttribute(Core::NamedAttribute(name, std::string(name).replace(5, 4, "VALUE") + "_TRUE"));
    }

    // Clears the whole buffer first, so each call describes a complete status and no field of an
    // earlier one survives. The bytes are changed in place, which lets a PhysicalDriveStatusFields
    // made before the call return the new values. A failed ASSERT leaves only this helper; the
    // test itself goes on.
    void Status(std::initializer_list<Field> fields)
    {
        std::memset(buffer.Bytes(), 0, buffer.Size());
        for (const auto& [field, value] : fields)
            ASSERT_TRUE(Structures::WriteField("PHYSICAL_DRIVE_STATUS", field, buffer.ByteSpan(), value)) << field;
    }

    // A missing attribute reads as "absent", so a single comparison covers both presence and
    // value, and GetValueFor is asked only for attributes that exist.
    std::string Value(const char* name) { return Drive().HasAttribute(name) ? Drive().GetValueFor(name) : "absent"; }

    Core::DevicePtr controller;
    Core::DevicePtr driveDevice;
    Schema::PhysicalDriveStatusBuffer buffer;
};

TEST(WearEstimate, DaysAndWarningsFromWearAndHours)
{
    // The inputs are the percentage of wear used and the power-on hours; the other members are the
    // estimate expected from them.
    struct Case {
        double used;
        std::uint64_t hours;
        std::uint32_t days;
        bool within56Days;
        std::string warning;
    };
    // The estimate projects the wear so far in a straight line. With 2.5 percent used in 1000
    // hours the full life is 40000 hours, so 39000 remain, or 1625 days. With 50 percent used,
    // 1000 hours remain, which is 41.67 days cut to 41: that is within 56 days, yet gives no
    // utilization warning, since the warning depends on the percentage. At 97 percent, 3 are left,
    // hence the 5PERCENT text.
    const Case cases[] = {
        {2.5, 1000, 1625, false, "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE"},
        {97.0, 24, 0, true, "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT"},
        {120.0, 5, 0, true, "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT"}, // clamped to 100
        {50.0, 1000, 41, true, "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE"},
    };
    for (const Case& c : cases) {
        const auto estimate = Operations::EstimateWearOut(c.used, c.hours, false);
        // Stops the test before an empty estimate is dereferenced in the lines below.
        ASSERT_TRUE(estimate) << c.used;
        EXPECT_EQ(estimate->remainingDays, c.days) << c.used;
        EXPECT_EQ(estimate->within56Days, c.within56Days) << c.used;
        EXPECT_EQ(estimate->utilizationWarning, c.warning) << c.used;
    }
    // Without wear or without hours there is no rate to project from, so no estimate comes back.
    // The third call repeats the inputs of the 1625-day row and shows that a true last argument
    // alone also suppresses it.
    EXPECT_FALSE(Operations::EstimateWearOut(0.0, 1000, false));
    EXPECT_FALSE(Operations::EstimateWearOut(2.5, 0, false));
    EXPECT_FALSE(Operations::EstimateWearOut(2.5, 1000, true));
}

TEST_F(DriveSteps, WearGaugeOfAnSsdAndItsEstimateGoneWhenTheLogIsFull)
{
    Supports("ATTR_NAME_GASGAUGE_SUPPORTED");
    Drive().SetAttribute(Core::NamedAttribute("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD"));
    // Wear is reported in hundredths of a percent, so 250 is 2.5 percent. Together with 1000 hours
    // this is the first row of the estimate test and must give the same 1625 days.
    Status({{"wExtraDeviceFlags", 1u << 10}, {"wPowerOnHours", 1000}, {"wPercentEnduranceUsed", 250}});
    // Made once and used for all three calls: it reads from the buffer, so each Status() call
    // changes what it returns.
    const Operations::PhysicalDriveStatusFields fields(buffer);
    Operations::PublishWearGauge(Drive(), controller, fields);
    EXPECT_EQ(Value("ATTR_NAME_EXINFO_SUPPORTED"), "ATTR_VALUE_EXINFO_SUPPORTED_TRUE");
    EXPECT_EQ(Value("ATTR_NAME_EXINFO_POWER_ON_HOURS"), "1000");
    EXPECT_EQ(Value("ATTR_NAME_EXINFO_SSD_UTILIZATION"), "2.500000");
    EXPECT_EQ(Value("ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT"), "1625");
    EXPECT_EQ(Value("ATTR_NAME_EXINFO_HAS_56DAY_WARNING"), "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE");
    EXPECT_EQ(Value("ATTR_NAME_EXINFO_LOG_FULL"), "ATTR_VALUE_EXINFO_LOG_FULL_FALSE");

    // Only the top bit of the wear word is set. It marks the log as full and is no part of the
    // figure, so the utilization reads 0. The days and the warning published by the first call
    // must disappear.
    Status({{"wExtraDeviceFlags", 1u << 10}, {"wPowerOnHours", 1000}, {"wPercentEnduranceUsed", 0x8000}});
    Operations::PublishWearGauge(Drive(), controller, fields);
    EXPECT_EQ(Value("ATTR_NAME_EXINFO_SSD_UTILIZATION"), "0.000000");
    EXPECT_EQ(Value("ATTR_NAME_EXINFO_LOG_FULL"), "ATTR_VALUE_EXINFO_LOG_FULL_TRUE");
    EXPECT_EQ(Value("ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT"), "absent");
    EXPECT_EQ(Value("ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING"), "absent");

    // A drive that stops reporting wear keeps no figures.
    Status({{"wPowerOnHours", 1000}, {"wPercentEnduranceUsed", 250}});
    // Hours and wear are those of the first call again; only bit 10 of wExtraDeviceFlags is
    // missing. That bit decides whether the figures count at all.
    Operations::PublishWearGauge(Drive(), controller, fields);
    EXPECT_EQ(Value("ATTR_NAME_EXINFO_SUPPORTED"), "ATTR_VALUE_EXINFO_SUPPORTED_FALSE");
    EXPECT_EQ(Value("ATTR_NAME_EXINFO_SSD_UTILIZATION"), "absent");
    EXPECT_EQ(Value("ATTR_NAME_EXINFO_POWER_ON_HOURS"), "absent");
}

TEST_F(DriveSteps, WearGaugeOnlyForSolidStateDrivesOfAGaugeController)
{
    // The status would qualify for a wear gauge, with bit 10 set and both figures present, so each
    // missing attribute below is due to the controller or the interface.
    Status({{"wExtraDeviceFlags", 1u << 10}, {"wPowerOnHours", 10}, {"wPercentEnduranceUsed", 250}});
    const Operations::PhysicalDriveStatusFields fields(buffer);
    // A solid-state drive, but the controller doesn't yet support the gauge. Even the SUPPORTED
    // attribute stays away; it is not published as FALSE.
    Drive().SetAttribute(Core::NamedAttribute("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"));
    Operations::PublishWearGauge(Drive(), controller, fields);
    EXPECT_EQ(Value("ATTR_NAME_EXINFO_SUPPORTED"), "absent");
    Supports("ATTR_NAME_GASGAUGE_SUPPORTED");
    // Now the controller qualifies and the drive doesn't, as plain SAS is no solid-state
    // interface.
    Drive().SetAttribute(Core::NamedAttribute("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"));
    Operations::PublishWearGauge(Drive(), controller, fields);
    EXPECT_EQ(Value("ATTR_NAME_EXINFO_SUPPORTED"), "absent");
}

TEST_F(DriveSteps, AuthenticationOfDriveAndCarrier)
{
    // The two texts hold only the end of the expected value; the checks put the attribute's own
    // prefix in front.
    struct Case {
        std::uint64_t carrier, drive;
        const char* carrierValue;
        const char* driveValue;
    };
    // The meaning of drive value 128 depends on the carrier: with carrier 0 it is
    // NOT_APPLICABLE_OK, with carrier 1 it is OK. Drive values 0 and 1 have numbered failure
    // texts, while 127 falls to the plain FAIL.
    const Case cases[] = {
        {0, 128, "NOT_APPLICABLE_OK", "NOT_APPLICABLE_OK"},
        {1, 128, "OK", "OK"},
        {2, 0, "NO_COMMUNICATION", "FAIL_RESULT0"},
        {3, 1, "FAIL", "FAIL_RESULT1"},
        {3, 127, "FAIL", "FAIL"},
    };
    const Operations::PhysicalDriveStatusFields fields(buffer);
    Status({{"bOrrinCarrierAuthentication", 1}});
    Operations::PublishAuthentication(Drive(), controller, fields);
    EXPECT_EQ(Value("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS"), "absent"); // no controller support

    Supports("ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT");
    for (const Case& c : cases) {
        // The bootloader version is not given, so Status() leaves it at zero. It must still be
        // published, as "0", because zero is not treated as missing.
        Status({{"bOrrinCarrierAuthentication", c.carrier},
                {"bDriveAuthentication", c.drive},
                {"bOrrinCarrierApplicationVersion", 7}});
        Operations::PublishAuthentication(Drive(), controller, fields);
        EXPECT_EQ(Value("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS"),
                  std::string("ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_") + c.carrierValue);
        EXPECT_EQ(Value("ATTR_NAME_DRIVE_AUTHENTICATION_STATUS"),
                  std::string("ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_") + c.driveValue);
        EXPECT_EQ(Value("ATTR_NAME_CARRIER_APPLICATION_VERSION"), "7");
        EXPECT_EQ(Value("ATTR_NAME_CARRIER_BOOTLOADER_VERSION"), "0");
    }
}

TEST_F(DriveSteps, EncryptionStateOfAnEncryptedDrive)
{
    Supports("ATTR_NAME_ENCRYPTION_ENABLED");
    const Operations::PhysicalDriveStatusFields fields(buffer);
    // 0x54 has bits 2, 4 and 6 set, which accounts for the three state attributes expected as TRUE
    // below: bad key, key save pending and KEK not found.
    Status({{"dwMiscDriveFlags", 0x02}, {"bEncryptionFlags", 0x54}, {"wDriveEncryptionFlags", 0x08}});
    ASSERT_TRUE(
        Structures::WriteFieldText("PHYSICAL_DRIVE_STATUS", "sEncryptionKeyName", buffer.ByteSpan(), "  key-7 "));
    // Planted to look like the result of an earlier read. Its state is not among the flags set
    // above, so the step must take it away.
    Drive().SetAttribute(Core::NamedAttribute("ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_KEY", "x"));
    Operations::PublishEncryption(Drive(), controller, fields);
    EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_KEY"), "absent");
    EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY"),
              "ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY_TRUE");
    EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING"),
              "ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING_TRUE");
    EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND"), "ATTR_VALUE_ENCRYPTION_KEK_NOT_FOUND_TRUE");
    // A state flag that is not set leaves its attribute absent, whereas the volatile-backup
    // attribute further down is published as FALSE.
    EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK"), "absent");
    EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE"), "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE");
    EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME"), "key-7");
    EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE"), "ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE");
    EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP"),
              "ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_FALSE");

    // The state flags count only on an encrypted drive.
    Status({{"bEncryptionFlags", 0x54}});
    // bEncryptionFlags is 0x54 as before, but dwMiscDriveFlags and wDriveEncryptionFlags are now
    // zero. The bad-key attribute of the first call must go, while the encrypted-drive attribute
    // stays and turns to FALSE.
    Operations::PublishEncryption(Drive(), controller, fields);
    EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY"), "absent");
    EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE"), "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_FALSE");
}

TEST_F(DriveSteps, WriteBufferModeLostBetweenRunsIsRemoved)
{
    const Operations::PhysicalDriveStatusFields fields(buffer);
    // 0x0C sets bits 2 and 3. The second status keeps only bit 2 (0x04), which shows that bit 2
    // stands for mode D and bit 3 for mode E.
    Status({{"dwMiscDriveFlags", 0x0C}});
    Operations::PublishWriteBufferModes(Drive(), fields);
    EXPECT_EQ(Value("ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E"),
              "ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E_TRUE");
    EXPECT_EQ(Value("ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D"),
              "ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D_TRUE");
    EXPECT_EQ(Value("ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_5"), "absent");
    // A mode that is no longer reported is expected to vanish and not to become FALSE.
    Status({{"dwMiscDriveFlags", 0x04}});
    Operations::PublishWriteBufferModes(Drive(), fields);
    EXPECT_EQ(Value("ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E"), "absent");
    EXPECT_EQ(Value("ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D"),
              "ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D_TRUE");
}

// A record of `blocks` blocks with a valid header over `length` bytes.
std::vector<std::uint8_t> Record(std::size_t blocks, std::uint16_t version, std::uint32_t length)
{
    std::vector<std::uint8_t> record(blocks * 512, 0);
    // Copies exactly the eight signature characters into bytes 8 to 15, without the terminating
    // null.
    std::memcpy(record.data() + 8, "QSOA_RIS", 8);
    // Numbers are stored with the high byte first: version 259 is 0x0103 and becomes the bytes 1
    // and 3.
    record[16] = static_cast<std::uint8_t>(version >> 8);
    record[17] = static_cast<std::uint8_t>(version);
    // The length has four bytes, high byte first: 24000 is 0x5DC0, giving 00 00 5D C0.
    for (int i = 0; i < 4; ++i)
        record[24 + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    // Keeps the checksum inside the record when the stated length is larger. A length of 24577 on
    // 24576 bytes thus still gets a checksum over real data. The length must be at least 8, or the
    // subtraction below would wrap around.
    const std::size_t covered = std::min<std::size_t>(length, record.size());
    // The checksum starts at byte 8, behind its own place in bytes 4 to 7, and has to be computed
    // after signature, version and length are written because it covers them.
    const auto crc = static_cast<std::uint32_t>(crc32(0L, record.data() + 8, static_cast<uInt>(covered - 8)));
    for (int i = 0; i < 4; ++i)
        record[4 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return record;
}

TEST(RisRecord, SignatureVersionAndChecksum)
{
    // Versions 9 and 259 are accepted while their neighbours 8 and 260 are not, which fixes both
    // ends of the range.
    EXPECT_TRUE(Operations::RisRecordReader::IsValidRecord(Record(48, 9, 24000)));
    EXPECT_TRUE(Operations::RisRecordReader::IsValidRecord(Record(48, 259, 24000)));
    EXPECT_FALSE(Operations::RisRecordReader::IsValidRecord(Record(48, 8, 24000)));
    EXPECT_FALSE(Operations::RisRecordReader::IsValidRecord(Record(48, 260, 24000)));

    auto changed = Record(48, 9, 24000);
    // The length counts from byte 0, so 23999 is the last byte covered. A CRC detects every
    // single-bit change, so flipping one bit must make the record invalid.
    changed[23999] ^= 1;
    EXPECT_FALSE(Operations::RisRecordReader::IsValidRecord(changed));
    changed = Record(48, 9, 24000);
    changed[24000] ^= 1; // outside the checked range
    EXPECT_TRUE(Operations::RisRecordReader::IsValidRecord(changed));

    // A stated length beyond what was read, or no record at all.
    EXPECT_FALSE(Operations::RisRecordReader::IsValidRecord(Record(48, 9, 48 * 512 + 1)));
    EXPECT_FALSE(Operations::RisRecordReader::IsValidRecord({}));
    // Blank blocks carry no signature and state a length of 0, so they must not pass as a record.
    auto zeros = std::vector<std::uint8_t>(48 * 512, 0);
    EXPECT_FALSE(Operations::RisRecordReader::IsValidRecord(zeros));
}

} // namespace
} // namespace ReadTest
