// SSD caching end to end on a simulated controller: the cache array, cache
// volumes bound by argument and through a data volume, a binding that fails,
// write-policy changes and the end of a pairing; then the availability and
// parameter rules on the same tree with single attributes changed.
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/UndoRedoHistory.h"
#include "devicemodel/operations/create/CacheableDataVolumes.h"
#include "devicemodel/operations/create/FilterCacheStatus.h"
#include "devicemodel/operations/create/SsdCachingLimits.h"
#include "devicemodel/operations/create/WriteCreateCachingArray.h"
#include "devicemodel/operations/create/WriteCreateCachingLogicalDrive.h"
#include "devicemodel/operations/create/WriteDeleteSSDCaching.h"
#include "devicemodel/operations/create/WriteManageSSDCaching.h"
#include "devicemodel/operations/maintenance/WriteDeleteLogicalDrive.h"
#include "devicemodel/operations/tests/CreationMachine.h"
#include "devicemodel/operations/tests/CreationTestSupport.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/structures/StructureFieldAccess.h"

#include <gtest/gtest.h>

#include <map>

#include <string>
#include <vector>

namespace Operations::Test {

namespace {

// Describes two controllers. The one in slot "1", logged as "uncached", starts with the data
// volumes 0, 1 and 2. The one in slot "2", logged as "cached", starts with two pairs: volume 0
// with cache volume 3, and volume 1 with cache volume 4.
constexpr const char* kCachingMachine = "data/ssd_caching_machine.json";

// Changes one attribute of a device in the tree and nothing on the controller. The filter tests
// use it to bring about a state the machine does not describe.
void SetText(Core::Device& device, const std::string& name, const std::string& value)
{
    device.SetAttribute(Core::NamedAttribute(name, value));
}

using CapabilityNode = Common::shared_ptr<Core::Capability>;

// The class of that argument name directly below the node; null when none.
CapabilityNode ParameterOf(const CapabilityNode& node, const char* name)
{
    // A null node gives a null result, so lookups can be nested, such as a parameter below a
    // choice below a parameter, with one check at the end of the chain.
    if (!node)
        return CapabilityNode();
    for (auto it = node->SubCapabilitiesBegin(); it != node->SubCapabilitiesEnd(); ++it)
        if ((*it)->HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", name))
            return *it;
    return CapabilityNode();
}

// The values of a class, each followed by " default" where marked.
std::vector<std::string> ChoicesOf(const CapabilityNode& parameter, const char* name)
{
    std::vector<std::string> values;
    // A missing class reads as an empty list, so a test can expect "no such choice" without
    // looking for the class first.
    if (!parameter)
        return values;
    for (auto it = parameter->SubCapabilitiesBegin(); it != parameter->SubCapabilitiesEnd(); ++it)
        values.push_back((*it)->GetValueFor(name) +
                         ((*it)->HasAttributeWithValue("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE")
                              ? " default"
                              : ""));
    return values;
}

// Returns the choice itself and not its text, because further parameters hang below it: the sizes,
// for example, depend on the RAID level chosen above them. Null when the value is not offered.
CapabilityNode ChoiceOf(const CapabilityNode& parameter, const char* name, const std::string& value)
{
    if (!parameter)
        return CapabilityNode();
    for (auto it = parameter->SubCapabilitiesBegin(); it != parameter->SubCapabilitiesEnd(); ++it)
        if ((*it)->HasAttributeWithValue(name, value))
            return *it;
    return CapabilityNode();
}

// The value of a class marked current; empty when none is.
std::string CurrentOf(const CapabilityNode& parameter, const char* name)
{
    // Current and default are separate marks: the current value is the one in force, the default
    // the one proposed. ChoicesOf() reports the latter.
    if (!parameter)
        return std::string();
    for (auto it = parameter->SubCapabilitiesBegin(); it != parameter->SubCapabilitiesEnd(); ++it)
        if ((*it)->HasAttributeWithValue("ATTR_NAME_CURRENT_VALUE", "ATTR_VALUE_CURRENT_VALUE_TRUE"))
            return (*it)->GetValueFor(name);
    return std::string();
}

// Heads, sectors and cylinders in one text, so that a single comparison shows whether a pairing
// disturbed any of them.
std::string GeometryOf(const Core::DevicePtr& volume)
{
    return volume->GetValueFor("ATTR_NAME_HEADS") + "/" + volume->GetValueFor("ATTR_NAME_SECTORS") + "/" +
           volume->GetValueFor("ATTR_NAME_CYLINDERS");
}

// Turns a filter's answer into one word, so that a failed comparison prints the actual reason
// instead of a bare false.
std::string AnswerOf(const Core::FilterReturn& answer)
{
    return answer.IsAvailable() ? "available" : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
}

} // namespace

// Most tests go through Open(), make a cache array with NewCacheArray(), then act through Run()
// and read the log or the simulator. A state directory handed to Open() again continues the same
// machine with a newly read tree. Device pointers from before belong to the old tree, so the tests
// look controllers, arrays and volumes up again after each reopening.
class SsdCaching : public CreationMachine {
protected:
    // The undo history, the caching parameters, the algorithm choice and the debug switch outlive
    // a single tree. They are put back here so that no test sees what another one left.
    void TearDown() override
    {
        UndoRedoHistory::ResetForTests();
        ResetSsdCachingParameters();
        ResetCachingAlgorithmTypes();
        Schema::SetAcousticDebugCapabilityMaskEnabled(false);
        CreationMachine::TearDown();
    }

    // Returns the controller in the given slot of a newly discovered tree. With the same state
    // text a later call sees what earlier operations stored; tests that need one tree only leave
    // it empty.
    Core::DevicePtr Open(const std::string& slot, const std::string& state = "")
    {
        // Undo and redo find the deletion and the caching creation among the
        // volumes' operations; a creator joins only a registry already there.
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_LOGICAL_DRIVE", Schema::LogicalDrive::GetOperationList());
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteCreateCachingLogicalDrive>(),
                                       true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteDeleteLogicalDrive>(), true);
        return Discover(kCachingMachine, slot, state);
    }

