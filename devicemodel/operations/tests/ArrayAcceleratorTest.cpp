// The controller cache settings on simulated controllers: the ratio texts,
// the memory split and the battery rule, how each drive argument moves the
// cache map, the parameter tree and who is offered the operation.
#include "devicemodel/operations/settings/ArrayAcceleratorSupport.h"
#include "devicemodel/operations/settings/WriteManageArrayAccelerator.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "platform/sim/AnswerRewrite.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {
namespace {

using Commands_ = std::vector<std::string>;
using DriveAction = Core::DeviceOperation::EnAction;

constexpr const char* kCacheSettingsMachine = "data/cache_settings_machine.json";

TEST(CacheRatioText, OnlyTheTwentyOneRatiosParse)
{
    const struct {
        const char* text;
        double read;
        double write;
    } good[] = {
        {"ATTR_VALUE_CACHE_RATIO_25_75", 25, 75},
        {"ATTR_VALUE_CACHE_RATIO_0_100", 0, 100},
        {"ATTR_VALUE_CACHE_RATIO_100_0", 100, 0},
    };
    for (const auto& c : good) {
        const auto ratio = ParseCacheRatio(c.text);
        ASSERT_TRUE(ratio) << c.text;
        EXPECT_EQ(ratio->read, c.read) << c.text;
        EXPECT_EQ(ratio->write, c.write) << c.text;
    }
    // Short texts, the bare prefix, steps other than 5, shares not adding
    // up, signs and stray characters.
    for (const char* text :
         {"", "ATTR", "ATTR_VALUE_CACHE_RATIO_", "ATTR_VALUE_CACHE_RATIO_50", "ATTR_VALUE_CACHE_RATIO_7_93",
          "ATTR_VALUE_CACHE_RATIO_50_60", "ATTR_VALUE_CACHE_RATIO_-5_105", "ATTR_VALUE_CACHE_RATIO_050_50",
          "ATTR_VALUE_CACHE_RATIO_50_50x", "XTTR_VALUE_CACHE_RATIO_50_50"})
        EXPECT_FALSE(ParseCacheRatio(text)) << text;
}

class ArrayAccelerator : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        OpenMachine(kCacheSettingsMachine, state_);
        sim_->machine().Log().Clear();
    }

    Core::OperationReturn Run(const std::vector<std::tuple<DriveAction, std::string, std::string>>& arguments,
                              const std::string& slot = "1")
    {
        Core::DeviceOperationPtr operation(new WriteManageArrayAccelerator);
        for (const auto& [action, name, value] : arguments)
            operation->AddArgument(action, name, Core::AttributeValue(value));
        return Controller(slot)->PerformOperation(operation);
    }

    std::string Id(const std::string& slot, int number)
    {
        return LogicalDrive(slot, number)->GetValueFor("ATTR_NAME_UNIQUE_ID");
    }

    const Sim::ArrayController Simulated(std::size_t adapter)
    {
        return *sim_->machine().Snapshot().adapters[adapter].controller;
    }

    // The logical drives the simulated controller's cache serves.
    std::vector<int> Served(std::size_t adapter)
    {
        std::vector<int> served;
        for (const Sim::LogicalDrive& ld : Simulated(adapter).logicalDrives)
            if (ld.cacheEnabled)
                served.push_back(ld.number);
        return served;
    }

    std::string state_ = SimTest::FreshStateDirectory();
};

TEST_F(ArrayAccelerator, ARatioSplitsTheMemoryAndAnotherProcessSeesIt)
{
    const Core::OperationReturn result =
        Run({{DriveAction::ActionSet, "ATTR_NAME_CACHE_RATIO", "ATTR_VALUE_CACHE_RATIO_25_75"},
             {DriveAction::ActionSet, "ATTR_NAME_UNIQUE_ID", Id("1", 0)},
             {DriveAction::ActionSet, "ATTR_NAME_UNIQUE_ID", Id("1", 2)}});
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
    EXPECT_EQ(Commands("bypass"), (Commands_{"c1", "c0w"}));
    // 1024 units: 768 for writing, 256 for reading.
    EXPECT_EQ(Simulated(0).cache.readPercent, 25);
    EXPECT_EQ(Served(0), (std::vector<int>{0, 2}));

    const std::string dump = TreeDumpOf(kCacheSettingsMachine, state_);
    EXPECT_NE(dump.find("ATTR_VALUE_CACHE_RATIO_25_75"), std::string::npos) << dump.substr(0, 400);

    // The percentage wins over the ratio text; 0 gives all to writing.
    BuildTree();
    ASSERT_TRUE(Run({{DriveAction::ActionSet, "ATTR_NAME_CACHE_RATIO", "ATTR_VALUE_CACHE_RATIO_25_75"},
                     {DriveAction::ActionSet, "ATTR_NAME_CACHE_RATIO_READ_PERCENT", "0"}})
                    .IsSuccess());
    EXPECT_EQ(Simulated(0).cache.readPercent, 0);
    // Only a ratio: the drives keep the cache they have.
    EXPECT_EQ(Served(0), (std::vector<int>{0, 2}));
    ASSERT_TRUE(Run({{DriveAction::ActionSet, "ATTR_NAME_CACHE_RATIO_READ_PERCENT", "100"}}).IsSuccess());
    EXPECT_EQ(Simulated(0).cache.readPercent, 100);
}

