// The boot-controller status read: its filter, the slot and identifier it
// looks up, and a firmware store that names one simulated controller.
#include "devicemodel/core/DeviceFactory.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/RegistrationTables.h"
#include "devicemodel/operations/RegistrationRow.h"
#include "devicemodel/operations/discovery/ControllerDiscoveryMask.h"
#include "devicemodel/operations/discovery/ControllerIdentityTables.h"
#include "devicemodel/operations/discovery/DiscoverArrayController.h"
#include "devicemodel/operations/read/ReadArrayControllerBootableStatus.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/sysmod/BootOrderTable.h"
#include "devicemodel/sysmod/CommandCacheControl.h"
#include "devicemodel/sysmod/StorageAdapterIterator.h"
#include "platform/sim/SimulatedMachine.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Operations::Test {
namespace {

using Core::SysMod::IPLTable;

// Firmware variables in memory; "QJHORD" holds the boot-controller order.
class BootOrderStore : public Core::SysMod::FirmwareVariableStore {
public:
    // The answer of IsSupported. It starts out true, and a test clears it to reach the reason for
    // platforms without firmware variables.
    bool supported = true;
    // Entries of eight bytes back to back, in the order of the AddController calls. While it is
    // empty, Read still succeeds and reports zero bytes.
    std::vector<std::uint8_t> controllerOrder;

    // Appends one entry with the identifier's most significant byte first, whatever the byte order
    // of the host. Identifier 1234 (0x04D2) in slot 1 becomes 00 00 04 D2 01 00 00 01.
    void AddController(std::uint32_t subsystemId, std::uint8_t slot)
    {
        const std::uint8_t entry[8] = {static_cast<std::uint8_t>(subsystemId >> 24),
                                       static_cast<std::uint8_t>(subsystemId >> 16),
                                       static_cast<std::uint8_t>(subsystemId >> 8),
                                       static_cast<std::uint8_t>(subsystemId), slot, 0, 0, 1};
        // Appending keeps call order, and the lookup test depends on it: the controller added
        // first is the boot controller.
        controllerOrder.insert(controllerOrder.end(), entry, entry + 8);
    }

    bool IsSupported() override { return supported; }
    // On entry size is the room in buffer, on return the number of bytes copied. With two entries
    // stored (16 bytes) and a size of 8, only the first entry is copied. For another variable name
    // the result is false and both buffer and size stay untouched.
    bool Read(const std::string& name, void* buffer, std::int32_t& size) override
    {
        if (name != "QJHORD")
            return false;
        size = std::min<std::int32_t>(size, static_cast<std::int32_t>(controllerOrder.size()));
        // An empty vector may return a null data pointer, so the copy is skipped at size 0. The
        // read still counts as successful.
        if (size > 0)
            std::memcpy(buffer, controllerOrder.data(), static_cast<std::size_t>(size));
        return true;
    }
};

// Puts an in-memory store behind the boot-order table for the length of one test. Tests fill
// store_ first and run the filter or the read afterwards.
class BootControllerStatus : public testing::Test {
protected:
    void SetUp() override
    {
        // The table is static, so it is cleared before the new store goes in and again after the
        // test. No test then sees an order left by another.
        IPLTable::ResetForTests();
        Core::SysMod::SetFirmwareVariableStoreForTests(&store_);
    }
    void TearDown() override
    {
        // store_ dies with the fixture, so the global pointer to it has to be withdrawn here.
        Core::SysMod::SetFirmwareVariableStoreForTests(nullptr);
        IPLTable::ResetForTests();
    }

    // Builds a free-standing controller, attached to no tree, and sets the given attributes on it.
    // Each call makes a new device, so cases can't influence one another.
    static Core::DevicePtr Controller(std::map<std::string, std::string> attributes)
    {
        Core::DevicePtr controller(new Schema::ArrayController("", 32, 128, "k"));
        for (const auto& [name, value] : attributes)
            controller->SetAttribute(Core::NamedAttribute(name, value));
        return controller;
    }

    // The operation delivers its result as an attribute on the controller, which is why the value
    // is read from the device after the run. A failed run is recorded without ending the test.
    static std::string BootStatusOf(const Core::DevicePtr& controller)
    {
        Common::shared_ptr<Core::DeviceOperation> read(new ReadArrayControllerBootableStatus);
        EXPECT_TRUE(controller->PerformOperation(read).IsSuccess());
        return controller->GetValueFor("ATTR_NAME_IS_BOOT_CONTROLLER");
    }

    // Folds both outcomes into one string so that a test can compare them directly. The answer is
    // held by value because the temporary operation is gone after this statement.
    static std::string FilterReason(const Core::DevicePtr& device)
    {
        Core::FilterReturn answer = ReadArrayControllerBootableStatus().pFilterImpl()->Apply(device);
        return answer.IsAvailable() ? "available" : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
    }