    // A new cache array of the drives, read as the creation needs it.
    Core::DevicePtr NewCacheArray(const Core::DevicePtr& controller, const std::vector<unsigned>& drives)
    {
        // The drives are given by number and passed to the creation as its arguments.
        const Core::OperationReturn made =
            RunWithDrives(controller, Core::DeviceOperationPtr(new WriteCreateCachingArray), drives);
        // A non-fatal check, since the fatal form needs a function without a result. A failed
        // creation leads to a lookup that finds nothing, and the callers test the returned
        // pointer.
        EXPECT_TRUE(made.IsSuccess()) << Outcome(made);
        Core::DevicePtr array = Find(controller, "ATTR_VALUE_TYPE_ARRAY", "ATTR_NAME_ARRAY_NUMBER",
                                     made.GetValueFor("ATTR_NAME_ARRAY_NUMBER"));
        if (array)
            array->Refresh();
        return array;
    }

    // Takes ownership of the operation, so callers can pass a bare new. It does not clear the log:
    // a test that compares commands does so just before calling.
    static Core::OperationReturn Run(const Core::DevicePtr& device, Core::DeviceOperation* operation,
                                     const Arguments& arguments)
    {
        Core::DeviceOperationPtr owned(operation);
        AddArguments(*owned, arguments);
        return device->PerformOperation(owned);
    }

    // The SSD cache LUN commands as "C0 <sub-function> <volume>", the
    // configuration commands as in Commands().
    std::vector<std::string> CacheCommands(const std::string& adapter)
    {
        std::vector<std::string> lines;
        for (const Sim::CommandRecord& r : sim_->machine().Log().Entries()) {
            // Keeps the BMIC requests of the named controller. The reads with 50 are left out on
            // purpose, so that the lists show only what changes a volume or a pairing.
            if (r.adapter != adapter || r.kind != Sim::RequestKind::Bmic)
                continue;
            // The 32-bit target packs the sub-function above the volume number: 131075 is 2 *
            // 65536 + 3 and is listed as "C0 2 3". The low byte of the 16-bit target must be 1 for
            // a command to count here.
            if (r.opcode == 0xC0 && (r.target16 & 0xFF) == 1)
                lines.push_back("C0 " + std::to_string(r.target32 >> 16) + " " + std::to_string(r.target32 & 0xFFFF));
            else if (r.opcode == 0x51)
                lines.push_back("51 " + std::to_string(r.target16));
        }
        return lines;
    }

