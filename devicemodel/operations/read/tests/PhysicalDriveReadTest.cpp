// The physical-drive read over a simulated machine: statuses, identity,
// capacity, place, exposure in mixed mode, paths and erase state, and what
// a failed identify or erase query leaves alone.
#include "devicemodel/operations/read/tests/PhysicalDriveReadFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ReadTest {
namespace {

using Texts = std::vector<std::string>;

struct Expected {
    const char* slot;
    int drive;
    const char* attribute;
    const char* value;  // nullptr: absent
};

// Looks up the drive for each row and checks what the tree build left there; no read is run here.
// A failed ASSERT leaves only this function: the later rows are skipped, but the calling test goes
// on with its next statement.
void ExpectAttributes(PhysicalDriveRead& test, std::initializer_list<Expected> cases)
{
    for (const Expected& c : cases) {
        const Core::DevicePtr drive = test.Drive(c.slot, c.drive);
        // The messages name slot and drive, because the source line of a failure is the same for
        // each row.
        ASSERT_TRUE(drive) << "slot " << c.slot << " drive " << c.drive;
        // Absence is tested with HasAttribute, so a nullptr row fails even if the attribute is
        // there with an empty text.
        if (c.value == nullptr)
            EXPECT_FALSE(drive->HasAttribute(c.attribute))
                << c.slot << "/" << c.drive << " " << c.attribute << " = " << drive->GetValueFor(c.attribute);
        else
            EXPECT_EQ(drive->GetValueFor(c.attribute), c.value) << c.slot << "/" << c.drive << " " << c.attribute;
    }
}

TEST_F(PhysicalDriveRead, StatusFollowsTheFirstRuleThatHolds)
{
    // Drives 0 to 3 each pin one status. Drive 3 also gives its reason in the TVX attribute, which
    // drive 0 does not carry at all, whereas the unsupported-member attribute is published as
    // FALSE too.
    ExpectAttributes(*this, {
        {"1", 0, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
        {"1", 1, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA"},
        {"1", 2, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"},
        {"1", 3, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_SUPPORTED"},
        {"1", 3, "ATTR_NAME_TVX_SUPPORT", "ATTR_VALUE_TVX_SUPPORT_SMALLER_CAPACITY_DRIVE_NOT_SUPPORTED"},
        {"1", 0, "ATTR_NAME_TVX_SUPPORT", nullptr},
        {"1", 8, "ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER", "ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE"},
        {"1", 9, "ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER", "ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_FALSE"},
    });
}

TEST_F(PhysicalDriveRead, IdentityKeepsTheControllersTextsAndRoundsTheSpeed)
{
    // Drive 4 is a SATA solid-state drive and drive 0 a rotating SAS drive, which explains the
    // absent rows: no rotational speed on the first, no NCQ attribute on the second. The blanks in
    // the model text belong to the value: ATA is filled up to eight characters before the product
    // name, and collapsing them would break the comparison.
    ExpectAttributes(*this, {
        {"1", 4, "ATTR_NAME_DRIVE_MODEL", "ATA     OSA0480GQRK"},
        {"1", 4, "ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"},
        {"1", 4, "ATTR_NAME_ROTATIONAL_SPEED", nullptr},
        {"1", 4, "ATTR_NAME_NCQ_CAPABLE", "ATTR_VALUE_NCQ_CAPABLE_TRUE"},
        {"1", 4, "ATTR_NAME_NCQ_ENABLED", "ATTR_VALUE_NCQ_ENABLED_FALSE"},
        {"1", 4, "ATTR_NAME_NATIVE_BLOCK_SIZE", "4096"},
        {"1", 0, "ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
        {"1", 0, "ATTR_NAME_NCQ_CAPABLE", nullptr},
        {"1", 0, "ATTR_NAME_ROTATIONAL_SPEED", "7300"},
        {"1", 0, "ATTR_NAME_BLOCK_SIZE", "512"},
        {"1", 0, "ATTR_NAME_NATIVE_BLOCK_SIZE", "512"},
        {"1", 0, "ATTR_NAME_CURRENT_TEMPERATURE", "30"},
        {"1", 0, "ATTR_NAME_TEMPERATURE_THRESHOLD", "60"},
        {"1", 0, "ATTR_NAME_MAXIMUM_TEMPERATURE", "40"},
        {"1", 0, "ATTR_NAME_STAMPED", "ATTR_VALUE_STAMPED_YES"},
        {"1", 0, "ATTR_NAME_RPI_CAPABLE", "ATTR_VALUE_RPI_CAPABLE_TRUE"},
        {"1", 0, "ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT",
         "ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE"},
    });
    const Core::DevicePtr drive = Drive("1", 0);
    ASSERT_TRUE(drive);
    // The first eight bytes of the drive's WWID, its SAS address here.
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_WWID").size(), 16u);
    // With position 0, rfind can match only at the start, so this is a prefix test.
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_WWID").rfind("5F3A1C", 0), 0u);
}

TEST_F(PhysicalDriveRead, FirmwareBelowTheMinimumNeedsAnUpdateAndTheQuirkModelHasOne)
{
    // An update is required only against a known minimum. Drive 9 has none, and its attribute
    // still reads FALSE instead of being left out.
    ExpectAttributes(*this, {
        {"1", 0, "ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION", "A103"},
        {"1", 0, "ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"},
        {"1", 2, "ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_FALSE"},
        {"1", 4, "ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION", "QR04"},
        {"1", 4, "ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"},
        {"1", 9, "ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION", nullptr},
        {"1", 9, "ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_FALSE"},
    });
}

TEST_F(PhysicalDriveRead, CapacityFromTheTableOrComputedAndTheLocationHint)
{
    // 4294967296 is 2 to the power of 32, one more than 32 bits can hold; a block count cut to 32
    // bits would read 0. NONE is a published hint, not a missing one, even for drive 2 in slot 3,
    // where drives 0 and 1 have real hints.
    ExpectAttributes(*this, {
        {"1", 0, "ATTR_NAME_TOTAL_BLOCKS", "3907029168"},
        {"1", 0, "ATTR_NAME_MARKETING_BLOCKS", "4294967296"},
        {"1", 4, "ATTR_NAME_MARKETING_BLOCKS", "4280"},
        {"1", 0, "ATTR_NAME_LOCATION_HINT", "ATTR_VALUE_LOCATION_HINT_NONE"},
        {"3", 0, "ATTR_NAME_LOCATION_HINT", "ATTR_VALUE_LOCATION_HINT_FARTHEST_FROM_MEMORY"},
        {"3", 1, "ATTR_NAME_LOCATION_HINT", "ATTR_VALUE_LOCATION_HINT_CLOSEST_TO_MEMORY"},
        {"3", 2, "ATTR_NAME_LOCATION_HINT", "ATTR_VALUE_LOCATION_HINT_NONE"},
    });
}

TEST_F(PhysicalDriveRead, PortBoxAndBayWithLongNamesAndUnknownValues)
{
    // Unknown places are published and not dropped, but in two ways: the box as a plain 0, the bay
    // as a text of its own.
    ExpectAttributes(*this, {
        {"1", 0, "ATTR_NAME_PORT", "1I"},
        {"1", 0, "ATTR_NAME_BOX", "1"},
        {"1", 0, "ATTR_NAME_BAY", "1"},
        // The box's long connector name, trimmed.
        {"1", 9, "ATTR_NAME_PORT", "Port 1E (upper)"},
        {"3", 2, "ATTR_NAME_BOX", "0"},
        {"3", 2, "ATTR_NAME_BAY", "ATTR_VALUE_BAY_UNKNOWN"},
    });
}

TEST_F(PhysicalDriveRead, MixedModeExposureFollowsThePortsThatReachTheDrive)
{
    // Exposure goes by the present port mode, not the pending one: drive 2 already has the pending
    // HBA type, yet its port still runs in RAID mode and the drive stays hidden. Drive 1 shows
    // that metadata on the drive outweighs an HBA port. In slot 2 the exposure is still published,
    // as FALSE, although the port mode is absent.
    ExpectAttributes(*this, {
        // Behind a port in HBA mode.
        {"1", 0, "ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"},
        {"1", 0, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE"},
        {"1", 0, "ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE"},
        {"1", 0, "ATTR_NAME_DRIVE_PORTS_MATCH", "ATTR_VALUE_DRIVE_PORTS_MATCH_TRUE"},
        {"1", 0, "ATTR_NAME_DRIVE_CONNECTOR_DUAL_DOMAIN", "ATTR_VALUE_DRIVE_CONNECTOR_DUAL_DOMAIN_FALSE"},
        {"1", 0, "ATTR_NAME_DRIVE_CONNECTOR_PHY1", "255"},
        {"1", 0, "ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_FALSE"},
        // The same place, but the drive holds configuration metadata.
        {"1", 1, "ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE"},
        {"1", 1, "ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE"},
        // A RAID port that changes to HBA at the next restart.
        {"1", 2, "ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_ORRINARRAY"},
        {"1", 2, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING"},
        {"1", 2, "ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE"},
        // Two connectors, mixed and HBA: dual domain, ports differ.
        {"1", 8, "ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_MIXED"},
        {"1", 8, "ATTR_NAME_DRIVE_PORTS_MATCH", "ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE"},
        {"1", 8, "ATTR_NAME_DRIVE_CONNECTOR_DUAL_DOMAIN", "ATTR_VALUE_DRIVE_CONNECTOR_DUAL_DOMAIN_TRUE"},
        {"1", 8, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE"},
        // An unassigned drive behind a mixed port is the host's.
        {"1", 9, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"},
        {"1", 9, "ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE"},
        {"1", 9, "ATTR_NAME_DRIVE_PORTS_MATCH", "ATTR_VALUE_DRIVE_PORTS_MATCH_TRUE"},
        // Without mixed mode nothing of it is published.
        {"2", 1, "ATTR_NAME_PORT_MODE", nullptr},
        {"2", 1, "ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE"},
    });
    const Core::DevicePtr drive = Drive("1", 0);
    ASSERT_TRUE(drive);
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_DRIVE_UNIQUE_ID").size(), 32u);
}

TEST_F(PhysicalDriveRead, TwoPathsGiveAListOfMapsAndOnePathNone)
{
    const Core::DevicePtr drive = Drive("1", 8);
    ASSERT_TRUE(drive);
    // One failed path is enough for the drive's own status to read PATH_FAILURE, although its
    // other path is OK.
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_MULTI_DOMAIN_STATUS"), "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE");
    const Core::AttributeValueList paths = drive->GetAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS").ToList();
    ASSERT_EQ(paths.Size(), 2u);
    Texts seen;
    // Each path becomes one text of port, box, bay, status and activity, so a single comparison
    // covers the five values and also the order of the paths.
    for (const Core::AttributeValue& path : paths) {
        Core::AttributeMap map = path.ToMap();
        seen.push_back(map["ATTR_NAME_PORT"].ToString() + " " + map["ATTR_NAME_BOX"].ToString() + " " +
                       map["ATTR_NAME_BAY"].ToString() + " " + map["ATTR_NAME_MULTI_DOMAIN_STATUS"].ToString() +
                       " " + map["ATTR_NAME_IS_PATH_ACTIVE"].ToString());
    }
    EXPECT_EQ(seen, (Texts{"1E 3 1 ATTR_VALUE_MULTI_DOMAIN_STATUS_OK ATTR_VALUE_IS_PATH_ACTIVE_TRUE",
                           "2E 3 1 ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE ATTR_VALUE_IS_PATH_ACTIVE_FALSE"}));
    // With one path both attributes are absent; there is no list of one entry and no OK status.
    ExpectAttributes(*this, {{"1", 9, "ATTR_NAME_MULTI_DOMAIN_PATHS", nullptr},
                             {"1", 9, "ATTR_NAME_MULTI_DOMAIN_STATUS", nullptr}});
}

TEST_F(PhysicalDriveRead, ControllerEraseGivesStatusPatternAndPercent)
{
    // Drive numbers 200 and 201 lie beyond the 0 to 127 of a 128-drive controller. A running erase
    // gives pattern and percent, while a completed one keeps its erase status without a pattern.
    // In slot 3 even the general status is absent.
    ExpectAttributes(*this, {
        {"2", 200, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
        {"2", 200, "ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"},
        {"2", 200, "ATTR_NAME_ERASE_PATTERN", "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE"},
        {"2", 200, "ATTR_NAME_ERASE_PERCENT_COMPLETE", "40"},
        {"2", 201, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_COMPLETED"},
        {"2", 201, "ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_COMPLETED"},
        {"2", 201, "ATTR_NAME_ERASE_PATTERN", nullptr},
        {"2", 1, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
        {"2", 1, "ATTR_NAME_ERASE_STATUS", nullptr},
        // A controller of 128 drives keeps no erase word: no made-up 0 %.
        {"3", 2, "ATTR_NAME_ERASE_STATUS", nullptr},
        {"3", 2, "ATTR_NAME_ERASE_PERCENT_COMPLETE", nullptr},
        {"3", 2, "ATTR_NAME_STATUS", nullptr},
    });
}

TEST_F(PhysicalDriveRead, AFailedEraseQueryChangesNoStatus)
{
    const Core::DevicePtr drive = Drive("2", 200);
    ASSERT_TRUE(drive);
    // Armed after the tree was built, so the first read has already published the erase status and
    // its percent; only the read below meets the fault.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0xE5), Sim::Fault::CommandStatus(4, -1));
    // The read as a whole still succeeds; the failed query costs only its own values.
    EXPECT_TRUE(Read(drive).IsSuccess());
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS");
    // The percent from the first read has to go, or old progress would pass for current.
    EXPECT_FALSE(drive->HasAttribute("ATTR_NAME_ERASE_PERCENT_COMPLETE"));
}

TEST_F(PhysicalDriveRead, AFailedIdentifyGivesFailedAndKeepsWhatTheLastReadFound)
{
    // The two drives start from different statuses, OK on 0 and the PSA failure on 1, and both
    // must end at plain FAILED.
    for (const int number : {0, 1}) {
        const Core::DevicePtr drive = Drive("1", number);
        ASSERT_TRUE(drive);
        // Taken before the fault is armed, to compare with what is left after the failed read.
        const std::string interface = drive->GetValueFor("ATTR_NAME_INTERFACE");
        sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x15), Sim::Fault::CommandStatus(4));
        EXPECT_TRUE(Read(drive).IsSuccess());
        // The failed answer carries no failure reason, so not the PSA status.
        EXPECT_EQ(drive->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILED");
        EXPECT_EQ(drive->GetValueFor("ATTR_NAME_INTERFACE"), interface);
        EXPECT_EQ(drive->GetValueFor("ATTR_NAME_BOX"), "1");
        // Drive numbers count from 0 and bays from 1: drive 0 is in bay 1, drive 1 in bay 2.
        EXPECT_EQ(drive->GetValueFor("ATTR_NAME_BAY"), std::to_string(number + 1));
        EXPECT_EQ(drive->GetValueFor("ATTR_NAME_TOTAL_BLOCKS").empty(), false);
    }
}

TEST_F(PhysicalDriveRead, SanitizeIsAskedOnlyOnTheFamiliesThatLetTheHostAsk)
{
    // Support and running state are separate: slot 1 publishes support as FALSE and no running
    // attribute. In slot 4 a sanitize shows up in the same status attributes as a controller
    // erase, but with SANITIZE_UNKNOWN as the pattern. The two drives mirror each other, overwrite
    // without block erase on drive 0 and the reverse on drive 1, so swapped capability bits would
    // show. The crypto scramble has its own estimate, 1 beside the general 66 on drive 0.
    ExpectAttributes(*this, {
        {"1", 0, "ATTR_NAME_SANITIZE_ERASE_SUPPORTED", "ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_FALSE"},
        {"1", 0, "ATTR_NAME_SANITIZE_ERASE_RUNNING", nullptr},
        // Drives sanitizing themselves behind a controller of the direct route.
        {"4", 0, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
        {"4", 0, "ATTR_NAME_SANITIZE_ERASE_RUNNING", "ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE"},
        {"4", 0, "ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"},
        {"4", 0, "ATTR_NAME_ERASE_PATTERN", "ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN"},
        {"4", 0, "ATTR_NAME_ERASE_PERCENT_COMPLETE", "50"},
        {"4", 1, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
        {"4", 1, "ATTR_NAME_ERASE_PERCENT_COMPLETE", "25"},
        // Their capability pages: overwrite on the disk, block erase on the
        // solid-state drive, crypto scramble on both.
        {"4", 0, "ATTR_NAME_SANITIZE_ERASE_SUPPORTED", "ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_TRUE"},
        {"4", 0, "ATTR_NAME_SANITIZE_WHITELISTED_DRIVE", "ATTR_VALUE_SANITIZE_WHITELISTED_DRIVE_TRUE"},
        {"4", 0, "ATTR_NAME_SANITIZE_METHOD_OVERWRITE_SUPPORTED", "ATTR_VALUE_SANITIZE_METHOD_OVERWRITE_SUPPORTED_TRUE"},
        {"4", 0, "ATTR_NAME_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED",
         "ATTR_VALUE_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED_FALSE"},
        {"4", 0, "ATTR_NAME_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED",
         "ATTR_VALUE_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED_TRUE"},
        {"4", 0, "ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED", "ATTR_VALUE_SANITIZE_UNRESTRICTED_SUPPORTED_TRUE"},
        {"4", 0, "ATTR_NAME_SANITIZE_ESTIMATED_TIME", "66"},
        {"4", 0, "ATTR_NAME_SANITIZE_CRYPTO_SCRAMBLE_ESTIMATED_TIME", "1"},
        {"4", 1, "ATTR_NAME_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED",
         "ATTR_VALUE_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED_TRUE"},
        {"4", 1, "ATTR_NAME_SANITIZE_METHOD_OVERWRITE_SUPPORTED",
         "ATTR_VALUE_SANITIZE_METHOD_OVERWRITE_SUPPORTED_FALSE"},
        {"4", 1, "ATTR_NAME_SANITIZE_ESTIMATED_TIME", "2"},
    });
}

} // namespace
} // namespace ReadTest
