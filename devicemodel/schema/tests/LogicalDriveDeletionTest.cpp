// Deleting logical drives: the commands go out in the order that keeps the
// controller's rules (cache pairings first, the drive last on the disks
// first), labels are disabled before each configuration write and put back
// when it fails, and the result says whether every drive asked for is gone.
#include "devicemodel/schema/BusRescanSwitch.h"
#include "devicemodel/schema/LogicalDriveDeletion.h"
#include "devicemodel/schema/tests/ScriptedStorage.h"

#include <gtest/gtest.h>

namespace SchemaTest {
namespace {

using Lines = std::vector<std::string>;

void Set(const Core::DevicePtr& device, const char* name, const std::string& value)
{
    device->SetAttribute(Core::NamedAttribute(name, value));
}

// A controller, its arrays and logical drives over a scripted machine.
struct DeletionMachine {
    DeletionMachine()
    {
        root->AddChild(controller);
        Schema::SetBusRescanEnabled(true);
    }
    ~DeletionMachine() { Schema::SetBusRescanEnabled(true); }

    // Arrays need drives of their own, or the controller takes them for one.
    Core::DevicePtr AddArray(std::uint16_t number, bool caching = false)
    {
        Core::DevicePtr array = MakeArray(number, {2u * number, 2u * number + 1}, {number});
        if (caching)
            Set(array, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE");
        controller->AddChild(array);
        return array;
    }

    Core::DevicePtr AddDrive(const Core::DevicePtr& array, std::uint16_t number, std::uint64_t dataOffset)
    {
        Core::DevicePtr drive = Make<LoggingLogicalDrive>(machine, number);
        array->AddChild(drive);
        Set(drive, "ATTR_NAME_DATA_OFFSET", std::to_string(dataOffset));
        Set(drive, "ATTR_NAME_BLOCK_SIZE", "512");
        Set(drive, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK");
        Bytes& record = machine.configs[number];
        record.assign(1024, 0);
        for (std::size_t i = 0; i < record.size(); ++i)
            record[i] = static_cast<std::uint8_t>(i * 7 + number);
        return drive;
    }

    static void MakePrimary(const Core::DevicePtr& drive, std::uint16_t cacheVolume)
    {
        Set(drive, "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN");
        Set(drive, "ATTR_NAME_CACHE_LUN", std::to_string(cacheVolume));
    }

    static void MakeCacheVolume(const Core::DevicePtr& drive, std::uint16_t primary)
    {
        Set(drive, "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN");
        Set(drive, "ATTR_NAME_PRIMARY_LUN", std::to_string(primary));
    }

    // Block 0 with a boot signature; with `gptAlternate`, a GPT header in
    // block 1 and its copy there.
    void Partition(std::uint16_t drive, std::uint64_t gptAlternate = 0)
    {
        PutBootSignature(machine.Block(drive, 0));
        if (gptAlternate != 0) {
            PutGptHeader(machine.Block(drive, 1), gptAlternate);
            PutGptHeader(machine.Block(drive, gptAlternate), 1);
        }
    }

    Core::OperationReturn Delete(const Core::DevicePtr& target, bool forced = true)
    {
        Core::OperationReturn result("ATTR_VALUE_STATUS_FAILURE");
        return Schema::DeleteLogicalDrive(result, target, forced);
    }

    ScriptedMachine machine;
    Core::DevicePtr root = Schema::ModRoot::Create();
    Core::DevicePtr controller = Make<LoggingController>(machine, "K");
};

class LogicalDriveDeletionTest : public ::testing::Test, protected DeletionMachine {};

TEST_F(LogicalDriveDeletionTest, ArrayDrivesGoFromTheLastDataOffsetWithTheirLabelsDisabled)
{
    Core::DevicePtr array = AddArray(1);
    AddDrive(array, 0, 0);
    AddDrive(array, 1, 1000);
    AddDrive(array, 2, 5000);
    Partition(0);
    Partition(1, 99);
    const Bytes gptHeader = machine.Block(1, 1);

    EXPECT_TRUE(Delete(array).IsSuccess());
    EXPECT_EQ(machine.log, (Lines{
                               "read LD 2 block 0", "read LD 2 block 1",                     // nothing to disable
                               "sense config LD 2", "set config LD 2",                       //
                               "read LD 1 block 0", "write LD 1 block 0",                    // boot signature
                               "read LD 1 block 1", "write LD 1 block 1",                    // GPT header
                               "read LD 1 block 99", "write LD 1 block 99",                  // and its copy
                               "sense config LD 1", "set config LD 1",                       //
                               "read LD 0 block 0", "write LD 0 block 0", "read LD 0 block 1", //
                               "sense config LD 0", "set config LD 0",                       //
                               "rescan",
                           }));
    EXPECT_EQ(machine.Block(0, 0)[510], 0xDE);
    EXPECT_EQ(machine.Block(0, 0)[511], 0xAD);
    EXPECT_EQ(std::string(machine.Block(1, 99).begin(), machine.Block(1, 99).begin() + 8), "DEADDEAD");
    EXPECT_TRUE(std::equal(gptHeader.begin() + 8, gptHeader.end(), machine.Block(1, 1).begin() + 8));

    // The record goes back as it came, with no drives assigned.
    for (std::uint16_t drive : {0, 1, 2}) {
        Bytes expected = machine.configs[drive];
        expected[10] = expected[11] = 0;
        EXPECT_EQ(machine.writtenConfigs[drive], expected) << drive;
    }
}

TEST_F(LogicalDriveDeletionTest, CachePairingEndsBeforeThePrimaryIsDeleted)
{
    Core::DevicePtr data = AddArray(1);
    Core::DevicePtr caching = AddArray(2, true);
    Core::DevicePtr primary = AddDrive(data, 3, 0);
    Core::DevicePtr cacheVolume = AddDrive(caching, 7, 0);
    MakePrimary(primary, 7);
    MakeCacheVolume(cacheVolume, 3);

    EXPECT_TRUE(Delete(primary, false).IsSuccess());
    EXPECT_EQ(machine.log, (Lines{"ssd cache op 3 LD 7 cdb1 1", "sense config LD 7", "set config LD 7",
                                  "read LD 3 block 0", "read LD 3 block 1", "sense config LD 3", "set config LD 3",
                                  "rescan"}));

    // A cache volume deleted by itself: its own number, its blocks untouched.
    machine.log.clear();
    EXPECT_TRUE(Delete(cacheVolume, true).IsSuccess());
    EXPECT_EQ(machine.log, (Lines{"ssd cache op 2 LD 7 cdb1 1", "sense config LD 7", "set config LD 7", "rescan"}));
}

TEST(LogicalDriveDeletionStatesTest, InaccessibleDrivesAreDeletedWithoutTouchingTheirBlocks)
{
    struct Case {
        const char* what;
        const char* status;
        bool blockSize;
        Lines expected;
    };
    const Case cases[] = {
        {"failed primary", "ATTR_VALUE_STATUS_FAILED", true,
         {"ssd cache op 2 LD 7 cdb1 1", "sense config LD 7", "set config LD 7", "sense config LD 3",
          "set config LD 3", "rescan"}},
        {"unconfigured primary: no cache pass", "ATTR_VALUE_STATUS_NOT_CONFIGURED", true,
         {"sense config LD 3", "set config LD 3", "rescan"}},
        {"unknown block size", "ATTR_VALUE_STATUS_OK", false,
         {"ssd cache op 2 LD 7 cdb1 1", "sense config LD 7", "set config LD 7", "sense config LD 3",
          "set config LD 3", "rescan"}},
    };
    for (const Case& c : cases) {
        DeletionMachine m;
        Core::DevicePtr drive = m.AddDrive(m.AddArray(1), 3, 0);
        m.AddDrive(m.AddArray(2, true), 7, 0);
        DeletionMachine::MakePrimary(drive, 7);
        Set(drive, "ATTR_NAME_STATUS", c.status);
        if (!c.blockSize)
            drive->RemoveAttribute("ATTR_NAME_BLOCK_SIZE");
        m.Partition(3);
        EXPECT_TRUE(m.Delete(drive).IsSuccess()) << c.what;
        EXPECT_EQ(m.machine.log, c.expected) << c.what;
    }
}

TEST_F(LogicalDriveDeletionTest, BootVolumeSlotsNamingTheDriveAreFreedWithOneWrite)
{
    Set(controller, "ATTR_NAME_BOOT_VOLUME_SUPPORTED", "ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE");
    Core::DevicePtr array = AddArray(1);
    Set(AddDrive(array, 0, 0), "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "00112233445566778899AABBCCDDEEFF");
    Set(AddDrive(array, 1, 1000), "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "FFEEDDCCBBAA99887766554433221100");
    for (std::size_t slot : {156, 172})
        for (std::size_t i = 0; i < 16; ++i)
            machine.parameters[slot + i] = static_cast<std::uint8_t>(0x11 * i);
    machine.parameters[12] = 5;

    EXPECT_TRUE(Delete(array).IsSuccess());
    EXPECT_EQ(machine.log, (Lines{"read LD 1 block 0", "read LD 1 block 1", "sense parameters", "sense config LD 1",
                                  "set config LD 1", "read LD 0 block 0", "read LD 0 block 1", "sense parameters",
                                  "set parameters", "sense config LD 0", "set config LD 0", "rescan"}));
    ASSERT_EQ(machine.writtenParameters.size(), 1u);
    Bytes expected = machine.parameters;
    std::fill(expected.begin() + 156, expected.begin() + 188, std::uint8_t{0});
    EXPECT_EQ(machine.writtenParameters[0], expected);
}

TEST_F(LogicalDriveDeletionTest, FailedWriteLeavesTheVolumeAsItWasAndStops)
{
    Set(controller, "ATTR_NAME_BOOT_VOLUME_SUPPORTED", "ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE");
    Core::DevicePtr array = AddArray(1);
    AddDrive(array, 0, 0);
    Set(AddDrive(array, 1, 1000), "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "00112233445566778899AABBCCDDEEFF");
    Partition(0);
    Partition(1, 99);
    for (std::size_t i = 0; i < 16; ++i)
        machine.parameters[156 + i] = static_cast<std::uint8_t>(0x11 * i);
    const auto disks = machine.blocks;
    machine.failingConfigWrites = {1};

    const Core::OperationReturn result = Delete(array);
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_LOW_LEVEL_STATUS"), "31");
    EXPECT_EQ(machine.log, (Lines{
                               "read LD 1 block 0", "write LD 1 block 0", "read LD 1 block 1", "write LD 1 block 1",
                               "read LD 1 block 99", "write LD 1 block 99", "sense parameters", "set parameters",
                               "sense config LD 1", "set config LD 1",
                               // the write failed: boot slot and labels go back
                               "set parameters", "read LD 1 block 0", "write LD 1 block 0", "read LD 1 block 1",
                               "write LD 1 block 1", "read LD 1 block 99", "write LD 1 block 99",
                               // drive 0 stays configured and untouched
                               "rescan",
                           }));
    EXPECT_EQ(machine.blocks, disks);
    ASSERT_EQ(machine.writtenParameters.size(), 2u);
    EXPECT_EQ(machine.writtenParameters[1], machine.parameters);
}

TEST_F(LogicalDriveDeletionTest, ControllerDeletesCachingArraysFirstAndReportsEveryFailure)
{
    Core::DevicePtr first = AddArray(1);
    Core::DevicePtr second = AddArray(2);
    Core::DevicePtr caching = AddArray(3, true);
    MakePrimary(AddDrive(first, 0, 0), 2);
    AddDrive(second, 1, 0);
    MakeCacheVolume(AddDrive(caching, 2, 0), 0);

    EXPECT_TRUE(Delete(controller).IsSuccess());
    EXPECT_EQ(machine.log, (Lines{"ssd cache op 2 LD 2 cdb1 1", "sense config LD 2", "set config LD 2", "rescan",
                                  "read LD 0 block 0", "read LD 0 block 1", "sense config LD 0", "set config LD 0",
                                  "rescan", "read LD 1 block 0", "read LD 1 block 1", "sense config LD 1",
                                  "set config LD 1", "rescan"}));

    // A data array that fails ends the clear with a failure.
    machine.log.clear();
    machine.failingConfigWrites = {0};
    const Core::OperationReturn result = Delete(controller);
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_LOW_LEVEL_STATUS"), "31");
    for (const std::string& line : machine.log)
        EXPECT_EQ(line.find("LD 1"), std::string::npos) << "the second array was not reached: " << line;
}

TEST_F(LogicalDriveDeletionTest, TwoCachingArraysBothGoBeforeTheDataArraysAndAFailureAmongThemStopsAll)
{
    Core::DevicePtr first = AddArray(1);
    Core::DevicePtr second = AddArray(2);
    Core::DevicePtr firstCaching = AddArray(3, true);
    Core::DevicePtr secondCaching = AddArray(4, true);
    MakePrimary(AddDrive(first, 0, 0), 2);
    MakePrimary(AddDrive(second, 1, 0), 3);
    MakeCacheVolume(AddDrive(firstCaching, 2, 0), 0);
    MakeCacheVolume(AddDrive(secondCaching, 3, 0), 1);

    EXPECT_TRUE(Delete(controller).IsSuccess());
    EXPECT_EQ(machine.log, (Lines{"ssd cache op 2 LD 2 cdb1 1", "sense config LD 2", "set config LD 2", "rescan",
                                  "ssd cache op 2 LD 3 cdb1 1", "sense config LD 3", "set config LD 3", "rescan",
                                  "read LD 0 block 0", "read LD 0 block 1", "sense config LD 0", "set config LD 0",
                                  "rescan", "read LD 1 block 0", "read LD 1 block 1", "sense config LD 1",
                                  "set config LD 1", "rescan"}));

    // The first cache volume's write fails: nothing after it is sent.
    machine.log.clear();
    machine.failingConfigWrites = {2};
    const Core::OperationReturn result = Delete(controller);
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_LOW_LEVEL_STATUS"), "31");
    EXPECT_EQ(machine.log, (Lines{"ssd cache op 2 LD 2 cdb1 1", "sense config LD 2", "set config LD 2", "rescan"}));
}

TEST_F(LogicalDriveDeletionTest, PrimariesFollowTheirCacheVolumesFromTheEndOfTheCachingArray)
{
    Core::DevicePtr data = AddArray(1);
    Core::DevicePtr caching = AddArray(2, true);
    MakePrimary(AddDrive(data, 0, 0), 4);
    MakePrimary(AddDrive(data, 1, 1000), 3);
    AddDrive(data, 5, 2000);
    MakeCacheVolume(AddDrive(caching, 3, 0), 1);
    MakeCacheVolume(AddDrive(caching, 4, 500), 0);

    EXPECT_TRUE(Delete(data).IsSuccess());
    EXPECT_EQ(machine.log,
              (Lines{"ssd cache op 2 LD 4 cdb1 1", "sense config LD 4", "set config LD 4", // primary 0 first
                     "ssd cache op 2 LD 3 cdb1 1", "sense config LD 3", "set config LD 3", //
                     "read LD 0 block 0", "read LD 0 block 1", "sense config LD 0", "set config LD 0",
                     "read LD 1 block 0", "read LD 1 block 1", "sense config LD 1", "set config LD 1",
                     "read LD 5 block 0", "read LD 5 block 1", "sense config LD 5", "set config LD 5", "rescan"}));
}

TEST(LogicalDriveDeletionCachingTest, PrimariesWhoseCacheVolumesCannotBeReleasedStopTheDelete)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint16_t, std::uint16_t>> cacheVolumes; // (number, primary), by offset
    };
    const Case cases[] = {
        {"the last cache volume belongs to another array", {{3, 1}, {4, 9}}},
        {"a primary without a cache volume in the caching array", {{4, 0}}},
        {"no caching array at all", {}},
    };
    for (const Case& c : cases) {
        DeletionMachine m;
        Core::DevicePtr data = m.AddArray(1);
        DeletionMachine::MakePrimary(m.AddDrive(data, 0, 0), 4);
        DeletionMachine::MakePrimary(m.AddDrive(data, 1, 1000), 3);
        if (!c.cacheVolumes.empty()) {
            Core::DevicePtr caching = m.AddArray(2, true);
            std::uint64_t offset = 0;
            for (const auto& [number, primary] : c.cacheVolumes) {
                DeletionMachine::MakeCacheVolume(m.AddDrive(caching, number, offset), primary);
                offset += 500;
            }
        }
        const Core::OperationReturn result = m.Delete(data);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE") << c.what;
        EXPECT_EQ(m.machine.log, Lines{}) << c.what << ": nothing is sent";
    }
}

TEST_F(LogicalDriveDeletionTest, NoRescanWhileRescansAreOff)
{
    Core::DevicePtr array = AddArray(1);
    AddDrive(array, 0, 0);
    Schema::SetBusRescanEnabled(false);
    EXPECT_TRUE(Delete(array).IsSuccess());
    EXPECT_EQ(machine.log.back(), "set config LD 0");
}

} // namespace
} // namespace SchemaTest
