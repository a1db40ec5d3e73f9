/*
 * Builds the device tree of a simulated machine from its root and checks the controllers and
 * adapters found there: their order, their identity over repeated passes, and how faults, masks
 * and admission hooks change them. The fixture registers two discoveries on the root; a test then
 * opens a machine, fetches the root, reenumerates it and reads the children through small helpers.
 * The root, the registration tables, the command cache and the admission hooks outlive a single
 * test, so they are reset before and after it. The machine has to be open before the first
 * reenumeration.
 */
#include "common/OutputStreamToBuffer.h"
#include "devicemodel/core/DeviceFactory.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/RegistrationTables.h"
#include "devicemodel/core/VisitorDebugXML.h"
#include "devicemodel/operations/RegistrationRow.h"
#include "devicemodel/operations/discovery/AdapterLists.h"
#include "devicemodel/operations/discovery/DiscoverArrayController.h"
#include "devicemodel/operations/discovery/DiscoverHostBusAdapter.h"
#include "devicemodel/operations/discovery/WriteAllowedControllerDiscovery.h"
#include "devicemodel/operations/discovery/tests/AdapterRecords.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/sysmod/CommandCacheControl.h"
#include "devicemodel/sysmod/StorageAdapterIterator.h"
#include "platform/sim/SimulatedMachine.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <memory>
#include <set>
#include <vector>

namespace DiscoveryTest {

namespace {

// Copies the child pointers in tree order. The copy does not change when the tree is reenumerated,
// which lets a test hold the children of one pass against those of the next.
std::vector<Core::DevicePtr> ChildrenOf(const Core::DevicePtr& device)
{
    std::vector<Core::DevicePtr> children;
    for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
        children.push_back(*it);
    return children;
}

// Keeps order and duplicates, unlike UniqueIdsOf. An adapter in slot 4 gives "ATTR_VALUE_TYPE_HBA
// 4".
std::vector<std::string> IdentifiersOf(const std::vector<Core::DevicePtr>& devices)
{
    std::vector<std::string> identifiers;
    for (const Core::DevicePtr& device : devices)
        identifiers.push_back(device->GetValueFor("ATTR_NAME_TYPE") + " " + device->GetValueFor("ATTR_NAME_SLOT"));
    return identifiers;
}

// A set drops the order, which the mask test needs: controllers that come back after being hidden
// may stand at another place among the children.
std::set<std::string> UniqueIdsOf(const std::vector<Core::DevicePtr>& devices)
{
    std::set<std::string> identifiers;
    for (const Core::DevicePtr& device : devices)
        identifiers.insert(device->GetUniqueId());
    return identifiers;
}

std::size_t CountOfType(const std::vector<Core::DevicePtr>& devices, const char* type)
{
    std::size_t count = 0;
    for (const Core::DevicePtr& device : devices)
        count += device->HasAttributeWithValue("ATTR_NAME_TYPE", type) ? 1 : 0;
    return count;
}

// The root of the process with the root's discoveries registered, on a
// simulated machine; the tree is built by reenumerating the root.
class TreeBuild : public DiscoveryStateTest {
protected:
    void SetUp() override
    {
        DiscoveryStateTest::SetUp();
        // State left by an earlier test is dropped before anything is registered; afterwards this
        // would throw away the registrations made below.
        Reset();
        // The root type gets its operation list first, and the two creators are then registered
        // for that same type.
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_MOD_ROOT", Schema::ModRoot::GetOperationList());
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_MOD_ROOT",
                                       Operations::NewCreator<Operations::DiscoverArrayController>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_MOD_ROOT",
                                       Operations::NewCreator<Operations::DiscoverHostBusAdapter>(), true);
    }

    void TearDown() override
    {
        // The reverse of the set-up: the root and its tables go while the simulated machine is
        // still open, then the machine, then the base fixture.
        Reset();
        sim_.reset();
        DiscoveryStateTest::TearDown();
    }

    // Puts back the state that outlives a test. It leaves the simulated machine alone, so a test
    // may call it halfway through and go on with the same machine.
    static void Reset()
    {
        Core::DeviceFactory::ResetRootForTests();
        Schema::ModRoot::ResetInstanceCounterForTests();
        Core::ResetRegistrationTablesForTests();
        Interface::SysMod::ResetCommandCacheForTests();
        Interface::SysMod::ResetControllerAdmissionForTests();
    }

    void UseMachine(const std::string& path)
    {
        sim_ = std::make_unique<SimTest::MachineScope>(SimTest::DescriptionFile{path});
        ASSERT_TRUE(sim_->Opened());
    }

    // Fetches the root and runs one full pass over it. The results of the pass are dropped, so a
    // test interested in failures has to call Reenumerate on the root itself.
    Core::DevicePtr BuildTree()
    {
        Core::DevicePtr root = Core::DeviceFactory().GetRootDevice();
        Reenumerate(root);
        return root;
    }

    static void Reenumerate(const Core::DevicePtr& root)
    {
        // A predicate as constructed, with no condition added to it.
        Core::Device::ReenumeratePredicate everything;
        root->Reenumerate(everything);
    }