    BootOrderStore store_;
};

const char* const kNotApplicable = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE";

TEST_F(BootControllerStatus, FilterOffersItOnlyWhereTheBootOrderApplies)
{
    const std::map<std::string, std::string> placed = {{"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_SUBSYSTEM_ID", "5"}};
    // Both helpers change a copy of the accepted attributes, so every rejected case differs from
    // the accepted one in a single attribute.
    auto with = [&](const char* name, const char* value) {
        auto attributes = placed;
        attributes[name] = value;
        return Controller(attributes);
    };
    auto without = [&](const char* name) {
        auto attributes = placed;
        attributes.erase(name);
        return Controller(attributes);
    };
    EXPECT_EQ(FilterReason(Controller(placed)), "available");
    EXPECT_EQ(FilterReason(without("ATTR_NAME_SLOT")), kNotApplicable);
    EXPECT_EQ(FilterReason(without("ATTR_NAME_SUBSYSTEM_ID")), kNotApplicable);
    EXPECT_EQ(FilterReason(with("ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN")), kNotApplicable);
    EXPECT_EQ(FilterReason(with("ATTR_NAME_CABINET", "")), kNotApplicable);  // any value
    EXPECT_EQ(FilterReason(with("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA")), kNotApplicable);
    // This comes last because the flag stays off for the rest of the test. The attributes are
    // those accepted above, so only the store can cause the refusal.
    store_.supported = false;
    EXPECT_EQ(FilterReason(Controller(placed)), "ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_SUPPORTED");
}

TEST_F(BootControllerStatus, LooksUpTheSlotAndIdentifierOfTheFirstEntry)
{
    store_.AddController(1234, 1);
    store_.AddController(77, 12);
    const std::string corvell = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORVELL";
    // An empty family means that the attribute is left out, and expected is the end of the status
    // value. The entries are 1234 in slot 1, then 77 in slot 12, so a row gives TRUE only if it
    // leads to slot 1 and identifier 1234.
    const struct {
        const char* name;
        std::string slot, id, family, expected;
    } cases[] = {
        {"the first entry", "1", "1234", "", "TRUE"},
        {"identifier text with blanks, sign and letters", "1", "  +1234abc", "", "TRUE"},
        {"CORVELL slot 12 is looked up as 1", "12", "1234", corvell, "TRUE"},
        {"CORVELL slot of one character unchanged", "1", "1234", corvell, "TRUE"},
        {"other family, slot 12 stays 12", "12", "1234", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OTHER", "FALSE"},
        {"second entry is not the boot controller", "12", "77", "", "FALSE"},
        {"empty identifier reads as 0", "1", "", "", "FALSE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> attributes = {{"ATTR_NAME_SLOT", c.slot}, {"ATTR_NAME_SUBSYSTEM_ID", c.id}};
        if (!c.family.empty())
            attributes["ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY"] = c.family;
        EXPECT_EQ(BootStatusOf(Controller(attributes)), "ATTR_VALUE_IS_BOOT_CONTROLLER_" + c.expected);
    }
}

// Slot 0 and identifier 0 are what a zero-filled entry would hold. The expected FALSE shows that
// an empty order is not mistaken for such an entry.
TEST_F(BootControllerStatus, EmptyBootOrderNamesNoBootController)
{
    EXPECT_EQ(BootStatusOf(Controller({{"ATTR_NAME_SLOT", "0"}, {"ATTR_NAME_SUBSYSTEM_ID", "0"}})),
              "ATTR_VALUE_IS_BOOT_CONTROLLER_FALSE");
}

// The default machine's controllers as discovery finds them; the store names
// the second one.
TEST_F(BootControllerStatus, OnlyTheControllerTheStoreNamesIsTheBootController)
{
    Interface::SysMod::ResetCommandCacheForTests();
    Core::ResetRegistrationTablesForTests();
    Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_MOD_ROOT", Schema::ModRoot::GetOperationList());
    // Discovery is registered for the root's type before the root is enumerated; the enumeration
    // below relies on it to find the controllers.
    Core::RegisterOperationCreator("ATTR_VALUE_TYPE_MOD_ROOT", NewCreator<DiscoverArrayController>(), true);
    {
        SimTest::MachineScope sim(SimTest::DescriptionFile{Sim::DefaultMachinePath()});
        ASSERT_TRUE(sim.Opened());
        Core::DevicePtr root = Core::DeviceFactory().GetRootDevice();
        Core::Device::ReenumeratePredicate everything;
        root->Reenumerate(everything);
        std::vector<Core::DevicePtr> controllers;
        for (auto it = root->ChildrenBegin(); it != root->ChildrenEnd(); ++it)
            controllers.push_back(*it);
        // Must be fatal, since the next line indexes the second element.
        ASSERT_EQ(controllers.size(), 2u);
        const Core::DevicePtr& named = controllers[1];
        // Identifier and slot come from the discovered attributes, so the test doesn't depend on
        // the machine's actual numbers. Both must be decimal text, and the slot has to fit in one
        // byte.
        store_.AddController(static_cast<std::uint32_t>(std::stoul(named->GetValueFor("ATTR_NAME_SUBSYSTEM_ID"))),
                             static_cast<std::uint8_t>(std::stoi(named->GetValueFor("ATTR_NAME_SLOT"))));
        // The filter accepts this controller although the store names the other one; only the read
        // tells the two apart.
        EXPECT_EQ(FilterReason(controllers[0]), "available");
        EXPECT_EQ(BootStatusOf(controllers[0]), "ATTR_VALUE_IS_BOOT_CONTROLLER_FALSE");
        EXPECT_EQ(BootStatusOf(named), "ATTR_VALUE_IS_BOOT_CONTROLLER_TRUE");
    }
    // Runs after the block has released its device pointers and closed the simulated machine.
    // These tables, counters and caches outlive a test, so they are cleared for the next one.
    Core::DeviceFactory::ResetRootForTests();
    Schema::ModRoot::ResetInstanceCounterForTests();
    Core::ResetRegistrationTablesForTests();
    Interface::SysMod::ResetCommandCacheForTests();
    Operations::ControllerBoardIdTable::ResetForTests();
    Operations::ResetControllerDiscoveryMaskForTests();
    Interface::SysMod::ResetControllerAdmissionForTests();
}

} // namespace
} // namespace Operations::Test
