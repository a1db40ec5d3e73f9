/*
 * Runs the logical drive read against a simulated machine described in JSON and checks the
 * attributes, the commands sent and their order. Open loads the description, patched by Replace
 * where a test needs another state, and builds the device tree, which leaves the devices with the
 * attributes of a first reading. Tests then look devices up by controller slot and number through
 * Volume and Disk. To see the effect of a fault, a switch or a changed controller attribute, they
 * set it after Open and call ReadAlone, which clears the command log and repeats the read for one
 * drive.
 */
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/discovery/DiscoveryOperations.h"
#include "devicemodel/operations/read/MirrorPartner.h"
#include "devicemodel/operations/read/ReadLogicalDriveInfo.h"
#include "devicemodel/operations/read/ReadPhysicalDriveInfo.h"
#include "devicemodel/operations/read/tests/SimulatedReadFixture.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/DriveGroups.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/PhysicalDrive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace ReadTest {

namespace {

// Returns the description as text instead of handing over the path, so that tests can patch it
// before the machine is built. The path is relative to the working directory of the test run.
std::string MachineText()
{
    std::ifstream file("data/logical_drive_machine.json");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Changes the first match only, so the search text must be specific enough to hit the intended
// volume. If it is not found the expectation fails and the text comes back unchanged, which keeps
// a renamed key from silently testing the unpatched machine.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class LogicalDriveRead : public SimulatedRead {
protected:
    void SetUp() override
    {
        SimulatedRead::SetUp();
        RegisterArraysAndLogicalDrives();
        RegisterPhysicalDrives();
    }

    // Kept out of SetUp so a test can choose its description. It must run before Find or
    // ReadAlone, which use the root and the machine it sets.
    void Open(const std::string& description = MachineText())
    {
        sim_ = std::make_unique<SimTest::MachineScope>(description);
        ASSERT_TRUE(sim_->Opened());
        root_ = BuildTree();
    }

    // Searches below the controller in the given slot, since a number need not be unique across
    // controllers; type and number have to match together.
    Core::DevicePtr Find(const char* slot, const char* type, const char* name, const std::string& value)
    {
        Core::DeviceFinder finder(ControllerInSlot(root_, slot));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
        finder.AddCriterion(Core::NamedAttribute(name, value));
        return finder.FindFirst(Core::DeviceFinder::Subtree);
    }

    Core::DevicePtr Volume(const char* slot, int number)
    {
        Core::DevicePtr drive =
            Find(slot, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER", std::to_string(number));
        EXPECT_TRUE(drive) << "logical drive " << number;
        return drive;
    }

    Core::DevicePtr Disk(const char* slot, int number)
    {
        return Find(slot, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_DEVICE_NUMBER", std::to_string(number));
    }

    // One top-down read of the logical drive on its own, with a fresh log.
    Core::OperationReturn ReadAlone(const Core::DevicePtr& drive)
    {
        // Without this, Sent and the log checks would also see the commands of the tree build and
        // of earlier reads.
        sim_->machine().Log().Clear();
        Common::shared_ptr<Core::DeviceOperation> read(new Operations::ReadLogicalDriveInfo);
        return drive->PerformOperation(read);
    }

    std::vector<std::uint8_t> Sent(const std::string& adapter)
    {
        // Keeps only these opcodes, so a command outside the list does not show in the
        // comparisons; a new command in the read must be added here to be checked.
        return Opcodes(adapter, {0x10, 0x12, 0x50, 0x70, 0xC1, 0xE5});
    }

    static void SetOn(const Core::DevicePtr& device, const char* name, const char* value)
    {
        device->SetAttribute(Core::NamedAttribute(name, value));
    }

    Core::DevicePtr root_;
};

TEST_F(LogicalDriveRead, SendsItsCommandsInOrder)
{
    Open();
    // A cached primary volume: identify, the cache configuration, its pair's
    // statistics and settings, the status and the surface status; no erase
    // progress while no erase runs.
    EXPECT_TRUE(ReadAlone(Volume("1", 0)).IsSuccess());
    // The three 0xC1 entries are the cache configuration followed by the two senses for the pair.
    // The erasing volume below sends only the first of them.
    EXPECT_EQ(Sent("small"), (std::vector<std::uint8_t>{0x50, 0x10, 0xC1, 0xC1, 0xC1, 0x12, 0x70}));
    // An erasing volume on the larger controller also asks the erase progress.
    EXPECT_TRUE(ReadAlone(Volume("2", 33)).IsSuccess());
    EXPECT_EQ(Sent("big"), (std::vector<std::uint8_t>{0x50, 0x10, 0xC1, 0x12, 0xE5, 0x70}));
    // The caching senses of the pair go with the volume form and the pair's numbers.
    ASSERT_TRUE(ReadAlone(Volume("1", 0)).IsSuccess());
    std::vector<std::uint32_t> targets;
    // The low byte of target16 picks out the volume form, which drops the cache configuration
    // sense, so two of the three 0xC1 commands remain. In target32 the lower half is a volume
    // number and the upper half selects what is asked: 0x10000 names primary volume 0, 0x00002
    // names cache volume 2.
    for (const Sim::CommandRecord& record : sim_->machine().Log().Bmic(0xC1))
        if ((record.target16 & 0xFF) == 1)
            targets.push_back(record.target32);
    EXPECT_EQ(targets, (std::vector<std::uint32_t>{0x10000, 0x00002}));
}

TEST_F(LogicalDriveRead, FailedConfigurationSenseEndsTheRead)
{
    Open();
    const Core::DevicePtr drive = Volume("2", 33);
    // Armed after Open, so the tree build has already given the drive the status and the erase
    // state checked below.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x50, "big"), Sim::Fault::CommandStatus(4));
    const Core::OperationReturn result = ReadAlone(drive);
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_TRUE(result.HasAttribute("ATTR_NAME_LOW_LEVEL_STATUS") ||
                result.HasAttribute("ATTR_NAME_SCSI_COMMAND_STATUS"));
    // A failure of this sense stops the read, so nothing follows 0x50. A failed 0x10 is survived,
    // as the unique identifier test shows.
    EXPECT_EQ(Sent("big"), (std::vector<std::uint8_t>{0x50}));
    // The drive keeps the status of its last reading; the erase state is gone.
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS");
    // Status and erase state are treated differently: the old status is kept, while the erase
    // state is removed even though no new one arrived.
    EXPECT_FALSE(drive->HasAttribute("ATTR_NAME_ERASE_STATUS"));
}

TEST_F(LogicalDriveRead, PublishesIdentityAndLayout)
{
    Open();
    const Core::DevicePtr rebuilding = Volume("1", 0);
    EXPECT_EQ(rebuilding->GetValueFor("ATTR_NAME_RAID"), "ATTR_VALUE_RAID_5");
    EXPECT_EQ(rebuilding->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_NAME"), "Rebuilding");
    EXPECT_EQ(rebuilding->GetValueFor("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER").size(), 32u);
    EXPECT_EQ(rebuilding->GetValueFor("ATTR_NAME_PARITY_SHIFT"), "ATTR_VALUE_PARITY_SHIFT_EVERY_16_STRIPES");
    EXPECT_EQ(rebuilding->GetValueFor("ATTR_NAME_PARITY_DISTRIBUTION"),
              "ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_SYMMETRIC");
    // The state is a list; checking its size first makes sure that no further state is published
    // and that begin() may be read.
    const Core::AttributeValueList states = rebuilding->GetAttribute("ATTR_NAME_STATE").ToList();
    ASSERT_EQ(states.Size(), 1u);
    EXPECT_EQ(states.begin()->ToString(), "ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP");
    EXPECT_EQ(rebuilding->GetValueFor("ATTR_NAME_BOOT_SUPPORT"), "ATTR_VALUE_BOOT_SUPPORT_ENABLED");
    EXPECT_EQ(rebuilding->GetValueFor("ATTR_NAME_SPARE_REBUILD_MODE"), "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED");
    EXPECT_FALSE(rebuilding->HasAttribute("ATTR_NAME_PARITY_GROUP_COUNT"));
    EXPECT_FALSE(rebuilding->HasAttribute("ATTR_NAME_BACKUP_TIMESTAMP"));
    EXPECT_EQ(Volume("1", 1)->GetValueFor("ATTR_NAME_BOOT_SUPPORT"), "ATTR_VALUE_BOOT_SUPPORT_DISABLED");
    EXPECT_EQ(Volume("2", 33)->GetValueFor("ATTR_NAME_PARITY_GROUP_COUNT"), "2");

    const Core::DevicePtr backup = Volume("1", 4);
    EXPECT_EQ(backup->GetValueFor("ATTR_NAME_BACKUP_TIMESTAMP"), "2011-03-09 09:05");
    EXPECT_EQ(backup->GetValueFor("ATTR_NAME_SIGNATURE"), "2222");
    // The two signatures link the halves of a split mirror: this backup names 1111, the signature
    // of volume 3, as its other half. The pairing tests at the end depend on it.
    EXPECT_EQ(backup->GetValueFor("ATTR_NAME_SIGNATURE_OTHER"), "1111");
    EXPECT_EQ(backup->GetValueFor("ATTR_NAME_IS_VOLUME_HIDDEN"), "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE");
    // Levels without parity carry no parity layout.
    EXPECT_FALSE(backup->HasAttribute("ATTR_NAME_PARITY_SHIFT"));
    EXPECT_FALSE(backup->HasAttribute("ATTR_NAME_PARITY_DISTRIBUTION"));
}

TEST_F(LogicalDriveRead, UniqueIdentifierFallsBackToTheInquiry)
{
    Open();
    const Core::DevicePtr drive = Volume("1", 3);
    const std::string fromIdentify = drive->GetValueFor("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER");
    // Makes the identify sense fail on the second reading only, after the first has stored a name
    // and an identifier to compare with.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x10, "small"), Sim::Fault::CommandStatus(4));
    EXPECT_TRUE(ReadAlone(drive).IsSuccess());
    // The name stays from the earlier reading; the identifier comes from page 0x83.
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_NAME"), "Primary");
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER"), fromIdentify);
    // The kind is checked because 0x12 is also the opcode of a controller command this read sends.
    // In a SCSI command it is INQUIRY, with the page code in byte 2, hence the length check before
    // indexing.
    EXPECT_FALSE(sim_->machine().Log().Find([](const Sim::CommandRecord& r) {
        return r.kind == Sim::RequestKind::Scsi && r.cdb.size() > 2 && r.cdb[0] == 0x12 && r.cdb[2] == 0x83;
    }).empty());
}

TEST_F(LogicalDriveRead, PublishesGeometryAndFullStripes)
{
    Open();
    // Larger than 32 bits can hold (4294967295), so the count must stay 64 bits wide on its way to
    // the attribute.
    EXPECT_EQ(Volume("2", 35)->GetValueFor("ATTR_NAME_USEABLE_BLOCKS"), "6000000000");
    EXPECT_EQ(Volume("1", 0)->GetValueFor("ATTR_NAME_BLOCKS_PER_DRIVE"), "512000");
    EXPECT_EQ(Volume("1", 0)->GetValueFor("ATTR_NAME_BLOCK_SIZE"), "512");
    // Alignment 2^12 bytes, 8 blocks: only a data offset that is a whole
    // multiple of 8 (and not 0) is aligned.
    EXPECT_EQ(Volume("1", 3)->GetValueFor("ATTR_NAME_ALIGNMENT_SIZE"), "4096");
    EXPECT_EQ(Volume("1", 1)->GetValueFor("ATTR_NAME_ALIGNMENT_SIZE"), "512");
    EXPECT_EQ(Volume("1", 0)->GetValueFor("ATTR_NAME_ALIGNMENT_SIZE"), "512");
    EXPECT_EQ(Volume("1", 0)->GetValueFor("ATTR_NAME_STRIPE_SIZE_FULL_VOLUME"), "1536");
    EXPECT_EQ(Volume("1", 1)->GetValueFor("ATTR_NAME_STRIPE_SIZE_FULL_VOLUME"), "1024");
    EXPECT_EQ(Volume("2", 33)->GetValueFor("ATTR_NAME_STRIPE_SIZE_FULL_VOLUME"), "256");

    const Core::DevicePtr controller = ControllerInSlot(root_, "1");
    SetOn(controller, "ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE", "2048");
    // The leading blank must not disturb the conversion to a number. The verdicts follow the
    // smaller limit, 1024: a full stripe of 1536 is too large, while 1024 equals the limit and
    // still fits. With 2048 alone, neither would be too large.
    SetOn(controller, "ATTR_NAME_TRANSFORMATION_CACHE_SIZE", " 1024");
    for (const auto& [number, verdict] : std::vector<std::pair<int, const char*>>{
             {0, "ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE"},
             {1, "ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_FALSE"}}) {
        ASSERT_TRUE(ReadAlone(Volume("1", number)).IsSuccess());
        EXPECT_EQ(Volume("1", number)->GetValueFor("ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM"), verdict) << number;
    }
}

// Volume 2 is the SSD cache of volume 0, and both publish the pair from their own side. The
// logical drive accelerator then has three outcomes: all disabled for the cache volume itself, SSD
// cache for the primary, and controller cache for volume 3, which has no pair.
TEST_F(LogicalDriveRead, PublishesCachingPairs)
{
    Open();
    const Core::DevicePtr cache = Volume("1", 2);
    EXPECT_EQ(cache->GetValueFor("ATTR_NAME_CACHING_ASSOCIATION"), "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN");
    EXPECT_EQ(cache->GetValueFor("ATTR_NAME_PRIMARY_LUN"), "0");
    EXPECT_EQ(cache->GetValueFor("ATTR_NAME_CACHE_LUN"), "2");
    EXPECT_EQ(cache->GetValueFor("ATTR_NAME_LU_CACHE_STATE"), "ATTR_VALUE_LU_CACHE_STATE_GOOD");
    EXPECT_EQ(cache->GetValueFor("ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT"), "0.750000");
    EXPECT_EQ(cache->GetValueFor("ATTR_NAME_DIRTY_CACHE_LINES"), "100");
    EXPECT_EQ(cache->GetValueFor("ATTR_NAME_CACHE_ALGORITHM"), "ATTR_VALUE_CACHE_ALGORITHM_REGIONAL");
    EXPECT_EQ(cache->GetValueFor("ATTR_NAME_CACHE_WRITE_POLICY"), "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK");
    EXPECT_EQ(cache->GetValueFor("ATTR_NAME_CACHE_WRITE_POLICY_STATUS"),
              "ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_CACHE_LUN_DEGRADED");
    EXPECT_EQ(cache->GetValueFor("ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED"),
              "ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITEBACK");
    EXPECT_EQ(cache->GetValueFor("ATTR_NAME_CACHE_LINE_SIZE"), "128");
    // The all-SSD array is not served by the controller cache.
    EXPECT_EQ(cache->GetValueFor("ATTR_NAME_ARRAY_ACCELERATOR"), "ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED");
    EXPECT_EQ(cache->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR"),
              "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED");

    // The primary is served by its SSD cache even though the controller cache is on.
    const Core::DevicePtr primary = Volume("1", 0);
    EXPECT_EQ(primary->GetValueFor("ATTR_NAME_CACHING_ASSOCIATION"), "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN");
    EXPECT_EQ(primary->GetValueFor("ATTR_NAME_CACHE_LUN"), "2");
    EXPECT_EQ(primary->GetValueFor("ATTR_NAME_ARRAY_ACCELERATOR"), "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED");
    EXPECT_EQ(primary->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR"),
              "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE");
    const Core::DevicePtr plain = Volume("1", 3);
    EXPECT_EQ(plain->GetValueFor("ATTR_NAME_CACHING_ASSOCIATION"), "ATTR_VALUE_CACHING_ASSOCIATION_NONE");
    EXPECT_EQ(plain->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR"),
              "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE");
}

TEST_F(LogicalDriveRead, DestroyedCacheVolumeHasNoAssociation)
{
    // Puts the state in front of an existing key, so the JSON stays well formed. State 16 reads as
    // destroyed.
    Open(Replace(MachineText(), "\"dirtyLines\": 100", "\"cacheState\": 16, \"dirtyLines\": 100"));
    const Core::DevicePtr cache = Volume("1", 2);
    EXPECT_EQ(cache->GetValueFor("ATTR_NAME_LU_CACHE_STATE"), "ATTR_VALUE_LU_CACHE_STATE_DESTROYED");
    EXPECT_FALSE(cache->HasAttribute("ATTR_NAME_CACHING_ASSOCIATION"));
    EXPECT_FALSE(cache->HasAttribute("ATTR_NAME_CACHE_WRITE_POLICY"));
    EXPECT_EQ(cache->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
}

TEST_F(LogicalDriveRead, ControllerWithoutSSDCachingRejectsCachingVolumes)
{
    Open();
    const Core::DevicePtr cache = Volume("2", 36);
    // The association is still published, so the volume can be recognised, but the status is
    // replaced and no cache state is given. Volume 35 on the same controller keeps its own status.
    EXPECT_EQ(cache->GetValueFor("ATTR_NAME_CACHING_ASSOCIATION"), "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN");
    EXPECT_FALSE(cache->HasAttribute("ATTR_NAME_LU_CACHE_STATE"));
    EXPECT_EQ(cache->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER");
    const Core::DevicePtr primary = Volume("2", 37);
    EXPECT_EQ(primary->GetValueFor("ATTR_NAME_CACHING_ASSOCIATION"), "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN");
    EXPECT_EQ(primary->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER");
    EXPECT_EQ(Volume("2", 35)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_EXPANDING");
    // No statistics or settings of a pair are asked of a controller that cannot cache.
    for (const Sim::CommandRecord& record : sim_->machine().Log().Bmic(0xC1)) {
        if (record.adapter == "big" && (record.target16 & 0xFF) == 1) {
            // Information kind 3 is the memory query seen in the controller's feature read, and it
            // is allowed here; kinds 0 and 1, used for pairs, are not.
            EXPECT_EQ(record.target32 >> 16, 3u);
        }
    }
}

TEST_F(LogicalDriveRead, RebuildProgressAndDriveMarksOutliveTheDrivesReads)
{
    Open();
    const Core::DevicePtr raid5 = Volume("1", 0);
    EXPECT_EQ(raid5->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_RECOVERING");
    EXPECT_EQ(raid5->GetValueFor("ATTR_NAME_BLOCKS_LEFT_TO_REBUILD"), "128000");
    // Progress is counted on one drive: 128000 of its 512000 blocks are left, so 384000 are done,
    // 75 percent.
    EXPECT_EQ(raid5->GetValueFor("ATTR_NAME_REBUILD_PERCENT_COMPLETE"), "75.000000");
    // Two replacements for one drive of tolerance: no tolerance figure.
    EXPECT_FALSE(raid5->HasAttribute("ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE"));
    EXPECT_EQ(Volume("1", 1)->GetValueFor("ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE"), "87.500000");
    // The drives' own reads ran after the logical drives' in the top-down pass.
    EXPECT_EQ(Disk("1", 3)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_REBUILDING");
    EXPECT_EQ(Disk("1", 2)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_REBUILD_WAIT");
    EXPECT_EQ(Disk("1", 9)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_REBUILDING");
    EXPECT_EQ(Disk("1", 1)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    // Beyond 128 drives the drive being rebuilt is the one with a percentage.
    EXPECT_EQ(Disk("2", 141)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_REBUILDING");
    EXPECT_EQ(Disk("2", 142)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_REBUILD_WAIT");
    EXPECT_EQ(Volume("2", 34)->GetValueFor("ATTR_NAME_REBUILD_PERCENT_COMPLETE"), "50.000000");
    EXPECT_EQ(Volume("2", 35)->GetValueFor("ATTR_NAME_EXPAND_PERCENT_COMPLETE"), "75.000000");
    // 1500000000 of the 6000000000 useable blocks are left, which gives the 75 percent above.
    EXPECT_EQ(Volume("2", 35)->GetValueFor("ATTR_NAME_BLOCKS_LEFT_TO_EXPAND"), "1500000000");

    // A failed drive is not put in the queue.
    SetOn(Disk("1", 2), "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED");
    ASSERT_TRUE(ReadAlone(raid5).IsSuccess());
    // The tree build had marked this drive as waiting; now the failed status takes precedence over
    // the queue.
    EXPECT_EQ(Disk("1", 2)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILED");
}

TEST_F(LogicalDriveRead, ProgressStaysWithinItsRange)
{
    // More blocks left than the drive holds reads as nothing done, not as a wrapped count.
    Open(Replace(MachineText(), "\"blocksLeft\": 128000", "\"blocksLeft\": 900000"));
    // The count is published as reported, but the percentage is held at 0: 512000 - 900000 in
    // unsigned arithmetic would wrap to a huge number of blocks done.
    EXPECT_EQ(Volume("1", 0)->GetValueFor("ATTR_NAME_BLOCKS_LEFT_TO_REBUILD"), "900000");
    EXPECT_EQ(Volume("1", 0)->GetValueFor("ATTR_NAME_REBUILD_PERCENT_COMPLETE"), "0.000000");
}

TEST_F(LogicalDriveRead, EncryptionFlagsFollowTheController)
{
    Open();
    const Core::DevicePtr drive = Volume("1", 1);
    // Nothing about encryption is published until the controller has it enabled, whatever the
    // drive's own flags say.
    EXPECT_FALSE(drive->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION"));
    SetOn(ControllerInSlot(root_, "1"), "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
    SetOn(ControllerInSlot(root_, "1"), "ATTR_NAME_MULTI_PATH_SUPPORTED", "ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE");
    ASSERT_TRUE(ReadAlone(drive).IsSuccess());
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION"), "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON");
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT"),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE");
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING"),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_FALSE");
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE"),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE");
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS"),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_BACKUP_IN_PROGRESS");
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_MULTI_DOMAIN_STATUS"), "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK");
    // An unencrypted drive gets the state but none of the details.
    const Core::DevicePtr plain = Volume("1", 3);
    ASSERT_TRUE(ReadAlone(plain).IsSuccess());
    EXPECT_EQ(plain->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION"), "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF");
    EXPECT_FALSE(plain->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT"));
}

TEST_F(LogicalDriveRead, SpareFlagsOnlyWithExperimentalFeatures)
{
    Open();
    const Core::DevicePtr drive = Volume("1", 0);
    EXPECT_FALSE(drive->HasAttribute("ATTR_NAME_VOLUME_SPARE_STATUS_DESIGNATED"));
    // The switch takes effect with the next read, so the drive is read again before its flags are
    // checked.
    Schema::SetExperimentalCapabilityMaskEnabled(true);
    ASSERT_TRUE(ReadAlone(drive).IsSuccess());
    EXPECT_TRUE(drive->IsAttributeTrue("ATTR_NAME_VOLUME_SPARE_STATUS_DESIGNATED"));
    EXPECT_TRUE(drive->IsAttributeTrue("ATTR_NAME_VOLUME_SPARE_STATUS_REBUILDING"));
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_VOLUME_SPARE_STATUS_ACTIVATED"),
              "ATTR_VALUE_VOLUME_SPARE_STATUS_ACTIVATED_FALSE");
    EXPECT_FALSE(drive->HasAttribute("ATTR_NAME_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_ACTIVE"));
}

TEST_F(LogicalDriveRead, EraseProgressOnTheLargerController)
{
    Open();
    const Core::DevicePtr drive = Volume("2", 33);
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS");
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_ERASE_STATUS"), "ATTR_VALUE_ERASE_STATUS_ERASING");
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_ERASE_PATTERN"), "ATTR_VALUE_ERASE_PATTERN_4");
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_ERASE_PERCENT_COMPLETE"), "40");
}

TEST_F(LogicalDriveRead, EraseOnASmallControllerPublishesNoEraseState)
{
    // Up to 32 logical drives the controller keeps no erase word per drive.
    const std::string recovering = "\"status\": \"recovering\",\n                \"volume\": {\"blocksLeft\": 128000";
    Open(Replace(MachineText(), recovering,
                 "\"status\": \"eraseInProgress\",\n                \"volume\": {\"eraseWord\": 10338, "
                 "\"blocksLeft\": 128000"));
    const Core::DevicePtr drive = Volume("1", 0);
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS");
    // An erase word is present in the patched description, yet it must not be turned into
    // attributes. The status still tells that an erase runs.
    EXPECT_FALSE(drive->HasAttribute("ATTR_NAME_ERASE_STATUS"));
    EXPECT_FALSE(drive->HasAttribute("ATTR_NAME_ERASE_PERCENT_COMPLETE"));
}

TEST_F(LogicalDriveRead, BootTargetByUniqueIdentifier)
{
    Open();
    const Core::DevicePtr controller = ControllerInSlot(root_, "1");
    const Core::DevicePtr drive = Volume("1", 3);
    const std::string id = drive->GetValueFor("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER");
    SetOn(controller, "ATTR_NAME_BOOT_VOLUME_PRIMARY", "none");
    // Only the secondary matches, so both boot settings have to be compared with the drive's
    // identifier. The primary's text is an ordinary mismatch.
    SetOn(controller, "ATTR_NAME_BOOT_VOLUME_SECONDARY", id.c_str());
    ASSERT_TRUE(ReadAlone(drive).IsSuccess());
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_BOOT_TARGET"), "ATTR_VALUE_BOOT_TARGET_TRUE");
    ASSERT_TRUE(ReadAlone(Volume("1", 4)).IsSuccess());
    EXPECT_FALSE(Volume("1", 4)->HasAttribute("ATTR_NAME_BOOT_TARGET"));
    SetOn(controller, "ATTR_NAME_BOOT_VOLUME_SECONDARY", "other");
    ASSERT_TRUE(ReadAlone(drive).IsSuccess());
    // The mark is taken away when the match is gone, not set to false, so a drive that lost the
    // role looks like one that never had it.
    EXPECT_FALSE(drive->HasAttribute("ATTR_NAME_BOOT_TARGET"));
}

TEST_F(LogicalDriveRead, BottomUpPassClassesTheDrives)
{
    Open();
    // The classes are already there after Open, without another read. They depend on the
    // attributes of sibling drives, so those have to be read before a drive can be classed.
    EXPECT_EQ(Volume("1", 3)->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_TYPE"),
              "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY");
    EXPECT_EQ(Volume("1", 4)->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_TYPE"),
              "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP");
    EXPECT_EQ(Volume("1", 2)->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_TYPE"), "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE");
    EXPECT_EQ(Volume("1", 0)->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_TYPE"), "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA");
    // Equality here means the same device in the tree. The partner is found because volume 4 names
    // signature 1111 and volume 3 carries it; volume 0 has no partner and gives an empty pointer.
    EXPECT_EQ(Operations::FindMirrorPartnerLogicalDrive(Volume("1", 4)), Volume("1", 3));
    EXPECT_FALSE(Operations::FindMirrorPartnerLogicalDrive(Volume("1", 0)));
}

TEST_F(LogicalDriveRead, BackupWithoutItsPrimaryIsOrphaned)
{
    // The primary's signature changes, so the backup's other signature names no drive.
    Open(Replace(MachineText(), "\"signature\": 1111", "\"signature\": 3333"));
    EXPECT_EQ(Volume("1", 4)->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_TYPE"),
              "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN");
    // Being a primary depends on a backup that names it. With its signature now 3333 none does, so
    // volume 3 is classed as plain data although nothing else in its description changed.
    EXPECT_EQ(Volume("1", 3)->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_TYPE"), "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA");
}

} // namespace

} // namespace ReadTest