TEST_F(ArrayAccelerator, EachDriveActionMovesTheMap)
{
    const struct {
        std::vector<std::pair<DriveAction, int>> drives;
        std::vector<int> served;
    } cases[] = {
        // Action 8 lists the drives to serve; the others lose the cache.
        {{{DriveAction::ActionSet, 1}}, {1}},
        // Added to what is served now.
        {{{DriveAction::ActionAdd, 2}}, {1, 2}},
        {{{DriveAction::ActionRemove, 1}}, {2}},
        // Action 2 leaves a drive out of an absolute list.
        {{{DriveAction::ActionSet, 0}, {DriveAction::ActionSet, 1}, {DriveAction::ActionExclude, 1}}, {0}},
        // Nothing left: the disable flag with every bit set.
        {{{DriveAction::ActionExclude, 0}}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::tuple<DriveAction, std::string, std::string>> arguments;
        for (const auto& [action, number] : c.drives)
            arguments.emplace_back(action, "ATTR_NAME_UNIQUE_ID", Id("1", number));
        ASSERT_TRUE(Run(arguments).IsSuccess());
        EXPECT_EQ(Served(0), c.served) << c.drives.size();
        // The tree follows once the controller is read again.
        BuildTree();
    }
    // An identifier of no drive is skipped.
    ASSERT_TRUE(Run({{DriveAction::ActionSet, "ATTR_NAME_UNIQUE_ID", "nothing"},
                     {DriveAction::ActionSet, "ATTR_NAME_UNIQUE_ID", Id("1", 2)}})
                    .IsSuccess());
    EXPECT_EQ(Served(0), (std::vector<int>{2}));
}

TEST_F(ArrayAccelerator, TheLastServedDriveLeavingGivesTheCacheToReads)
{
    // As the page sends it: a split, and every drive left out. With nothing
    // to cache writes for, the controller takes no split but all reads.
    std::vector<std::tuple<DriveAction, std::string, std::string>> none{
        {DriveAction::ActionSet, "ATTR_NAME_CACHE_RATIO_READ_PERCENT", "25"}};
    for (const Sim::LogicalDrive& ld : Simulated(0).logicalDrives)
        none.emplace_back(DriveAction::ActionExclude, "ATTR_NAME_UNIQUE_ID", Id("1", ld.number));
    ASSERT_TRUE(Run(none).IsSuccess());
    EXPECT_EQ(Served(0), std::vector<int>{});
    EXPECT_EQ(Simulated(0).cache.readPercent, 100);
    EXPECT_EQ(Simulated(0).cache.writePercent, 0);
    // Served again, a split takes as asked.
    BuildTree();
    ASSERT_TRUE(Run({{DriveAction::ActionSet, "ATTR_NAME_CACHE_RATIO_READ_PERCENT", "25"},
                     {DriveAction::ActionSet, "ATTR_NAME_UNIQUE_ID", Id("1", 1)}})
                    .IsSuccess());
    EXPECT_EQ(Served(0), std::vector<int>{1});
    EXPECT_EQ(Simulated(0).cache.readPercent, 25);

    // A split cache has no ratio to give: its only drive leaves it as it is.
    const std::uint8_t split = Simulated(2).cache.readPercent;
    ASSERT_TRUE(Run({{DriveAction::ActionExclude, "ATTR_NAME_UNIQUE_ID", Id("3", 0)}}, "3").IsSuccess());
    EXPECT_EQ(Served(2), std::vector<int>{});
    EXPECT_EQ(Simulated(2).cache.readPercent, split);
}

TEST_F(ArrayAccelerator, TheExtendedMapMustLieInTheSensedStructure)
{
    // Beyond 32 logical drives the map lies where the structure says.
    ASSERT_TRUE(Run({{DriveAction::ActionSet, "ATTR_NAME_UNIQUE_ID", Id("8", 41)}}, "8").IsSuccess());
    EXPECT_EQ(Served(7), (std::vector<int>{41}));

    // An offset whose map would run past the sensed bytes: nothing is sent.
    sim_->machine().Faults().Arm(
        Sim::FaultTarget::Bmic(0xC1, "wide"),
        Sim::Fault::Rewrite(
            Sim::AnswerRewrite("CACHE_CONFIG_STATUS").Field("wOffsetToExtendedCacheDisabledMap", 0xFFF0)));
    sim_->machine().Log().Clear();
    EXPECT_FALSE(Run({{DriveAction::ActionSet, "ATTR_NAME_UNIQUE_ID", Id("8", 40)}}, "8").IsSuccess());
    EXPECT_EQ(Commands("wide"), (Commands_{"c1"}));
    EXPECT_EQ(Served(7), (std::vector<int>{41}));
}

TEST_F(ArrayAccelerator, WithoutABatteryWritesGoUnlessTheNoBatteryCacheIsOn)
{
    // No battery, the no-battery write cache on: the write share stays.
    ASSERT_TRUE(Run({{DriveAction::ActionSet, "ATTR_NAME_CACHE_RATIO_READ_PERCENT", "50"}}, "2").IsSuccess());
    EXPECT_EQ(Simulated(1).cache.readPercent, 50);
    // Turned off in the same request: everything goes to reading.
    ASSERT_TRUE(
        Run({{DriveAction::ActionSet, "ATTR_NAME_CACHE_RATIO_READ_PERCENT", "50"},
             {DriveAction::ActionSet, "ATTR_NAME_NO_BATTERY_WRITE_CACHE", "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED"},
             {DriveAction::ActionSet, "ATTR_NAME_WAIT_FOR_CACHE_ROOM", "ATTR_VALUE_WAIT_FOR_CACHE_ROOM_TRUE"}},
            "2")
            .IsSuccess());
    EXPECT_EQ(Simulated(1).cache.readPercent, 100);
    EXPECT_FALSE(Simulated(1).cache.health.noBatteryWriteCache);
    EXPECT_TRUE(Simulated(1).cache.health.waitForCacheRoom);
}

TEST_F(ArrayAccelerator, RatiosTheControllerCannotTakeSendNothing)
{
    const struct {
        std::string slot;
        std::pair<std::string, std::string> argument;
        const char* status;
        const char* named;
    } cases[] = {
        {"1",
         {"ATTR_NAME_CACHE_RATIO_READ_PERCENT", "101"},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_CACHE_RATIO_READ_PERCENT"},
        {"1",
         {"ATTR_NAME_CACHE_RATIO_READ_PERCENT", "-5"},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_CACHE_RATIO_READ_PERCENT"},
        {"1",
         {"ATTR_NAME_CACHE_RATIO_READ_PERCENT", "half"},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_CACHE_RATIO_READ_PERCENT"},
        {"1",
         {"ATTR_NAME_CACHE_RATIO", "ATTR_VALUE_CACHE_RATIO_33_67"},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_CACHE_RATIO"},
        {"3", {"ATTR_NAME_CACHE_RATIO_READ_PERCENT", "50"}, "ATTR_VALUE_STATUS_FAILED", ""},
        {"7", {"ATTR_NAME_CACHE_RATIO_READ_PERCENT", "50"}, "ATTR_VALUE_STATUS_FAILED", ""},
    };
    for (const auto& c : cases) {
        sim_->machine().Log().Clear();
        const Core::OperationReturn result =
            Run({{DriveAction::ActionSet, c.argument.first, c.argument.second}}, c.slot);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), c.status) << c.argument.second;
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), c.named) << c.argument.second;
        EXPECT_TRUE(sim_->machine().Log().Bmic(0xC0).empty()) << c.argument.second;
        EXPECT_TRUE(sim_->machine().Log().Bmic(0xC1).empty()) << c.argument.second;
    }
    EXPECT_EQ(Run({{DriveAction::ActionSet, "ATTR_NAME_CACHE_RATIO_READ_PERCENT", "50"}}, "3")
                  .GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"),
              "ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_SPLIT_CACHE");
}

TEST_F(ArrayAccelerator, TheReadShareFollowsTheBackedMemory)
{
    // 1024 units of which 256 unbacked: 75 without the no-battery write
    // cache, 100 with it.
    const struct {
        const char* noBatteryWriteCache;
        const char* alternateAlgorithm;
        const char* maximum;
        unsigned short increment;
    } cases[] = {
        {"ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED", "ATTR_VALUE_ALTERNATE_TVX_CACHE_ALGORITHM_FALSE", "100", 5},
        {"ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED", "ATTR_VALUE_ALTERNATE_TVX_CACHE_ALGORITHM_TRUE", "75", 50},
    };
    const Core::DevicePtr controller = Controller("2");
    controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_BATTERY_PACK_COUNT", "1"));
    controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_HAS_SPLITCACHE", "ATTR_VALUE_HAS_SPLITCACHE_FALSE"));
    for (const auto& c : cases) {
        controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_NO_BATTERY_WRITE_CACHE", c.noBatteryWriteCache));
        controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_ALTERNATE_TVX_CACHE_ALGORITHM", c.alternateAlgorithm));
        WriteManageArrayAccelerator operation;
        const Common::shared_ptr<Core::Capability> tree = operation.GetCapability(controller);
        ASSERT_NE(tree->SubCapabilitiesBegin(), tree->SubCapabilitiesEnd());
        const Common::shared_ptr<Core::Capability> percent = *tree->SubCapabilitiesBegin();
        EXPECT_EQ(percent->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME"), "ATTR_NAME_CACHE_RATIO_READ_PERCENT");
        EXPECT_EQ(percent->GetValueFor("ATTR_NAME_MAXIMUM_VALUE"), c.maximum);
        EXPECT_EQ(percent->GetValueFor("ATTR_NAME_CACHE_RATIO_INCREMENT"), std::to_string(c.increment));
    }
    // Without the split-cache attribute the share is not offered.
    controller->RemoveAttribute("ATTR_NAME_HAS_SPLITCACHE");
    WriteManageArrayAccelerator operation;
    const Common::shared_ptr<Core::Capability> tree = operation.GetCapability(controller);
    EXPECT_EQ((*tree->SubCapabilitiesBegin())->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME"), "ATTR_NAME_UNIQUE_ID");
}

TEST_F(ArrayAccelerator, ReapplyingTheDefaultsKeepsTheDrivesThatHaveTheCache)
{
    ASSERT_TRUE(Run({{DriveAction::ActionSet, "ATTR_NAME_UNIQUE_ID", Id("1", 2)}}).IsSuccess());
    BuildTree();
    Core::DeviceOperationPtr operation(new WriteManageArrayAccelerator);
    operation->ValidateArguments(Controller("1"));
    ASSERT_TRUE(Controller("1")->PerformOperation(operation).IsSuccess());
    EXPECT_EQ(Served(0), (std::vector<int>{2}));
}

TEST_F(ArrayAccelerator, IsOfferedWhereTheCacheCanServe)
{
    const struct {
        std::string slot;
        const char* reason; // empty: offered
    } cases[] = {
        {"1", ""},
        {"2", ""},
        // Off for want of a capacitor only: the settings may still change.
        {"5", ""},
        // A failed module disables the cache for good.
        {"6", "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_DISABLED"},
        {"4", ""},
    };
    WriteManageArrayAcceleratorFilter filter;
    for (const auto& c : cases) {
        const Core::FilterReturn answer = filter.Apply(Controller(c.slot));
        EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), c.reason) << c.slot;
    }
    // No board and no unbacked memory.
    Controller("4")->SetAttribute(Core::NamedAttribute("ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC", "0"));
    EXPECT_EQ(filter.Apply(Controller("4")).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_BOARD_NOT_PRESENT");
    // No battery, the no-battery write cache on and SSD caching present.
    Controller("7")->SetAttribute(Core::NamedAttribute("ATTR_NAME_BATTERY_PACK_COUNT", "0"));
    Controller("7")->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_NO_BATTERY_WRITE_CACHE", "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED"));
    const Core::FilterReturn answer = filter.Apply(Controller("7"));
    EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_ACOUSTIC_PRESENT_WITHOUT_BATTERY");
    EXPECT_EQ(answer.GetValueFor("ATTR_NAME_FIX_ADVICE"), "Replace or reconnect the battery");
}

} // namespace
} // namespace Operations::Test
