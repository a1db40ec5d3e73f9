// The wear, carrier and statistics steps of the physical-drive read on a
// simulated controller with the wear gauge and drive authentication.
#include "devicemodel/operations/read/tests/PhysicalDriveReadFixture.h"
#include "platform/sim/CommandLog.h"

#include <string>

namespace ReadTest {
namespace {

// Replaces the base fixture's machine with one whose drives have wear data, statistics and
// creation records. The tests find drives by controller slot and index and count the commands in
// the simulated machine's log.
class DriveWearRead : public PhysicalDriveRead {
protected:
    void SetUp() override
    {
        PhysicalDriveRead::SetUp();
        // The base SetUp has already opened a machine of its own. It is dropped before the new one
        // is opened, and the tree is built last so that its devices belong to the new machine.
        sim_.reset();
        UseMachine("data/drive_wear.json");
        root_ = BuildTree();
    }

    static std::string Value(const Core::DevicePtr& drive, const char* name)
    {
        // A missing attribute reads as "absent", so it cannot be mistaken for one that is present
        // but empty.
        return drive->HasAttribute(name) ? drive->GetValueFor(name) : "absent";
    }

    // Counts the statistics commands since the log was last cleared. The request kind is checked
    // as well as the opcode, because controller commands and SCSI commands share one log and
    // number their opcodes separately.
    int StatisticsRequests()
    {
        int count = 0;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Entries())
            if (record.kind == Sim::RequestKind::Bmic && record.opcode == 0xA0)
                ++count;
        return count;
    }
};

// The wear values hang together: 3 percent used in 1000 hours is 0.003 percent an hour, and the
// remaining 97 percent at that rate last 1347 whole days.
TEST_F(DriveWearRead, SolidStateWearAndCarrierOfAStampedDrive)
{
    const Core::DevicePtr ssd = Drive("1", 0);
    ASSERT_TRUE(ssd);
    EXPECT_EQ(Value(ssd, "ATTR_NAME_INTERFACE"), "ATTR_VALUE_INTERFACE_SAS_SSD");
    EXPECT_EQ(Value(ssd, "ATTR_NAME_EXINFO_SUPPORTED"), "ATTR_VALUE_EXINFO_SUPPORTED_TRUE");
    EXPECT_EQ(Value(ssd, "ATTR_NAME_EXINFO_SSD_UTILIZATION"), "3.000000");
    EXPECT_EQ(Value(ssd, "ATTR_NAME_EXINFO_POWER_ON_HOURS"), "1000");
    EXPECT_EQ(Value(ssd, "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT"), "1347"); // 97 / (0.003 * 24)
    EXPECT_EQ(Value(ssd, "ATTR_NAME_EXINFO_LOG_FULL"), "ATTR_VALUE_EXINFO_LOG_FULL_FALSE");
    EXPECT_EQ(Value(ssd, "ATTR_NAME_CARRIER_AUTHENTICATION_STATUS"), "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK");
    EXPECT_EQ(Value(ssd, "ATTR_NAME_DRIVE_AUTHENTICATION_STATUS"), "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_OK");
    EXPECT_EQ(Value(ssd, "ATTR_NAME_CARRIER_APPLICATION_VERSION"), "5");
    EXPECT_EQ(Value(ssd, "ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E"),
              "ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E_TRUE");

    // Counters the drive keeps appear; one it does not keep (all ones) is skipped.
    EXPECT_EQ(Value(ssd, "ATTR_NAME_MNP_SERVICE_HOURS"), "1000");
    // The product is 7372800000, more than 32 bits can hold, so the ull suffix is needed and the
    // counter has to be carried in 64 bits.
    EXPECT_EQ(Value(ssd, "ATTR_NAME_MNP_SECTORS_READ"), std::to_string(1000ull * 3600 * 2048));
    EXPECT_EQ(Value(ssd, "ATTR_NAME_MNP_HOT_PLUG_COUNT"), "1");
    EXPECT_EQ(Value(ssd, "ATTR_NAME_MNP_DRQ_TIME_OUTS"), "absent");
    EXPECT_EQ(Value(ssd, "ATTR_NAME_MNP_SEEK_COUNT"), "absent");
}

TEST_F(DriveWearRead, AnUnstampedDriveIsNotAskedForStatistics)
{
    const Core::DevicePtr hdd = Drive("1", 1);
    ASSERT_TRUE(hdd);
    // Building the tree may already have sent commands, so the log is emptied to leave just those
    // of the read that follows.
    sim_->machine().Log().Clear();
    EXPECT_TRUE(Read(hdd).IsSuccess());
    EXPECT_EQ(StatisticsRequests(), 0);
    EXPECT_EQ(Value(hdd, "ATTR_NAME_MNP_SERVICE_HOURS"), "absent");
    EXPECT_EQ(Value(hdd, "ATTR_NAME_EXINFO_SUPPORTED"), "absent"); // a rotating drive has no gauge

    // The same count on the stamped drive gives 1, which shows that the zero above comes from the
    // drive and not from a filter that matches nothing.
    const Core::DevicePtr ssd = Drive("1", 0);
    sim_->machine().Log().Clear();
    EXPECT_TRUE(Read(ssd).IsSuccess());
    EXPECT_EQ(StatisticsRequests(), 1);
}

} // namespace
} // namespace ReadTest

