// Supported-controller discovery and the read cache, through the operations
// the start-up enables, on a simulated machine.
#include "app/startup/ReadCacheControl.h"
#include "app/startup/LibraryStartup.h"
#include "app/startup/tests/SimulatedStartupFixture.h"
#include "common/ProductData.h"
#include "devicemodel/operations/discovery/ControllerDiscoveryMask.h"
#include "devicemodel/operations/discovery/ControllerIdentityTables.h"
#include "devicemodel/schema/DeviceTransports.h"
#include "devicemodel/sysmod/StorageAdapterIterator.h"
#include "platform/sim/SimulatedMachine.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace StartupTest {
namespace {

namespace Cache = Interface::SysMod;

// Tries the supported-controller restriction and the read cache on a simulated machine, judging
// them by the controllers left in the tree and by the commands in the machine's log. Start opens a
// description, enables the discovery set and builds the tree once. Calls made after that show
// their effect on the tree and the log at the next Reenumerate, so the tests alternate the two.
// The mask and the cache switches live outside the fixture object, which is why the base class
// resets them around each test.
class ReadCacheControl : public SimulatedStartup {
protected:
    void Start(const std::string& description) { StartMachine(SimTest::DescriptionFile{description}); }

    // Names come in child order, and the tests compare whole lists, so a changed order fails them
    // as well as a missing controller.
    std::vector<std::string> ControllerNames()
    {
        std::vector<std::string> names;
        for (auto it = root_->ChildrenBegin(); it != root_->ChildrenEnd(); ++it)
            if ((*it)->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
                names.push_back((*it)->GetValueFor("ATTR_NAME_CONTROLLER_NAME"));
        return names;
    }

    // Gives an empty pointer when the tree has no array controller; callers assert on it before
    // dereferencing.
    Core::DevicePtr FirstController()
    {
        for (auto it = root_->ChildrenBegin(); it != root_->ChildrenEnd(); ++it)
            if ((*it)->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
                return *it;
        return {};
    }

    // Controller commands of the given opcode sent since the log was cleared.
    std::size_t Sent(std::uint8_t opcode)
    {
        std::size_t count = 0;
        // The opcode counts only together with the Bmic kind, so the same number in another kind
        // of request is not counted.
        for (const Sim::CommandRecord& record : sim_->machine().Log().Entries())
            count += record.kind == Sim::RequestKind::Bmic && record.opcode == opcode ? 1 : 0;
        return count;
    }
};

constexpr std::uint8_t kIdentifyController = 0x11;

TEST_F(ReadCacheControl, SupportedListKeepsTheDefaultMachinesControllers)
{
    Start(Sim::DefaultMachinePath());
    const std::vector<std::string> before = ControllerNames();
    // Stops here unless both controllers were found; two empty lists would also compare equal
    // below.
    ASSERT_EQ(before.size(), 2u);
    VWDCOMMON::EnableSupportedControllerDiscovery(root_);
    VWDCOMMON::EnableCommandCache(root_);
    Reenumerate();
    EXPECT_EQ(ControllerNames(), before);
    EXPECT_EQ(Operations::GetAllowedControllerMaskType(), Operations::kMaskTypeEnabled);
    // Every name reached the operation, not only the first.
    for (const char* name : Common::ProductData::SupportedControllerNames())
        EXPECT_TRUE(Operations::IsInAllowedControllerNames(name)) << name;
    EXPECT_TRUE(Cache::IsCommandCacheEnabled());
    EXPECT_TRUE(Cache::IsDeviceCacheDefaultEnabled());
}

TEST_F(ReadCacheControl, UnlistedControllerDisappearsAtTheNextReenumeration)
{
    Start("data/unsupported_controller.json");
    // Both names are still there because Start built the tree before the restriction was enabled.
    EXPECT_EQ(ControllerNames(),
              (std::vector<std::string>{"ATTR_VALUE_CONTROLLER_NAME_MARROK", "ATTR_VALUE_CONTROLLER_NAME_DARWICK"}));
    VWDCOMMON::EnableSupportedControllerDiscovery(root_);
    Reenumerate();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"ATTR_VALUE_CONTROLLER_NAME_MARROK"});
}

TEST_F(ReadCacheControl, WithoutTheDiscoverySetNothingIsRestrictedOrCached)
{
    // Opens the machine by hand because Start would enable the discovery set, whose absence is the
    // point of this test.
    sim_ = std::make_unique<SimTest::MachineScope>(SimTest::DescriptionFile{"data/unsupported_controller.json"});
    root_ = Core::DeviceFactory().GetRootDevice();
    VWDCOMMON::EnableSupportedControllerDiscovery(root_);
    VWDCOMMON::EnableCommandCache(root_);
    VWDCOMMON::ClearReadCache(root_);
    EXPECT_EQ(Operations::GetAllowedControllerMaskType(), Operations::kMaskTypeDisabled);
    EXPECT_FALSE(Cache::IsCommandCacheEnabled());
}

TEST_F(ReadCacheControl, ClearingTheRootSendsTheCommandsAgain)
{
    Start(Sim::DefaultMachinePath());
    // The cache was off: clearing switches it on, with the default on.
    VWDCOMMON::ClearReadCache(root_);
    EXPECT_TRUE(Cache::IsCommandCacheEnabled());
    EXPECT_TRUE(Cache::IsDeviceCacheDefaultEnabled());
    // The first pass with the cache on leaves the replies that the counted pass below is answered
    // from.
    Reenumerate();

    sim_->machine().Log().Clear();
    Reenumerate();
    EXPECT_EQ(Sent(kIdentifyController), 0u) << "answered from the cache";

    VWDCOMMON::ClearReadCache(root_);
    // Emptied after the clearing call, so that only commands of the following pass are counted.
    sim_->machine().Log().Clear();
    Reenumerate();
    // One identify command for each of the default machine's two controllers is the least a full
    // pass needs.
    EXPECT_GE(Sent(kIdentifyController), 2u);
}

TEST_F(ReadCacheControl, ClearingAControllerEmptiesItsEntryOnly)
{
    Start(Sim::DefaultMachinePath());
    VWDCOMMON::EnableCommandCache(root_);
    Reenumerate();
    Reenumerate();
    Core::DevicePtr controller = FirstController();
    ASSERT_TRUE(controller);
    // The cache files replies under this address. The cast is to a reference, so a controller
    // without the transport throws instead of giving null.
    const std::string key = dynamic_cast<Schema::BmicTransport&>(*controller).GetBmicAddress();
    ASSERT_TRUE(Cache::HasCachedReplies(key));

    VWDCOMMON::ClearReadCache(controller);
    EXPECT_FALSE(Cache::HasCachedReplies(key));
    // Clearing drops the replies but leaves caching enabled for the device, so a later pass can
    // fill the entry again.
    EXPECT_TRUE(Cache::IsDeviceCacheEnabled(key));
    sim_->machine().Log().Clear();
    Reenumerate();
    EXPECT_GE(Sent(kIdentifyController), 1u);

    // A device without the operation (a host bus adapter) is left alone.
    Reenumerate();
    // The entry must be full again here, or the last check could not tell whether the adapter's
    // call left it alone.
    ASSERT_TRUE(Cache::HasCachedReplies(key));
    Core::DevicePtr adapter;
    for (auto it = root_->ChildrenBegin(); it != root_->ChildrenEnd(); ++it)
        if ((*it)->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA"))
            adapter = *it;
    ASSERT_TRUE(adapter);
    VWDCOMMON::ClearReadCache(adapter);
    EXPECT_TRUE(Cache::HasCachedReplies(key));
}

} // namespace
} // namespace StartupTest