    // Sets the mask through the same operation a client would perform on the root. The tree does
    // not change until the next reenumeration, so callers follow this with Reenumerate.
    static void SetMask(const Core::DevicePtr& root, const char* maskType, std::vector<const char*> names)
    {
        Common::shared_ptr<Core::DeviceOperation> mask(new Operations::WriteAllowedControllerDiscovery);
        mask->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_MASK_TYPE", maskType);
        // Each name becomes an argument of its own under the same attribute name. An empty list
        // leaves an operation that carries the mask type alone.
        for (const char* name : names)
            mask->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_CONTROLLER_NAME", name);
        ASSERT_TRUE(root->PerformOperation(mask).IsSuccess());
    }

    static std::string Dump(Core::Device& device)
    {
        // The buffer is shared with the visitor, so its text can still be read here once the visit
        // is done.
        Common::shared_ptr<Common::OutputStreamToBuffer> buffer(new Common::OutputStreamToBuffer);
        // The braces matter: with parentheses this line would declare a function and not an
        // object.
        Core::VisitorDebugXML dump{Common::shared_ptr<Common::OutputStream>(buffer)};
        dump.visit(device);
        return buffer->GetText();
    }

    // Owns the open machine; TearDown closes it explicitly, after the root has been reset.
    std::unique_ptr<SimTest::MachineScope> sim_;
};

TEST_F(TreeBuild, DefaultMachineGivesItsControllersAndAdaptersInOrder)
{
    UseMachine(Sim::DefaultMachinePath());
    Core::DevicePtr root = BuildTree();
    std::vector<Core::DevicePtr> children = ChildrenOf(root);
    // Guards the two direct accesses below and makes sure that the loop over the adapters, which
    // starts at index 2, runs at least once.
    ASSERT_GE(children.size(), 3u);
    EXPECT_EQ(children[0]->GetValueFor("ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    EXPECT_EQ(children[0]->GetValueFor("ATTR_NAME_CONTROLLER_NAME"), "ATTR_VALUE_CONTROLLER_NAME_LANSTEAD");
    EXPECT_EQ(children[0]->GetValueFor("ATTR_NAME_SLOT"), "1");
    EXPECT_EQ(children[0]->GetValueFor("ATTR_NAME_FIRMWARE_VERSION"), "2.62");
    EXPECT_EQ(children[1]->GetValueFor("ATTR_NAME_CONTROLLER_NAME"), "ATTR_VALUE_CONTROLLER_NAME_LORDRIFT");
    // The two limits are methods of the controller class and not of the general device, hence the
    // cast.
    auto* second = dynamic_cast<Schema::ArrayController*>(children[1].get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetMaxLogicalDevices(), 64);
    EXPECT_EQ(second->GetMaxPhysicalDevices(), 256);
    for (std::size_t i = 2; i < children.size(); ++i)
        EXPECT_EQ(children[i]->GetValueFor("ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_HBA") << i;
}

TEST_F(TreeBuild, TestMachineMatchesTheGoldenDump)
{
    // The path is relative, so the test depends on the directory it is run from.
    UseMachine("data/machine.json");
    Core::DevicePtr root = BuildTree();
    EXPECT_EQ(IdentifiersOf(ChildrenOf(root)),
              (std::vector<std::string>{"ATTR_VALUE_TYPE_ARRAY_CONTROLLER 1", "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER 3",
                                        "ATTR_VALUE_TYPE_ARRAY_CONTROLLER 5", "ATTR_VALUE_TYPE_HBA 4",
                                        "ATTR_VALUE_TYPE_HBA ATTR_VALUE_SLOT_UNKNOWN"}));
    // Compares the complete text of the tree. A change to what a device shows or to the dump
    // format has to be carried into the golden file; the short list above tells an ordering error
    // from such a change.
    EXPECT_EQ(Dump(*root), SimTest::ReadFile("data/machine_tree.xml"));
}

TEST_F(TreeBuild, ReenumerationKeepsTheSameObjects)
{
    UseMachine("data/machine.json");
    Core::DevicePtr root = BuildTree();
    std::vector<Core::DevicePtr> first = ChildrenOf(root);
    std::string firstDump = Dump(*root);
    Reenumerate(root);
    std::vector<Core::DevicePtr> second = ChildrenOf(root);
    ASSERT_EQ(second.size(), first.size());
    // Checks the objects by address; the dump below checks that their content did not change
    // either, such as an attribute lost in the second pass.
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(second[i].get(), first[i].get()) << first[i]->GetUniqueId();
    EXPECT_EQ(Dump(*root), firstDump);
}

TEST_F(TreeBuild, ControllerThatDoesNotAnswerIdentifyIsShownFailedUntilItDoes)
{
    UseMachine("data/machine.json");
    // Armed before the root is first reenumerated, so the controller fails in the very pass that
    // discovers it.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x11, "left"), Sim::Fault::DriverError(31, -1));
    Core::DevicePtr root = Core::DeviceFactory().GetRootDevice();
    Core::Device::ReenumeratePredicate everything;
    // Called directly because BuildTree drops the results, and the failure is reported there.
    Core::Device::ReenumerateResults results = root->Reenumerate(everything);
    bool failureReported = false;
    // One failed result is enough; the other operations of the pass may succeed.
    for (const Core::OperationReturn& result : results)
        failureReported = failureReported || !result.IsSuccess();
    EXPECT_TRUE(failureReported);
    Core::DevicePtr first = ChildrenOf(root)[0];
    EXPECT_EQ(first->GetValueFor("ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER");
    EXPECT_EQ(first->GetValueFor("ATTR_NAME_CONTROLLER_NAME"), "ATTR_VALUE_CONTROLLER_NAME_MARROK");
    // The firmware version is absent altogether, not shown as an empty text, while the controller
    // name is there without an answer to identify.
    EXPECT_FALSE(first->HasAttribute("ATTR_NAME_FIRMWARE_VERSION"));
    // The controller that answers is not held up by the one that does not.
    EXPECT_EQ(ChildrenOf(root)[2]->GetValueFor("ATTR_NAME_FIRMWARE_VERSION"), "4.11");

    sim_->machine().Faults().Clear();
    Reenumerate(root);
    std::vector<Core::DevicePtr> children = ChildrenOf(root);
    EXPECT_EQ(CountOfType(children, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"), 2u);
    // One failed controller is left after the fault is cleared: this machine has one in slot 3
    // even when no fault is armed.
    EXPECT_EQ(CountOfType(children, "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER"), 1u);
    // The controller that recovered stood first while it failed and is now the last child. It came
    // back as a new device at the end and was not changed in place.
    EXPECT_EQ(children.back()->GetValueFor("ATTR_NAME_CONTROLLER_NAME"), "ATTR_VALUE_CONTROLLER_NAME_MARROK");
    EXPECT_EQ(children.back()->GetValueFor("ATTR_NAME_FIRMWARE_VERSION"), "2.62");
}

TEST_F(TreeBuild, MaskHidesAndRestoresControllers)
{
    UseMachine("data/machine.json");
    Core::DevicePtr root = BuildTree();
    std::vector<Core::DevicePtr> all = ChildrenOf(root);
    const std::set<std::string> allIds = UniqueIdsOf(all);

    SetMask(root, Operations::kMaskTypeEnabled, {"ATTR_VALUE_CONTROLLER_NAME_LORDRIFT"});
    Reenumerate(root);
    std::vector<Core::DevicePtr> masked = ChildrenOf(root);
    // One controller is left, the same object. The OS layer lists the boards
    // it may no longer manage as plain adapters.
    EXPECT_EQ(CountOfType(masked, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"), 1u);
    EXPECT_EQ(CountOfType(masked, "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER"), 0u);
    // Index 2 is the controller in slot 5, the third child before the mask. It moves to the front
    // because the two ahead of it are gone.
    EXPECT_EQ(masked[0].get(), all[2].get());
    EXPECT_EQ(masked[0]->GetValueFor("ATTR_NAME_CONTROLLER_NAME"), "ATTR_VALUE_CONTROLLER_NAME_LORDRIFT");
    for (const Core::DevicePtr& device : masked)
        EXPECT_FALSE(device->HasAttributeWithValue("ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_MARROK"));

    // A mask of the disabled type without names hides nothing, which brings the controllers back.
    SetMask(root, Operations::kMaskTypeDisabled, {});
    Reenumerate(root);
    std::vector<Core::DevicePtr> restored = ChildrenOf(root);
    // Identifiers are compared as a set because the order differs: the controller that stayed is
    // still first, as the next check shows.
    EXPECT_EQ(UniqueIdsOf(restored), allIds);
    EXPECT_EQ(restored[0].get(), all[2].get());
}

TEST_F(TreeBuild, AdmissionHooksAreInstalledOnceAndRulesInForceStay)
{
    UseMachine("data/machine.json");
    // Hooks set before the first discovery are not overwritten by it.
    Interface::SysMod::ControllerAdmission refuseAll;
    // Refuses whatever it is asked, so an empty controller list proves that this hook was the one
    // consulted.
    refuseAll.isDiscoveryAllowed = [](const std::string&) { return false; };
    Interface::SysMod::SetControllerAdmission(refuseAll);
    EXPECT_TRUE(Operations::GetAdapterLists().arrayControllers.IsEmpty());

    // Installed once: later calls change nothing.
    Reset();
    Operations::InstallControllerAdmission();
    // False means that hooks were already in place and the refusing ones were not taken.
    EXPECT_FALSE(Interface::SysMod::SetControllerAdmissionOnce(refuseAll));
    Operations::InstallControllerAdmission();
    // The list would be empty here if the refusing hooks had replaced the installed ones.
    EXPECT_FALSE(Operations::GetAdapterLists().arrayControllers.IsEmpty());
}

} // namespace

} // namespace DiscoveryTest
