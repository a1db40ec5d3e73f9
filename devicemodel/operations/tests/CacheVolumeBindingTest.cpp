// Binding a cache volume to the volume it caches: the limits that bound the
// request, the refusals that send nothing, and a pairing the controller
// keeps across a restart.
#include "devicemodel/core/Capability.h"
#include "devicemodel/operations/create/CacheVolumeBinding.h"
#include "devicemodel/operations/create/SsdCachingLimits.h"
#include "devicemodel/operations/create/VolumeLabelAndAccelerator.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/operations/tests/CreationTestSupport.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/BMICForwardDevice.h"

#include <gtest/gtest.h>

namespace Operations::Test {

namespace {

void Set(Core::Device& device, const std::string& name, const std::string& value)
{
    device.SetAttribute(Core::NamedAttribute(name, value));
}

// A controller with one algorithm entry of code `type` and `memory` bytes.
Core::DevicePtr LimitsController(const char* type, const char* header, const char* memory, const char* cacheBits)
{
    Core::DevicePtr controller(new Schema::ArrayController("ctl", 32, 128, "K"));
    Set(*controller, "ATTR_NAME_SSD_CACHING_ALGO0_TYPE", type);
    Set(*controller, "ATTR_NAME_SSD_CACHING_ALGO0_FIXED_HEADER_SIZE", header);
    Set(*controller, "ATTR_NAME_SSD_CACHING_ALGO0_BYTES_PER_CACHE_LINE", "16");
    Set(*controller, "ATTR_NAME_SSD_CACHING_ALGO0_MAXCACHEVOL_BITS", cacheBits);
    Set(*controller, "ATTR_NAME_SSD_CACHING_ALGO0_MAXDATAVOL_BITS", "40");
    Set(*controller, "ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE", memory);
    return controller;
}


} // namespace

class CacheBinding : public ConfigurationMachine {
protected:
    void TearDown() override
    {
        ResetSsdCachingParameters();
        ConfigurationMachine::TearDown();
    }
};

TEST(SsdCachingLimits, LinesAndSizesFollowTheLoadedController)
{
    const struct {
        const char* type;
        const char* header;
        const char* memory;
        const char* cacheBits;
        std::uint16_t lines;
        std::uint64_t cacheBlocks;
    } cases[] = {
        // (1 MiB - 4096) / 16 lines, at most 512; twice the memory is less
        // than 2^20 × 512.
        {"1", "4096", "1048576", "20", 512, 2097152},
        // A header larger than the memory leaves no line rather than wrapping.
        {"1", "8192", "4096", "20", 0, 0},
        {"1", "0", "1600", "10", 100, 3200},
        // An exponent of 64 is the 56-bit cap; the product saturates below
        // twice the memory.
        {"1", "0", "1600", "64", 100, 3200},
        // Algorithm 3's row; code 1 asked for finds nothing.
        {"3", "4096", "1048576", "20", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.header + " " + c.memory);
        LoadSsdCachingParameters(LimitsController(c.type, c.header, c.memory, c.cacheBits));
        EXPECT_TRUE(SsdCachingParametersLoaded());
        EXPECT_EQ(MaxCacheLines(1), c.lines);
        EXPECT_EQ(MaxCachingLunBlocks(1), c.cacheBlocks);
    }
    LoadSsdCachingParameters(LimitsController("2", "0", "2000000000", "64"));
    // An unknown code uses algorithm 2's row.
    EXPECT_EQ(MaxCacheLines(9), 512);
    EXPECT_EQ(MaxCachedDataBlocks(2), (1ull << 40) * 512);
    EXPECT_EQ(MaxCachingLunBlocks(2), 4000000000ull);
    ResetSsdCachingParameters();
    EXPECT_FALSE(SsdCachingParametersLoaded());
}

TEST(CacheConfigurationMap, OneVolumeChangesAndTheOthersStay)
{
    Schema::BmicTransport limits{"", 32, 128};
    const struct {
        std::uint8_t disableFlag;
        std::uint32_t disabledMap;
        bool enable;
        std::uint8_t flagAfter;
        std::uint32_t mapAfter;
    } cases[] = {
        // Cache off for all: the new volume becomes the only one served.
        {1, 0x00000000, true, 0, 0xFFFFFFFB},
        // Nothing served before and nothing now: the flag and all ones.
        {0, 0xFFFFFFFF, false, 1, 0xFFFFFFFF},
        // Volume 0 served, the new one not: volume 0 keeps its cache.
        {0, 0xFFFFFFFE, false, 0, 0xFFFFFFFE},
        {0, 0xFFFFFFFE, true, 0, 0xFFFFFFFA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disabledMap);
        CacheConfigStatus status = CacheConfigStatus::Make();
        Structures::WriteField("CACHE_CONFIG_STATUS", "bDisableFlag", status.ByteSpan(), c.disableFlag);
        Structures::WriteField("CACHE_CONFIG_STATUS", "dwCacheDisabledMap", status.ByteSpan(), c.disabledMap);
        ASSERT_TRUE(SetVolumeCacheInConfiguration(status, limits, 2, c.enable));
        EXPECT_EQ(Structures::ReadField("CACHE_CONFIG_STATUS", "bDisableFlag", status.ByteSpan()), c.flagAfter);
        EXPECT_EQ(Structures::ReadField("CACHE_CONFIG_STATUS", "dwCacheDisabledMap", status.ByteSpan()), c.mapAfter);
    }
}

TEST_F(CacheBinding, PairsTheCacheVolumeAndKeepsItAcrossARestart)
{
    const std::string state = SimTest::FreshStateDirectory();
    OpenMachine("data/logical_drive_creation.json", state);
    Core::DevicePtr controller = Controller("4");
    ASSERT_TRUE(controller);
    LoadSsdCachingParameters(controller);
    Core::DevicePtr cacheArray = Find(controller, "ATTR_VALUE_TYPE_ARRAY", "ATTR_NAME_ARRAY_NUMBER", "1");
    ASSERT_TRUE(cacheArray);
    const std::string blocks = std::to_string(SimLogicalDrive(3, 1).blocks);

    // Refusals send nothing.
    const struct {
        Arguments arguments;
        const char* outcome;
    } refusals[] = {
        {{{"ATTR_NAME_USEABLE_BLOCKS", "33554431"}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_USEABLE_BLOCKS"},
        {{{"ATTR_NAME_USEABLE_BLOCKS", blocks}, {"ATTR_NAME_MAX_LU_WRITE_COMMANDS", "65"}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_MAX_LU_WRITE_COMMANDS"},
        {{{"ATTR_NAME_USEABLE_BLOCKS", blocks}, {"ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_FAST"}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_CACHE_WRITE_POLICY"},
    };
    sim_->machine().Log().Clear();
    for (const auto& r : refusals) {
        WithArguments run(r.arguments);
        Core::OperationReturn result;
        EXPECT_FALSE(CreateCachingLun(run.operation, *cacheArray, 0, 1, result));
        EXPECT_EQ(Outcome(result), r.outcome);
    }
    EXPECT_TRUE(Commands("ssd").empty());

    WithArguments run(Arguments{{"ATTR_NAME_USEABLE_BLOCKS", blocks},
                       {"ATTR_NAME_MAX_LU_WRITE_COMMANDS", "64"},
                       {"ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"}});
    Core::OperationReturn result;
    ASSERT_TRUE(CreateCachingLun(run.operation, *cacheArray, 0, 1, result)) << Outcome(result);
    EXPECT_EQ(Commands("ssd"), (std::vector<std::string>{"c1", "c0w", "c1", "c0w"}));

    // A restart finds the pairing, the cache all write cache and serving the
    // primary volume; the configuration answers the request's bytes.
    OpenMachine("data/logical_drive_creation.json", state);
    const Sim::LogicalDrive cache = SimLogicalDrive(3, 1);
    EXPECT_EQ(cache.cachingRole, Sim::CachingRole::CacheVolume);
    EXPECT_EQ(cache.cachingPartner, 0);
    EXPECT_EQ(cache.cacheWritePolicy, 3);
    EXPECT_TRUE(SimLogicalDrive(3, 0).cacheEnabled);
    EXPECT_EQ(sim_->machine().Snapshot().adapters.at(3).controller->cache.readPercent, 0);
    Core::DevicePtr primary = LogicalDrive("4", 0);
    ASSERT_TRUE(primary);
    EXPECT_EQ(primary->GetValueFor("ATTR_NAME_CACHING_ASSOCIATION"), "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN");
    EXPECT_EQ(Structures::ReadField("LOGICAL_DRIVE_CONFIG", "bLUMaxWriteCmds", cache.storedConfig), 64u);
    EXPECT_EQ(Structures::ReadField("LOGICAL_DRIVE_CONFIG", "bLUCacheCachingAlgorithm", cache.storedConfig), 1u);

    // A volume that is cached already cannot be named again.
    Core::DevicePtr ssdController = Controller("4");
    WithArguments named(Arguments{{"ATTR_NAME_PRIMARY_LUN_TO_CACHE", primary->GetValueFor("ATTR_NAME_UNIQUE_ID")}});
    std::uint16_t number = 0;
    Core::OperationReturn refused;
    EXPECT_FALSE(FindNamedPrimaryVolume(*ssdController, named.operation, number, refused));
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
}

} // namespace Operations::Test