namespace ReadTest {
namespace {

// The record is read from the drive's own blocks, which costs extra commands, so with the switch
// off the read must not send a single one of them.
TEST_F(DriveWearRead, TheCreatingControllersRecordOnlyWithTheSwitchOn)
{
    const Core::DevicePtr ssd = Drive("1", 0);
    ASSERT_TRUE(ssd);
    EXPECT_EQ(Value(ssd, "ATTR_NAME_RIS_VALID"), "absent");

    // Counts READ(10) commands sent to the drive. A controller command that happens to have opcode
    // 0x28 is left out, and the log must be cleared before each read that is to be counted.
    auto reads = [this] {
        int count = 0;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Entries())
            if (record.opcode == 0x28 && record.kind != Sim::RequestKind::Bmic)
                ++count;
        return count;
    };
    sim_->machine().Log().Clear();
    EXPECT_TRUE(Read(ssd).IsSuccess());
    EXPECT_EQ(reads(), 0);

    Schema::SetControllerInfoReadEnabled(true);
    sim_->machine().Log().Clear();
    EXPECT_TRUE(Read(ssd).IsSuccess());
    EXPECT_EQ(reads(), 6); // 48 blocks, 8 at a time
    EXPECT_EQ(Value(ssd, "ATTR_NAME_RIS_VALID"), "ATTR_VALUE_RIS_VALID_TRUE");
    EXPECT_NE(Value(ssd, "ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER"), "absent");
    EXPECT_EQ(Value(ssd, "ATTR_NAME_CREATING_CONTROLLER_DRIVE_BOX"), "1");
    EXPECT_EQ(Value(ssd, "ATTR_NAME_CREATING_CONTROLLER_DRIVE_BAY"), "1");
    EXPECT_EQ(Value(ssd, "ATTR_NAME_CREATING_CONTROLLER_DRIVE_INDEX"), "1");

    // A drive without an area has no valid record.
    const Core::DevicePtr hdd = Drive("1", 1);
    EXPECT_TRUE(Read(hdd).IsSuccess());
    EXPECT_EQ(Value(hdd, "ATTR_NAME_RIS_VALID"), "ATTR_VALUE_RIS_VALID_FALSE");
    EXPECT_EQ(Value(hdd, "ATTR_NAME_CREATING_CONTROLLER_DRIVE_BOX"), "absent");
}

// The transfer size depends on the length of the area: 64 blocks divide by eight and take 8 reads
// of 4096 bytes, but 63 do not and take 63 reads of 512. READ(10) holds a 32-bit block address, so
// an area starting at block 2^32 needs READ(16). The record of version 8 is read in full and only
// then found invalid.
TEST_F(DriveWearRead, TheRecordIsReadInBlocksThatFitTheAreaAndBeyondBlock2To32)
{
    struct Case {
        int drive;
        std::uint8_t opcode;  // READ(10) or READ(16)
        int reads;
        std::uint32_t bytes;  // of each read
        const char* bay;      // "absent" for an invalid record
    };
    const Case cases[] = {
        {2, 0x28, 8, 4096, "3"},     // 64 blocks, eight at a time
        {3, 0x28, 63, 512, "4"},     // 63 blocks, one at a time
        {4, 0x88, 6, 4096, "5"},     // the area starts at block 2^32
        {5, 0x28, 6, 4096, "absent"}, // a record of version 8
    };
    Schema::SetControllerInfoReadEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drive);
        const Core::DevicePtr drive = Drive("1", c.drive);
        ASSERT_TRUE(drive);
        sim_->machine().Log().Clear();
        EXPECT_TRUE(Read(drive).IsSuccess());
        int reads = 0;
        // Both read opcodes are let through before the expected one is checked, so a read of the
        // wrong kind fails on its opcode and is still counted.
        for (const Sim::CommandRecord& record : sim_->machine().Log().Entries()) {
            if (record.kind == Sim::RequestKind::Bmic || (record.opcode != 0x28 && record.opcode != 0x88))
                continue;
            ++reads;
            EXPECT_EQ(record.opcode, c.opcode);
            EXPECT_EQ(record.dataLength, c.bytes);
        }
        EXPECT_EQ(reads, c.reads);
        // A case with no bay stands for an invalid record, for which the serial number and index
        // must be missing too.
        const bool valid = std::string(c.bay) != "absent";
        EXPECT_EQ(Value(drive, "ATTR_NAME_RIS_VALID"),
                  valid ? "ATTR_VALUE_RIS_VALID_TRUE" : "ATTR_VALUE_RIS_VALID_FALSE");
        EXPECT_EQ(Value(drive, "ATTR_NAME_CREATING_CONTROLLER_DRIVE_BAY"), c.bay);
        EXPECT_EQ(Value(drive, "ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER"), valid ? "OACWEAR0001" : "absent");
        // The index in the record counts from one, while the test numbers its drives from zero:
        // drive 2 has index 3.
        EXPECT_EQ(Value(drive, "ATTR_NAME_CREATING_CONTROLLER_DRIVE_INDEX"),
                  valid ? std::to_string(c.drive + 1) : "absent");
    }
}

// Encryption details on a drive depend on its controller, so the test first makes sure that the
// controller in slot 2 has encryption enabled. A drive without a bad key has no attribute for it,
// not one that says false.
TEST_F(DriveWearRead, AnEncryptedDriveShowsItsKeyStateAndName)
{
    ASSERT_EQ(ControllerInSlot(root_, "2")->GetValueFor("ATTR_NAME_ENCRYPTION_ENABLED"),
              "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
    const Core::DevicePtr drive = Drive("2", 0);
    ASSERT_TRUE(drive);
    EXPECT_EQ(Value(drive, "ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE"), "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE");
    EXPECT_EQ(Value(drive, "ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME"), "vault-key-7");
    EXPECT_EQ(Value(drive, "ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING"),
              "ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING_TRUE");
    EXPECT_EQ(Value(drive, "ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY"), "absent");
    EXPECT_EQ(Value(drive, "ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE"), "ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE");
    // The other controller does not encrypt: its drives carry none of it.
    EXPECT_EQ(Value(Drive("1", 0), "ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE"), "absent");
}

} // namespace
} // namespace ReadTest
