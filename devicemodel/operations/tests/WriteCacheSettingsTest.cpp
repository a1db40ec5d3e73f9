// The read-cache switch on the root and on controllers, over the transports'
// cache of a simulated machine.
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/operations/settings/WriteCacheSettings.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/sysmod/CommandCacheControl.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/StorageAdapterIterator.h"
#include "platform/sim/SimulatedMachine.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {
namespace {

namespace Cache = Interface::SysMod;
using Arguments = std::vector<std::pair<const char*, const char*>>;

// The command cache lives outside the fixture object and would outlast a single test, so it is
// reset both before and after each one. Every test therefore starts with the cache and the
// controller default off, and leaves nothing behind for tests elsewhere in the same process.
class CacheSettings : public testing::Test {
protected:
    void SetUp() override
    {
        Cache::ResetCommandCacheForTests();
        // A fatal failure here makes gtest skip the test body, so no test runs against a machine
        // that did not open.
        ASSERT_TRUE(sim_.Opened());
    }
    void TearDown() override { Cache::ResetCommandCacheForTests(); }

    // The cache on with controllers caching by default, and the first
    // controller discovered through it, so that it has an entry.
    void CacheOnWithController()
    {
        // Both switches go on before the iterator is built, because it is discovery under these
        // settings that gives the controller its entry.
        Cache::SetCommandCacheEnabled(true);
        Cache::SetDeviceCacheDefault(true);
        Cache::StorageAdapterIterator adapters;
        // Guards the dereference of Begin() below.
        ASSERT_GE(adapters.arrayControllers.Size(), 1u);
        key_ = *adapters.arrayControllers.Begin();
        // The device gets the same string that discovery reported. An operation run on controller_
        // thus acts on the entry that the tests look up by key_.
        controller_ = Core::DevicePtr(new Schema::ArrayController(key_, 32, 128, "k"));
        ASSERT_TRUE(Cache::HasDeviceCacheEntry(key_));
    }

    // One data-in command through the controller, kept in its entry.
    void StoreAReply()
    {
        // The same command with the same argument is built on each call, so a second call repeats
        // the first read and can be answered from the cache.
        Cache::SenseControllerCommand<Cache::IdentifyControllerTrait> identify(0);
        Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
        ASSERT_TRUE(Cache::ExecuteBmicAndReportFailure(identify, controller_, result));
        // This holds only while the entry is enabled, so tests must not use this helper after
        // disabling it.
        ASSERT_TRUE(Cache::HasCachedReplies(key_));
    }

    // Builds a new operation for each call and hands it to the device, so no arguments carry over
    // between runs. An empty list performs the operation with no arguments.
    static Core::OperationReturn Run(const Core::DevicePtr& device, const Arguments& arguments)
    {
        Common::shared_ptr<Core::DeviceOperation> settings(new WriteCacheSettings);
        for (const auto& [name, value] : arguments)
            settings->AddArgument(Core::DeviceOperation::ActionSet, name, Core::AttributeValue(value));
        return device->PerformOperation(settings);
    }

    // Checks the status, then returns the name of the argument reported missing for the caller to
    // compare. It uses EXPECT because gtest's fatal assertions need a function returning void.
    static std::string MissingArgument(const Core::OperationReturn& result)
    {
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_MISSING");
        return result.GetValueFor("ATTR_NAME_ARGUMENT_NAME");
    }