    // Looks a volume up by its drive number, not its position. The result is null when the tree
    // has none, which some tests expect.
    Core::DevicePtr Volume(const Core::DevicePtr& controller, int number)
    {
        return Find(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER", std::to_string(number));
    }
};

// Drives are offered by interface, with the drive list below each one. One drive is enough for a
// cache array, though three SAS drives are on offer here.
TEST_F(SsdCaching, CacheArrayOffersTheUnassignedSsdsAndSendsNothing)
{
    Core::DevicePtr controller = Open("1");
    ASSERT_TRUE(controller);
    EXPECT_EQ(AnswerOf(WriteCreateCachingArrayFilter().Apply(controller)), "available");

    const CapabilityNode interfaces = ParameterOf(WriteCreateCachingArray().GetCapability(controller), "ATTR_NAME_INTERFACE");
    EXPECT_EQ(ChoicesOf(interfaces, "ATTR_NAME_INTERFACE"),
              (std::vector<std::string>{"ATTR_VALUE_INTERFACE_SAS_SSD default", "ATTR_VALUE_INTERFACE_SATA_SSD"}));
    const CapabilityNode sas = ParameterOf(ChoiceOf(interfaces, "ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD"),
                                      "ATTR_NAME_UNIQUE_ID");
    ASSERT_TRUE(sas);
    EXPECT_EQ(ChoicesOf(sas, "ATTR_NAME_UNIQUE_ID").size(), 3u);
    EXPECT_EQ(sas->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM"), "1");

    sim_->machine().Log().Clear();
    Core::DevicePtr cacheArray = NewCacheArray(controller, {2, 3});
    ASSERT_TRUE(cacheArray);
    EXPECT_EQ(cacheArray->GetValueFor("ATTR_NAME_ARRAY_TYPE"), "ATTR_VALUE_ARRAY_TYPE_CACHE");
    // Neither a configuration write nor a cache command has gone out, so at this point the array
    // exists in the tree alone. The controller first hears of these drives when a cache volume is
    // written.
    EXPECT_TRUE(CacheCommands("uncached").empty());
    // One cache array per controller.
    EXPECT_EQ(AnswerOf(WriteCreateCachingArrayFilter().Apply(controller)),
              "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_ARRAY_EXISTS");
}

// Creates a cache volume in two ways on one machine: from the cache array, where an argument names
// the volume to cache, and from a data volume, which is itself the one to cache. Both must lead to
// the same two commands, a configuration write and then the pairing.
TEST_F(SsdCaching, CacheVolumesAreBoundByArgumentAndThroughADataVolume)
{
    const std::string state = SimTest::FreshStateDirectory();
    Core::DevicePtr controller = Open("1", state);
    ASSERT_TRUE(controller);
    Core::DevicePtr cacheArray = NewCacheArray(controller, {2, 3});
    ASSERT_TRUE(cacheArray);
    EXPECT_EQ(AnswerOf(WriteCreateCachingLogicalDriveFilter().Apply(cacheArray)), "available");

    // By argument, on the cache array.
    Core::DevicePtr least = Volume(controller, 1);
    ASSERT_TRUE(least);
    // Kept as text before the pairing, to be compared with the volume read back after it. The
    // first seven characters hold heads and sectors; the cylinders after them vary with the size.
    const std::string geometry = GeometryOf(least);
    EXPECT_EQ(geometry.substr(0, 7), "255/32/");
    sim_->machine().Log().Clear();
    Core::OperationReturn made =
        Run(cacheArray, new WriteCreateCachingLogicalDrive,
            {{"ATTR_NAME_PRIMARY_LUN_TO_CACHE", least->GetValueFor("ATTR_NAME_UNIQUE_ID")},
             {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"},
             {"ATTR_NAME_USEABLE_BLOCKS", "33554432"},
             {"ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"}});
    ASSERT_TRUE(made.IsSuccess()) << Outcome(made);
    // Volumes 0 to 2 exist, so 3 is the first free number.
    EXPECT_EQ(made.GetValueFor("ATTR_NAME_DRIVE_NUMBER"), "3");
    // The volume has to exist before it can be paired, hence the write (51 3) ahead of the
    // pairing, sub-function 1 on volume 3. The failure test below depends on this order.
    EXPECT_EQ(CacheCommands("uncached"), (std::vector<std::string>{"51 3", "C0 1 3"}));

    // The configuration written: hidden, a cache volume, the caching stripe.
    const Sim::LogicalDrive written = SimLogicalDrive(0, 3);
    const auto field = [&written](const char* name) {
        return Structures::ReadField("LOGICAL_DRIVE_CONFIG", name, written.storedConfig).value_or(~0ull);
    };
    EXPECT_EQ(field("bBIOSDisableFlag") & 0x02, 0x02u);
    EXPECT_EQ(written.storedConfig.at(87) & 0x04, 0x04);
    EXPECT_EQ(written.stripBlocks, 128);
    EXPECT_EQ(written.cachingRole, Sim::CachingRole::CacheVolume);
    // The cache volume records the number of the volume it serves. The later undo and redo checks
    // read the same field.
    EXPECT_EQ(written.cachingPartner, 1);
    // The controller cache became all write cache, serving the primary.
    const Sim::MachineDescription after = sim_->machine().Snapshot();
    EXPECT_EQ(after.adapters.at(0).controller->cache.readPercent, 0);
    EXPECT_TRUE(SimLogicalDrive(0, 1).cacheEnabled);

    // Through the data volume: the cache array is found below its controller.
    controller = Open("1", state);
    // The cached volume answers with all it had: the pairing changed its
    // caching bytes only.
    EXPECT_EQ(GeometryOf(Volume(controller, 1)), geometry);
    // Volume 2 is the target itself, so no argument names a primary. The write policy is left out
    // as well.
    Core::DevicePtr large = Volume(controller, 2);
    ASSERT_TRUE(large);
    EXPECT_EQ(AnswerOf(WriteCreateCachingLogicalDriveFilter().Apply(large)), "available");
    sim_->machine().Log().Clear();
    made = Run(large, new WriteCreateCachingLogicalDrive,
               {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"}, {"ATTR_NAME_USEABLE_BLOCKS", "33554432"}});
    ASSERT_TRUE(made.IsSuccess()) << Outcome(made);
    EXPECT_EQ(CacheCommands("uncached"), (std::vector<std::string>{"51 4", "C0 1 4"}));

    // Another process sees the cache array, both pairings and their policies.
    const std::string dump = ControllerInDump(TreeDumpOf(kCachingMachine, state), "1");
    ASSERT_FALSE(dump.empty());
    for (const char* text : {"ATTR_VALUE_ARRAY_TYPE_CACHE", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN",
                             "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH"})
        EXPECT_NE(dump.find(text), std::string::npos) << text;
    std::size_t primaries = 0;
    // Counts the matches by searching on from one place past the last hit; starting at the hit
    // itself would find it again without end. Two cached volumes must appear, 1 and 2.
    for (std::size_t at = dump.find("ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"); at != std::string::npos;
         at = dump.find("ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN", at + 1))
        ++primaries;
    EXPECT_EQ(primaries, 2u);
}

// The new volume is written first and paired second, so a pairing that fails leaves a volume
// nobody asked for in that form. The operation must take it away again and report the failure.
TEST_F(SsdCaching, AFailedBindingWithdrawsTheNewVolume)
{
    const std::string state = SimTest::FreshStateDirectory();
    Core::DevicePtr controller = Open("1", state);
    Core::DevicePtr cacheArray = NewCacheArray(controller, {2, 3});
    ASSERT_TRUE(cacheArray);
    Sim::FaultTarget pairing = Sim::FaultTarget::Bmic(0xC0, "uncached");
    // Sub-function 1 in the upper half and volume 3 in the lower, 65539 in all. The fault thus
    // hits the pairing of the new volume and leaves other cache commands alone.
    pairing.target32 = (1u << 16) | 3u;
    sim_->machine().Faults().Arm(pairing, Sim::Fault::CommandStatus(4));
    sim_->machine().Log().Clear();

    const Core::OperationReturn made =
        Run(cacheArray, new WriteCreateCachingLogicalDrive,
            {{"ATTR_NAME_PRIMARY_LUN_TO_CACHE", Volume(controller, 1)->GetValueFor("ATTR_NAME_UNIQUE_ID")},
             {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"},
             {"ATTR_NAME_USEABLE_BLOCKS", "33554432"}});
    EXPECT_FALSE(made.IsSuccess());
    const std::vector<std::string> sent = Commands("uncached");
    // Guards the step back by two from the end in the next check, which would leave the list if
    // fewer commands had been sent.
    ASSERT_GE(sent.size(), 2u);
    // The last two commands are the withdrawal: volume 3 is read and then written once more, after
    // which the controller no longer holds it.
    EXPECT_EQ(std::vector<std::string>(sent.end() - 2, sent.end()), (std::vector<std::string>{"50:3", "51w:3"}));
    EXPECT_EQ(SimLogicalDrive(0, 3).number, 0) << "no volume 3 on the controller";
    // A creation that was withdrawn must not leave an undo step, since there is no volume left for
    // it to remove.
    EXPECT_EQ(UndoRedoHistory::UndoCount(controller->GetValueFor("ATTR_NAME_UNIQUE_ID")), 0);

    Open("1", state);
    EXPECT_FALSE(Volume(Controller("1"), 3));
}

// The tree can be brought to hold a second cache array, but the controller accepts cache volumes
// on one array only. This shows that the rule also holds where the filter is not asked.
TEST_F(SsdCaching, TheControllerKeepsCacheVolumesOnItsCacheArray)
{
    const std::string state = SimTest::FreshStateDirectory();
    Core::DevicePtr controller = Open("1", state);
    Core::DevicePtr cacheArray = NewCacheArray(controller, {2, 3});
    ASSERT_TRUE(cacheArray);
    // Shared by both attempts, which differ only in the volume to cache and in the array they run
    // on. So the refusal of the second is not due to its level or size.
    const Arguments arguments{{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"}, {"ATTR_NAME_USEABLE_BLOCKS", "33554432"}};
    Arguments first = arguments;
    first["ATTR_NAME_PRIMARY_LUN_TO_CACHE"] = Volume(controller, 1)->GetValueFor("ATTR_NAME_UNIQUE_ID");
    ASSERT_TRUE(Run(cacheArray, new WriteCreateCachingLogicalDrive, first).IsSuccess());

    // A second cache array, past the filter that would refuse it: the
    // controller takes no cache volume there.
    controller = Open("1", state);
    // Drive 6 is an SSD that the first cache array left free. NewCacheArray() runs the creation
    // without applying the filter, which is how the second array comes about.
    Core::DevicePtr second = NewCacheArray(controller, {6});
    ASSERT_TRUE(second);
    Arguments other = arguments;
    other["ATTR_NAME_PRIMARY_LUN_TO_CACHE"] = Volume(controller, 2)->GetValueFor("ATTR_NAME_UNIQUE_ID");
    sim_->machine().Log().Clear();
    EXPECT_FALSE(Run(second, new WriteCreateCachingLogicalDrive, other).IsSuccess());
    const std::vector<Sim::CommandRecord> writes = sim_->machine().Log().Bmic(0x51);
    // One write is tried and refused with a nonzero status. No pairing may follow it, and number
    // 4, the next free one, stays empty.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NE(writes[0].commandStatus, 0) << "refused";
    EXPECT_TRUE(sim_->machine().Log().Bmic(0xC0).empty());
    EXPECT_EQ(SimLogicalDrive(0, 4).number, 0);
}

// The steps are undo, redo, undo again, and a redo that must fail because its primary has been
// deleted. The tree is opened anew between them, so each step has to find its devices in a tree it
// did not create.
TEST_F(SsdCaching, UndoRemovesTheCacheVolumeAndRedoCachesTheSamePrimary)
{
    const std::string state = SimTest::FreshStateDirectory();
    Core::DevicePtr controller = Open("1", state);
    Core::DevicePtr cacheArray = NewCacheArray(controller, {2, 3});
    ASSERT_TRUE(cacheArray);
    // Two cache volumes, so that the cache array outlives the undo.
    for (int primary : {1, 2}) {
        // The first round makes cache volume 3 for volume 1, the second makes 4 for volume 2. The
        // history therefore ends with volume 4, which is the one the undo takes back.
        const Core::OperationReturn made =
            Run(cacheArray, new WriteCreateCachingLogicalDrive,
                {{"ATTR_NAME_PRIMARY_LUN_TO_CACHE", Volume(controller, primary)->GetValueFor("ATTR_NAME_UNIQUE_ID")},
                 {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"},
                 {"ATTR_NAME_USEABLE_BLOCKS", "33554432"},
                 {"ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH"}});
        ASSERT_TRUE(made.IsSuccess()) << Outcome(made);
        controller = Open("1", state);
        // Looks the array up by its type, since the pointer from before the reopening belongs to
        // the old tree.
        cacheArray = Find(controller, "ATTR_VALUE_TYPE_ARRAY", "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE");
    }
    // The history is kept under the controller's unique id. The text stays valid across the
    // reopened trees, unlike the device it was read from.
    const std::string controllerId = controller->GetValueFor("ATTR_NAME_UNIQUE_ID");
    ASSERT_EQ(SimLogicalDrive(0, 4).cachingPartner, 2);

    ASSERT_TRUE(UndoRedoHistory::Undo(controllerId));
    EXPECT_EQ(SimLogicalDrive(0, 4).number, 0);
    // Undoing must release the data volume too, not just remove the cache volume: volume 2 has no
    // caching role any more.
    EXPECT_EQ(SimLogicalDrive(0, 2).cachingRole, Sim::CachingRole::None);

    controller = Open("1", state);
    ASSERT_TRUE(UndoRedoHistory::Redo(controllerId));
    const Sim::LogicalDrive again = SimLogicalDrive(0, 4);
    // The redo must bring back the pairing along with the volume: the same primary and the same
    // policy, stored as 2 for write-through.
    EXPECT_EQ(again.cachingRole, Sim::CachingRole::CacheVolume);
    EXPECT_EQ(again.cachingPartner, 2);
    EXPECT_EQ(again.cacheWritePolicy, 2);
    EXPECT_EQ(again.stripBlocks, 128) << "the caching stripe, not a plain volume's";

    // Once the primary is gone, there is nothing to cache again.
    controller = Open("1", state);
    ASSERT_TRUE(UndoRedoHistory::Undo(controllerId));
    controller = Open("1", state);
    Core::DevicePtr primary = Volume(controller, 2);
    Core::DeviceOperationPtr deletion(new WriteDeleteLogicalDrive);
    // Keeps this deletion out of the history. As a step of its own it would stand in the way of
    // the caching step, whose redo is what is tested next.
    deletion->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_SKIP_UNDO", "ATTR_VALUE_SKIP_UNDO_TRUE");
    ASSERT_TRUE(primary->PerformOperation(deletion).IsSuccess());
    controller = Open("1", state);
    // The step is still there to be repeated, but volume 2 is gone, so the redo has to report
    // failure.
    EXPECT_FALSE(UndoRedoHistory::Redo(controllerId));
}

// The change is requested on cache volume 4, whose primary is volume 1. It must reach both of them
// and leave the pair 0 and 3 untouched.
TEST_F(SsdCaching, PolicyChangeTargetsTheCacheVolumeAndNamesThePrimary)
{
    const std::string state = SimTest::FreshStateDirectory();
    Core::DevicePtr controller = Open("2", state);
    Core::DevicePtr cacheBack = Volume(controller, 4);
    ASSERT_TRUE(cacheBack);
    EXPECT_EQ(AnswerOf(WriteManageSSDCachingFilter().Apply(cacheBack)), "available");

    // Refused limits send nothing.
    sim_->machine().Log().Clear();
    // The highest limit allowed is 64: 65 is refused here, for reads and writes alike, and 64 is
    // accepted further down. The refusal names the limit at fault.
    for (const char* limit : {"ATTR_NAME_MAX_LU_READ_COMMANDS", "ATTR_NAME_MAX_LU_WRITE_COMMANDS"}) {
        const Core::OperationReturn refused = Run(cacheBack, new WriteManageSSDCaching, {{limit, "65"}});
        EXPECT_EQ(Outcome(refused), std::string("ATTR_VALUE_STATUS_ARGUMENT_INVALID ") + limit);
    }
    EXPECT_TRUE(CacheCommands("cached").empty());

    // Each volume's policy as the controller keeps it.
    auto policies = [this] {
        // Reads the policies of all volumes from a snapshot of adapter 1, the controller in slot
        // "2". Comparing the whole map also catches a change to a volume that was not meant.
        std::map<std::uint16_t, int> kept;
        const Sim::MachineDescription state = sim_->machine().Snapshot();
        for (const Sim::LogicalDrive& ld : state.adapters.at(1).controller->logicalDrives)
            kept[ld.number] = ld.cacheWritePolicy;
        return kept;
    };
    // Taken before the change; the two expected differences are entered below, and the other
    // volumes must match as they are.
    std::map<std::uint16_t, int> expected = policies();
    const Core::OperationReturn changed =
        Run(cacheBack, new WriteManageSSDCaching,
            {{"ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH"},
             {"ATTR_NAME_MAX_LU_READ_COMMANDS", "64"}});
    ASSERT_TRUE(changed.IsSuccess()) << Outcome(changed);
    // A single command covers the pair: sub-function 5, addressed to cache volume 4.
    EXPECT_EQ(CacheCommands("cached"), (std::vector<std::string>{"C0 5 4"}));
    // Both ends of the pair, "Back" (1) and its cache volume, turn to
    // write-through; the other pair keeps what it had.
    ASSERT_NE(expected[1], 2);
    // Makes sure that both ends start with another policy than 2. Otherwise the comparison would
    // hold even if the command had done nothing.
    ASSERT_NE(expected[4], 2);
    expected[1] = expected[4] = 2;
    EXPECT_EQ(policies(), expected);

    // The controller keeps it: both ends answer write-through after a restart.
    controller = Open("2", state);
    EXPECT_EQ(Volume(controller, 1)->GetValueFor("ATTR_NAME_CACHE_WRITE_POLICY"),
              "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH");
    EXPECT_EQ(SimLogicalDrive(1, 4).cacheWritePolicy, 2);

    // A cache volume whose primary is not in the tree: nothing is sent.
    Core::DevicePtr cacheThrough = Volume(controller, 3);
    // No volume has the number 9, so the lookup of the primary fails. The operation must stop
    // there instead of sending a command for half a pair.
    SetText(*cacheThrough, "ATTR_NAME_PRIMARY_LUN", "9");
    sim_->machine().Log().Clear();
    EXPECT_EQ(Run(cacheThrough, new WriteManageSSDCaching, {}).GetValueFor("ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_FAILED");
    EXPECT_TRUE(CacheCommands("cached").empty());
}

// The limits are set without a policy and then the policy without limits. A change must carry over
// what it was not given, because the controller receives policy and limits together and would
// otherwise lose the earlier values.
TEST_F(SsdCaching, APolicyChangeKeepsTheCommandLimitsAndTheTreeStartsAtThem)
{
    const std::string state = SimTest::FreshStateDirectory();
    Core::DevicePtr controller = Open("2", state);
    ASSERT_TRUE(Volume(controller, 4));
    // Sets both limits through the cache volume, with different values, 16 and 8, so that a mix-up
    // of reads and writes would show.
    const Core::OperationReturn limited =
        Run(Volume(controller, 4), new WriteManageSSDCaching,
            {{"ATTR_NAME_MAX_LU_READ_COMMANDS", "16"}, {"ATTR_NAME_MAX_LU_WRITE_COMMANDS", "8"}});
    ASSERT_TRUE(limited.IsSuccess()) << Outcome(limited);

    // Either end of the pair offers the limits in force.
    controller = Open("2", state);
    // Volume 1 is the primary and 4 its cache volume. Asked from either side, the tree must mark
    // the stored limits as current.
    for (int number : {1, 4}) {
        const CapabilityNode tree = WriteManageSSDCaching().GetCapability(Volume(controller, number));
        EXPECT_EQ(CurrentOf(ParameterOf(tree, "ATTR_NAME_MAX_LU_READ_COMMANDS"), "ATTR_NAME_MAX_LU_READ_COMMANDS"), "16")
            << number;
        EXPECT_EQ(CurrentOf(ParameterOf(tree, "ATTR_NAME_MAX_LU_WRITE_COMMANDS"), "ATTR_NAME_MAX_LU_WRITE_COMMANDS"), "8")
            << number;
    }

    // The policy alone changes; the limits stay, on both ends.
    const Core::OperationReturn changed =
        Run(Volume(controller, 1), new WriteManageSSDCaching,
            {{"ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH"}});
    ASSERT_TRUE(changed.IsSuccess()) << Outcome(changed);
    for (std::uint16_t number : {1, 4}) {
        const Sim::LogicalDrive kept = SimLogicalDrive(1, number);
        EXPECT_EQ(kept.cacheWritePolicy, 2) << number;
        // Looks into the stored configuration of both ends rather than the tree, so a limit
        // remembered only in this process would not pass.
        EXPECT_EQ(Structures::ReadField("LOGICAL_DRIVE_CONFIG", "bLUMaxReadCmds", kept.storedConfig), 16u) << number;
        EXPECT_EQ(Structures::ReadField("LOGICAL_DRIVE_CONFIG", "bLUMaxWriteCmds", kept.storedConfig), 8u) << number;
    }
}

// All states are set on one volume in one tree. Each setting therefore stays until the next line
// replaces it, and the order of the steps matters.
TEST_F(SsdCaching, PolicyChangeFilterAndParameters)
{
    Core::DevicePtr controller = Open("2");
    Core::DevicePtr primary = Volume(controller, 1);
    ASSERT_TRUE(primary);
    // A flushing cache still counts as working, so its policy may be changed. A limited one, or a
    // pair that failed at power-up, may not.
    const struct {
        const char* state;
        const char* reason;
    } states[] = {
        {"ATTR_VALUE_LU_CACHE_STATE_GOOD", "available"},
        {"ATTR_VALUE_LU_CACHE_STATE_FLUSHING", "available"},
        {"ATTR_VALUE_LU_CACHE_STATE_LIMITED", "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK"},
        {"ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP", "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK"},
    };
    for (const auto& s : states) {
        SetText(*primary, "ATTR_NAME_LU_CACHE_STATE", s.state);
        EXPECT_EQ(AnswerOf(WriteManageSSDCachingFilter().Apply(primary)), s.reason) << s.state;
    }
    SetText(*primary, "ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_GOOD");
    // The state is good again at this point, so the missing pairing is the one remaining ground
    // for a refusal. The association is put back right after the check.
    SetText(*primary, "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_NONE");
    EXPECT_EQ(AnswerOf(WriteManageSSDCachingFilter().Apply(primary)), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_CACHING_VOLUME");
    SetText(*primary, "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN");
    // The two marks fall on different choices: write-back is in force on this volume, while
    // write-through is what the tree proposes.
    EXPECT_EQ(ChoiceMarks(WriteManageSSDCaching().GetCapability(primary), "ATTR_NAME_CACHE_WRITE_POLICY"),
              (std::vector<std::string>{"ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK current",
                                        "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH default"}));

    // With caching version 1 the change is refused and write-back is no longer among the choices,
    // although the volume still uses it.
    SetText(*controller, "ATTR_NAME_SSD_CACHING_VERSION", "1");
    EXPECT_EQ(AnswerOf(WriteManageSSDCachingFilter().Apply(primary)), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
    EXPECT_EQ(ChoiceMarks(WriteManageSSDCaching().GetCapability(primary), "ATTR_NAME_CACHE_WRITE_POLICY"),
              (std::vector<std::string>{"ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH default"}));
}

// Covers who may end a pairing and what is then sent. The request belongs to the primary volume;
// the command it sends names the cache volume.
TEST_F(SsdCaching, RemovalEndsAWriteThroughPairingAtOnce)
{
    const std::string state = SimTest::FreshStateDirectory();
    Core::DevicePtr controller = Open("2", state);
    Core::DevicePtr through = Volume(controller, 0);
    Core::DevicePtr back = Volume(controller, 1);
    ASSERT_TRUE(through && back);

    EXPECT_EQ(AnswerOf(WriteDeleteSSDCachingFilter().Apply(through)), "available");
    EXPECT_EQ(AnswerOf(WriteDeleteSSDCachingFilter().Apply(Volume(controller, 3))),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_CACHED_PRIMARY_VOLUME");
    // The write-back pairing failed at power-up (so the machine describes
    // it): it may go; a good one may not.
    EXPECT_EQ(back->GetValueFor("ATTR_NAME_LU_CACHE_STATE"), "ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP");
    EXPECT_EQ(AnswerOf(WriteDeleteSSDCachingFilter().Apply(back)), "available");
    // A working write-back cache can hold data the primary does not have yet, so the filter closes
    // this way out. The write-through pairing of volume 0 has no such data and may go at once.
    SetText(*back, "ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_GOOD");
    EXPECT_EQ(AnswerOf(WriteDeleteSSDCachingFilter().Apply(back)), "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK");

    // Both destroy types send the same command: (2 << 16) | 3 = 131075.
    sim_->machine().Log().Clear();
    // Both runs use the same device without reading the tree again, so the second still finds
    // cache volume 3 and sends its command too. That makes the two types comparable.
    for (const char* type : {"ATTR_VALUE_CACHE_DESTROY_TYPE_SAFE", "ATTR_VALUE_CACHE_DESTROY_TYPE_FORCED"})
        Run(through, new WriteDeleteSSDCaching, {{"ATTR_NAME_CACHE_DESTROY_TYPE", type}});
    const std::vector<Sim::CommandRecord> sent = sim_->machine().Log().Bmic(0xC0);
    ASSERT_EQ(sent.size(), 2u);
    // Sub-function 2 on volume 3, the cache volume, not on volume 0, where the request was made.
    EXPECT_EQ(sent[0].target32, 131075u);
    EXPECT_EQ(sent[1].target32, 131075u);

    controller = Open("2", state);
    EXPECT_EQ(Volume(controller, 0)->GetValueFor("ATTR_NAME_CACHING_ASSOCIATION"),
              "ATTR_VALUE_CACHING_ASSOCIATION_NONE");
    // Ending the pairing does not delete anything: the former cache volume is still in the tree.
    EXPECT_TRUE(Volume(controller, 3)) << "the cache volume stays";

    // Without a cache volume named nothing is sent, not volume 0's pairing.
    Core::DevicePtr uncached = Volume(controller, 0);
    sim_->machine().Log().Clear();
    EXPECT_EQ(Outcome(Run(uncached, new WriteDeleteSSDCaching, {})),
              "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_CACHE_LUN");
    EXPECT_TRUE(sim_->machine().Log().Bmic(0xC0).empty());
}

// A volume qualifies from 33,554,432 blocks (0x2000000) on. Volume 0 is one block short and is
// left out of the choices; volume 1 just reaches the limit and is the default; volume 2 is far
// larger.
TEST_F(SsdCaching, CacheableVolumesAndTheirSizes)
{
    Core::DevicePtr controller = Open("1");
    Core::DevicePtr cacheArray = NewCacheArray(controller, {2, 3});
    ASSERT_TRUE(cacheArray);
    const CapabilityNode tree = WriteCreateCachingLogicalDrive().GetCapability(cacheArray);

    // 0x1FFFFFF blocks are too few to cache, 0x2000000 enough.
    const CapabilityNode primaries = ParameterOf(tree, "ATTR_NAME_PRIMARY_LUN_TO_CACHE");
    EXPECT_EQ(ChoicesOf(primaries, "ATTR_NAME_PRIMARY_LUN_TO_CACHE"),
              (std::vector<std::string>{Volume(controller, 1)->GetValueFor("ATTR_NAME_UNIQUE_ID") + " default",
                                        Volume(controller, 2)->GetValueFor("ATTR_NAME_UNIQUE_ID")}));
    // Asked directly, the small volume gives the reason why it is missing from the list above.
    EXPECT_EQ(AnswerOf(WriteCreateCachingLogicalDriveFilter().Apply(Volume(controller, 0))),
              "ATTR_VALUE_UNAVAILABLE_REASON_SIZE_TOO_SMALL");

    // A tenth of 200,000,000 blocks is raised to the smallest cache volume.
    const CapabilityNode large = ChoiceOf(primaries, "ATTR_NAME_PRIMARY_LUN_TO_CACHE",
                                           Volume(controller, 2)->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    // Levels hang below the chosen volume and sizes below the level, so each lookup here starts
    // from the choice found before it. Two drives allow RAID 0 and RAID 1.
    const CapabilityNode raid = ParameterOf(large, "ATTR_NAME_RAID");
    EXPECT_EQ(ChoicesOf(raid, "ATTR_NAME_RAID"),
              (std::vector<std::string>{"ATTR_VALUE_RAID_0", "ATTR_VALUE_RAID_1 default"}));
    const CapabilityNode size = ParameterOf(ChoiceOf(raid, "ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"), "ATTR_NAME_USEABLE_BLOCKS");
    ASSERT_TRUE(size);
    EXPECT_EQ(size->GetValueFor("ATTR_NAME_MINIMUM_VALUE"), "33554432");
    // A tenth of the volume would be 20,000,000 blocks, less than the minimum of 33,554,432. The
    // proposal is raised to that minimum, so both figures agree.
    EXPECT_EQ(ChoicesOf(size, "ATTR_NAME_USEABLE_BLOCKS"), (std::vector<std::string>{"33554432 default"}));

    // Through a data volume: no primary choice, the levels at the root.
    const CapabilityNode direct = WriteCreateCachingLogicalDrive().GetCapability(Volume(controller, 2));
    EXPECT_FALSE(ParameterOf(direct, "ATTR_NAME_PRIMARY_LUN_TO_CACHE"));
    EXPECT_TRUE(ParameterOf(direct, "ATTR_NAME_RAID"));
}

TEST_F(SsdCaching, LevelsAndPoliciesFollowTheControllerSwitches)
{
    Core::DevicePtr controller = Open("1");
    // Three drives, so that RAID 5 comes into question; with the two drives of the test before,
    // RAID 1 took that place.
    Core::DevicePtr cacheArray = NewCacheArray(controller, {2, 3, 6});
    ASSERT_TRUE(cacheArray);
    Core::DevicePtr large = Volume(controller, 2);
    // Both lambdas build the capability tree anew on every call. That is why the change to the
    // controller further down shows without fetching the volume again.
    const auto levels = [&] {
        return ChoicesOf(ParameterOf(WriteCreateCachingLogicalDrive().GetCapability(large), "ATTR_NAME_RAID"),
                        "ATTR_NAME_RAID");
    };
    const auto policies = [&](const char* level) {
        const CapabilityNode raid = ParameterOf(WriteCreateCachingLogicalDrive().GetCapability(large), "ATTR_NAME_RAID");
        return ChoicesOf(ParameterOf(ChoiceOf(raid, "ATTR_NAME_RAID", level), "ATTR_NAME_CACHE_WRITE_POLICY"),
                        "ATTR_NAME_CACHE_WRITE_POLICY");
    };
    // RAID 5 is preferred over RAID 0 as soon as it is possible.
    EXPECT_EQ(levels(), (std::vector<std::string>{"ATTR_VALUE_RAID_0", "ATTR_VALUE_RAID_5 default"}));
    // RAID 5 allowed, but not with write-back.
    EXPECT_EQ(policies("ATTR_VALUE_RAID_5"), (std::vector<std::string>{"ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH"}));
    // RAID 0 offers both policies and proposes write-back, so the restriction to write-through
    // belongs to the RAID 5 level and not to the controller as a whole.
    EXPECT_EQ(policies("ATTR_VALUE_RAID_0"), (std::vector<std::string>{"ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK default",
                                                                       "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH"}));

    // Version 1 takes away RAID 5 and the choice of a policy. The empty list means that the policy
    // class is missing altogether.
    SetText(*controller, "ATTR_NAME_SSD_CACHING_VERSION", "1");
    EXPECT_EQ(levels(), (std::vector<std::string>{"ATTR_VALUE_RAID_0 default"}));
    EXPECT_TRUE(policies("ATTR_VALUE_RAID_0").empty());
}

TEST_F(SsdCaching, CachingFilterReasons)
{
    Core::DevicePtr controller = Open("1");
    Core::DevicePtr large = Volume(controller, 2);
    ASSERT_TRUE(large);
    // No cache array yet: a data volume has nothing to be cached on.
    EXPECT_EQ(AnswerOf(WriteCreateCachingLogicalDriveFilter().Apply(large)),
              "ATTR_VALUE_UNAVAILABLE_REASON_NO_CACHING_ARRAY");
    sim_->machine().Log().Clear();
    // Run without asking the filter first. The operation must notice by itself that there is no
    // cache array, and send neither a write nor a pairing.
    EXPECT_EQ(Run(large, new WriteCreateCachingLogicalDrive, {{"ATTR_NAME_USEABLE_BLOCKS", "33554432"}})
                  .GetValueFor("ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_TRUE(CacheCommands("uncached").empty());

    Core::DevicePtr cacheArray = NewCacheArray(controller, {2, 3});
    // Without further conditions the search returns the first array, which holds data and so
    // cannot take cache volumes.
    EXPECT_EQ(AnswerOf(WriteCreateCachingLogicalDriveFilter().Apply(Find(controller, "ATTR_VALUE_TYPE_ARRAY"))),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_CACHING_ARRAY");

    // More than one cache array wins over every earlier reason.
    SetText(*controller, "ATTR_NAME_CACHE_ARRAY_COUNT", "2");
    // No battery pack is a ground for refusal of its own. Both are set together to show that the
    // count of cache arrays is the one reported.
    SetText(*controller, "ATTR_NAME_BATTERY_PACK_COUNT", "0");
    const Core::FilterReturn multiple = WriteCreateCachingLogicalDriveFilter().Apply(cacheArray);
    EXPECT_EQ(AnswerOf(multiple), "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_CONTROLLER_HAS_MULTIPLE_CACHE_ARRAYS");
    EXPECT_EQ(multiple.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"),
              "The array controller currently has more than one OrrinCache array");
    EXPECT_EQ(multiple.GetValueFor("ATTR_NAME_FIX_ADVICE"), "Delete one or more OrrinCaches on this controller");
}

// Uses a bare controller object without a machine, so the attributes set here are the only ones
// the filter can find.
TEST(SsdCachingFilters, CacheStatusLooksAtTheOwningController)
{
    // A null entry leaves the attribute unset. The first row shows that a missing status counts as
    // bad, and the second that support for powerless transformation makes the filter pass even
    // then.
    const struct {
        const char* powerless;
        const char* status;
        const char* disabled;
        const char* comment;  // null: available
    } cases[] = {
        {nullptr, nullptr, nullptr, "The cache status is bad - ATTR_NAME_CACHE_STATUS is not (OK | NOT_CONFIGURED)"},
        {"ATTR_VALUE_POWERLESS_TRANSFORMATION_SUPPORT_TRUE", nullptr, nullptr, nullptr},
        {nullptr, "ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED", nullptr,
         "The cache status is bad - ATTR_NAME_CACHE_STATUS is not (OK | NOT_CONFIGURED)"},
        {nullptr, "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED", "ATTR_VALUE_CACHE_DISABLED_FALSE", nullptr},
        {nullptr, "ATTR_VALUE_CACHE_STATUS_OK", "ATTR_VALUE_CACHE_DISABLED_TRUE",
         "The cache is disabled - ATTR_NAME_CACHE_DISABLED is TRUE"},
        // A failed status test leaves the disabled test out.
        {nullptr, "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED", "ATTR_VALUE_CACHE_DISABLED_TRUE",
         "The cache status is bad - ATTR_NAME_CACHE_STATUS is not (OK | NOT_CONFIGURED)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comment != nullptr ? c.comment : "available");
        Core::DevicePtr controller(new Schema::ArrayController("ctl", 32, 128, "K"));
        if (c.powerless != nullptr)
            SetText(*controller, "ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT", c.powerless);
        if (c.status != nullptr)
            SetText(*controller, "ATTR_NAME_CACHE_STATUS", c.status);
        if (c.disabled != nullptr)
            SetText(*controller, "ATTR_NAME_CACHE_DISABLED", c.disabled);
        // The filter is applied to the controller itself, which serves as its own owner here.
        const Core::FilterReturn answer = FilterCacheStatus().Apply(controller);
        EXPECT_EQ(answer.IsAvailable(), c.comment == nullptr);
        if (c.comment != nullptr) {
            EXPECT_EQ(AnswerOf(answer), "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK");
            EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), c.comment);
        }
    }
}

// Version "2" selects algorithm 2; "1", an unknown "3" and no version at all select 1. The debug
// switch puts 4 and 3 after the chosen one, so the selected algorithm stays first in the list.
TEST(SsdCachingAlgorithms, TheVersionAndTheDebugSwitchChooseTheAlgorithms)
{
    const struct {
        const char* version;
        bool debug;
        std::vector<std::uint8_t> algorithms;
    } cases[] = {
        {"2", false, {2}},
        {"1", false, {1}},
        {nullptr, false, {1}},
        {"3", false, {1}},
        {"2", true, {2, 4, 3}},
        {"1", true, {1, 4, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version != nullptr ? c.version : "none");
        Schema::ArrayController controller("ctl", 32, 128, "K");
        if (c.version != nullptr)
            SetText(controller, "ATTR_NAME_SSD_CACHING_VERSION", c.version);
        Schema::SetAcousticDebugCapabilityMaskEnabled(c.debug);
        SelectCachingAlgorithmTypes(controller);
        EXPECT_EQ(CachingAlgorithmTypes(), c.algorithms);
    }
    // This test has no fixture to clean up after it, so the switch is turned off by hand. The same
    // goes for the two resets at its end.
    Schema::SetAcousticDebugCapabilityMaskEnabled(false);

    // Fewer than 64 cache lines serve no data volume at all.
    for (const auto& [memory, blocks] : {std::pair{"1000", 0ull}, std::pair{"1024", 64ull << 20}}) {
        SCOPED_TRACE(memory);
        // A line takes 16 bytes here, so 1024 gives exactly 64 lines and 1000 gives 62. The first
        // meets the minimum and allows 64 * 2^20 = 67,108,864 blocks, with the 20 taken from the
        // volume bits; the second allows none.
        Core::DevicePtr controller(new Schema::ArrayController("ctl", 32, 128, "K"));
        SetText(*controller, "ATTR_NAME_SSD_CACHING_VERSION", "1");
        SetText(*controller, "ATTR_NAME_SSD_CACHING_ALGO0_TYPE", "1");
        SetText(*controller, "ATTR_NAME_SSD_CACHING_ALGO0_BYTES_PER_CACHE_LINE", "16");
        SetText(*controller, "ATTR_NAME_SSD_CACHING_ALGO0_MAXDATAVOL_BITS", "20");
        SetText(*controller, "ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE", memory);
        // The selection comes before the loading. Version "1" selects algorithm 1, which is the
        // type given to slot 0 above, so the values of that slot are the ones to be used.
        SelectCachingAlgorithmTypes(*controller);
        LoadSsdCachingParameters(controller);
        EXPECT_EQ(MaxCacheableDataBlocks(), blocks);
    }
    ResetSsdCachingParameters();
    ResetCachingAlgorithmTypes();
}

} // namespace Operations::Test