    // Declared first, so the simulated machine exists before the devices below are created and is
    // destroyed after them.
    SimTest::MachineScope sim_{SimTest::DescriptionFile{Sim::DefaultMachinePath()}};
    Core::DevicePtr root_ = Schema::ModRoot::Create();
    Core::DevicePtr controller_;
    std::string key_;
};

// The pairs for the cache and the default are arguments for the root; the device and clear pairs
// further down are for a controller.
constexpr std::pair<const char*, const char*> kCacheOn{"ATTR_NAME_COMMAND_CACHE", "ATTR_VALUE_COMMAND_CACHE_ENABLED"};
constexpr std::pair<const char*, const char*> kCacheOff{"ATTR_NAME_COMMAND_CACHE", "ATTR_VALUE_COMMAND_CACHE_DISABLED"};
constexpr std::pair<const char*, const char*> kDefaultOn{"ATTR_NAME_DEVICE_CACHE_DEFAULT",
                                                         "ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED"};
constexpr std::pair<const char*, const char*> kDefaultOff{"ATTR_NAME_DEVICE_CACHE_DEFAULT",
                                                          "ATTR_VALUE_DEVICE_CACHE_DEFAULT_DISABLED"};
constexpr std::pair<const char*, const char*> kDeviceOn{"ATTR_NAME_DEVICE_CACHE", "ATTR_VALUE_DEVICE_CACHE_ENABLED"};
constexpr std::pair<const char*, const char*> kDeviceOff{"ATTR_NAME_DEVICE_CACHE", "ATTR_VALUE_DEVICE_CACHE_DISABLED"};
constexpr std::pair<const char*, const char*> kClear{"ATTR_NAME_CLEAR_DEVICE_CACHE", "ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE"};

TEST_F(CacheSettings, RootRequiresItsArgumentsAndChangesNothingWithoutThem)
{
    EXPECT_EQ(MissingArgument(Run(root_, {kDefaultOn})), "ATTR_NAME_COMMAND_CACHE");
    // The default is demanded when switching on. Switching off without it succeeds, as the next
    // test shows.
    EXPECT_EQ(MissingArgument(Run(root_, {kCacheOn})), "ATTR_NAME_DEVICE_CACHE_DEFAULT");
    // Still off as SetUp left it: the run that named a valid switch-on did not apply it before
    // reporting the missing default.
    EXPECT_FALSE(Cache::IsCommandCacheEnabled());
    EXPECT_FALSE(Cache::IsDeviceCacheDefaultEnabled());
    CacheOnWithController();
    // A clear does not stand alone; the controller must also be told whether its cache is on or
    // off.
    EXPECT_EQ(MissingArgument(Run(controller_, {kClear})), "ATTR_NAME_DEVICE_CACHE");
    EXPECT_TRUE(Cache::IsDeviceCacheEnabled(key_));
}

TEST_F(CacheSettings, RootSwitchesTheCacheAndTheDefault)
{
    CacheOnWithController();
    // On while on: the entries stay, the default takes the new value.
    EXPECT_TRUE(Run(root_, {kCacheOn, kDefaultOff}).IsSuccess());
    EXPECT_TRUE(Cache::HasDeviceCacheEntry(key_));
    EXPECT_FALSE(Cache::IsDeviceCacheDefaultEnabled());

    // Off alone: no entries, default off.
    Cache::SetDeviceCacheDefault(true);
    // The default was put back on just before, so finding it off below is the work of this run.
    EXPECT_TRUE(Run(root_, {kCacheOff}).IsSuccess());
    EXPECT_FALSE(Cache::IsCommandCacheEnabled());
    EXPECT_FALSE(Cache::HasDeviceCacheEntry(key_));
    EXPECT_FALSE(Cache::IsDeviceCacheDefaultEnabled());

    // A default given with the switch-off stays in force.
    EXPECT_TRUE(Run(root_, {kCacheOff, kDefaultOn}).IsSuccess());
    EXPECT_FALSE(Cache::IsCommandCacheEnabled());
    EXPECT_TRUE(Cache::IsDeviceCacheDefaultEnabled());

    // A text that names neither is refused, not taken for off.
    Cache::SetCommandCacheEnabled(true);
    // The cache is on beforehand, so reading the text as off would show in the next check. No
    // default is given either, yet the answer is invalid rather than missing.
    EXPECT_EQ(Run(root_, {{"ATTR_NAME_COMMAND_CACHE", "on"}}).GetValueFor("ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_TRUE(Cache::IsCommandCacheEnabled());
}

TEST_F(CacheSettings, ControllerEnablesDisablesAndClearsItsEntry)
{
    CacheOnWithController();
    // Without a stored reply the check after the clear would pass even if nothing had been
    // cleared.
    StoreAReply();
    // Enabled and cleared: the replies go, the entry stays enabled.
    EXPECT_TRUE(Run(controller_, {kDeviceOn, kClear}).IsSuccess());
    EXPECT_FALSE(Cache::HasCachedReplies(key_));
    EXPECT_TRUE(Cache::IsDeviceCacheEnabled(key_));

    // Disabling drops the replies by itself; the clear argument is not read.
    StoreAReply();
    EXPECT_TRUE(Run(controller_, {kDeviceOff, kClear}).IsSuccess());
    EXPECT_FALSE(Cache::IsDeviceCacheEnabled(key_));
    EXPECT_FALSE(Cache::HasCachedReplies(key_));

    // Enabling without the clear keeps what is stored.
    EXPECT_TRUE(Run(controller_, {kDeviceOn}).IsSuccess());
    // Works only after the enabling run above, since a disabled entry keeps no reply.
    StoreAReply();
    EXPECT_TRUE(Run(controller_, {kDeviceOn, {"ATTR_NAME_CLEAR_DEVICE_CACHE", "ATTR_VALUE_CLEAR_DEVICE_CACHE_FALSE"}})
                    .IsSuccess());
    EXPECT_TRUE(Cache::HasCachedReplies(key_));
}

// What reaches the controller: a stored reply answers a repeated read;
// after a clear, and while the entry is disabled, every read is sent.
TEST_F(CacheSettings, StoredRepliesAnswerUntilClearedOrDisabled)
{
    CacheOnWithController();
    // Reads the simulated machine's log anew on each call, so it counts what got past the cache
    // and not what was asked for.
    auto identifiesSent = [this] { return sim_.machine().Log().Bmic(0x11).size(); };
    StoreAReply();
    // Later counts are compared with this one, so commands sent earlier, during discovery for
    // instance, do not matter.
    const std::size_t first = identifiesSent();
    StoreAReply();
    EXPECT_EQ(identifiesSent(), first);

    ASSERT_TRUE(Run(controller_, {kDeviceOn, kClear}).IsSuccess());
    StoreAReply();
    EXPECT_EQ(identifiesSent(), first + 1);

    ASSERT_TRUE(Run(controller_, {kDeviceOff}).IsSuccess());
    // The command is sent directly because StoreAReply would fail its own check that a reply was
    // kept.
    Cache::SenseControllerCommand<Cache::IdentifyControllerTrait> identify(0);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(Cache::ExecuteBmicAndReportFailure(identify, controller_, result));
    // One read after the clear and two while disabled: if first is 1, the count goes to 2 and then
    // to 4.
    EXPECT_EQ(identifiesSent(), first + 3);
}

TEST_F(CacheSettings, DevicesWithoutAnEntryOrOfOtherTypesAreLeftAlone)
{
    Core::DevicePtr uncached(new Schema::ArrayController("no such controller", 32, 128, "u"));
    Core::DevicePtr drive(new Schema::PhysicalDrive("pd", 5, 0));
    // No entry has this key and the cache is off, yet the run reports success instead of an error.
    EXPECT_TRUE(Run(uncached, {kDeviceOn, kClear}).IsSuccess());
    // A drive is not asked for any argument, unlike the root and a cached controller.
    EXPECT_TRUE(Run(drive, {}).IsSuccess());
    EXPECT_FALSE(Cache::IsCommandCacheEnabled());
}

TEST_F(CacheSettings, FilterOffersTheRootAndCachedControllers)
{
    // Reduces the filter's answer to one string: "available", or the reason it gives for refusing.
    auto reason = [](const Core::DevicePtr& device) {
        Core::FilterReturn answer = WriteCacheSettings().pFilterImpl()->Apply(device);
        return answer.IsAvailable() ? std::string("available") : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
    };
    Core::DevicePtr drive(new Schema::PhysicalDrive("pd", 5, 0));
    // The root is offered while the cache is still off, so the operation can be used to switch it
    // on.
    EXPECT_EQ(reason(root_), "available");
    EXPECT_EQ(reason(drive), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    EXPECT_EQ(reason(Core::DevicePtr(new Schema::ArrayController("x", 32, 128, "x"))),
              "ATTR_VALUE_UNAVAILABLE_REASON_COMMAND_CACHE_DISABLED");
    CacheOnWithController();
    EXPECT_EQ(reason(controller_), "available");
    // The same kind of unknown controller as before now gets another reason: with the cache on,
    // what it lacks is an entry.
    EXPECT_EQ(reason(Core::DevicePtr(new Schema::ArrayController("x", 32, 128, "x"))),
              "ATTR_VALUE_UNAVAILABLE_REASON_DEVICE_NOT_YET_CACHED");
}

TEST_F(CacheSettings, ClearIsOfferedOnlyWhileTheEntryHoldsReplies)
{
    CacheOnWithController();
    // Asks for the capability afresh on each call, since what it offers depends on the entry's
    // state at that moment, and returns the paths that lead to the clear value.
    auto clearPaths = [this] {
        Core::CapabilityFinder finder(WriteCacheSettings().GetCapability(controller_));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_CLEAR_DEVICE_CACHE", "ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE"));
        Core::CapabilityList found;
        Common::list<std::string> paths;
        finder.DescribeTree(found, paths);
        return std::vector<std::string>(paths.begin(), paths.end());
    };
    // The entry exists and is enabled here, but is empty, so there is nothing to clear.
    EXPECT_TRUE(clearPaths().empty());
    StoreAReply();
    const std::vector<std::string> paths = clearPaths();
    ASSERT_EQ(paths.size(), 1u);
    // The single path runs through the enabled value, so the clear is not offered together with
    // disabling, which drops the replies anyway.
    EXPECT_NE(paths[0].find("ATTR_VALUE_DEVICE_CACHE_ENABLED"), std::string::npos) << paths[0];
}

} // namespace
} // namespace Operations::Test
