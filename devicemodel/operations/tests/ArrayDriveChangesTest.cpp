// Moving, replacing, healing and taking drives out of arrays, and the
// manage-data-drives operation, on simulated controllers: what each offers,
// what it sends and what the controller reports afterwards.
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/WriteCreateArray.h"
#include "devicemodel/operations/discovery/DriveAssociations.h"
#include "devicemodel/operations/tests/CreationMachine.h"
#include "devicemodel/operations/tests/TreeDumpProcess.h"
#include "devicemodel/operations/transform/CandidateDrives.h"
#include "devicemodel/operations/transform/DataDriveFilters.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/transform/VirtualArray.h"
#include "devicemodel/operations/transform/WriteDeleteArrayDrive.h"
#include "devicemodel/operations/transform/WriteHealArray.h"
#include "devicemodel/operations/transform/WriteManageDataDrives.h"
#include "devicemodel/operations/transform/WriteMoveArray.h"
#include "devicemodel/operations/transform/WriteReplaceArray.h"
#include "platform/sim/FaultInjector.h"
#include "platform/sim/JsonFields.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace Operations::Test {
namespace {

using Commands_ = std::vector<std::string>;
// One description serves all the tests. Slot "1" is the adapter the log calls "move", "2" is
// "replace", "3" is "heal" and "4" is "remove". SimLogicalDrive counts controllers from zero, so
// slot "3" is index 2 there.
constexpr const char* kMachine = "data/array_drive_machine.json";

// The crypto officer's password of the heal controller's description.
constexpr const char* kHealOfficerPassword = "Heal-Officer1!";

// Fixture whose helpers pair the two sides of a test: Run builds and performs an operation on the
// device model, while ConfigurationCommands, Changes and PlaintextMarks read back from the
// simulator's log what reached the controller. Run clears that log just before it performs the
// operation, so a check made after it sees that operation's commands alone.
class ArrayDriveChanges : public CreationMachine {
protected:
    void SetUp() override
    {
        CreationMachine::SetUp();
        // Healing and taking drives out read the arrays' drive links.
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_ARRAY", Schema::Array::GetOperationList());
        // Heal and delete-drive find an array's members through this association, so it has to be
        // registered before a test discovers its controller.
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY", NewCreator<AssociationArrayPhysicalDrive>(), true);
    }

    void TearDown() override
    {
        // A login outlives the device objects of a test, so it is dropped here; otherwise the next
        // test could start already logged in.
        Encryption::ResetSessionsForTests();
        // The size is checked before the registry is reset, because the reset would hide a model
        // that a test or an operation left behind. The reset then keeps such a leftover from
        // failing the tests that follow.
        EXPECT_EQ(VirtualArrayRegistrySize(), 0u);
        ResetVirtualArrayRegistryForTests();
        CreationMachine::TearDown();
    }

    // The configuration and status commands, with the logical drive they name.
    Commands_ ConfigurationCommands(const std::string& adapter)
    {
        // Entries keep the order of the log, which the tests compare exactly. Commands to other
        // adapters and other opcodes are skipped, so unrelated queries do not disturb the expected
        // lists.
        Commands_ commands;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Entries()) {
            if (record.adapter != adapter || record.kind != Sim::RequestKind::Bmic ||
                (record.opcode != 0x12 && record.opcode != 0x50 && record.opcode != 0x51 && record.opcode != 0x54))
                continue;
            // The opcode is written in two hex digits and the volume in decimal: opcode 0x54 on
            // volume 1 gives "54:1".
            char text[16];
            std::snprintf(text, sizeof text, "%02x:%u", record.opcode, unsigned(record.target16));
            commands.push_back(text);
        }
        return commands;
    }

    // Logs the crypto officer in to the controller's encryption.
    static void LogIn(const Core::DevicePtr& controller)
    {
        // A failed ASSERT in this helper marks the test as failed but returns from the helper
        // only; the calling test goes on.
        std::string password = kHealOfficerPassword;
        ASSERT_TRUE(Encryption(controller).VerifyPassword(Encryption::kCryptoOfficer, password));
    }

    // The rekeys that made a volume plaintext.
    std::size_t PlaintextMarks(const std::string& adapter)
    {
        // The log holds the traffic of every adapter, so a record counts only if it is a write to
        // this adapter with the target that marks plaintext. A heal that recreates one plaintext
        // volume must give exactly 1.
        std::size_t marks = 0;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Bmic(0x1E))
            marks += record.adapter == adapter && record.write && record.target32 == 16 ? 1 : 0;
        return marks;
    }

    // The status reads (opcode 0x12) are dropped, so that a test can state the configuration
    // traffic without depending on how often an operation looks at a volume's status. "50:0 12:0
    // 54:0" becomes "50:0 54:0".
    Commands_ Changes(const std::string& adapter)
    {
        Commands_ commands = ConfigurationCommands(adapter);
        std::erase_if(commands, [](const std::string& c) { return c.rfind("12:", 0) == 0; });
        return commands;
    }

    // Runs the operation on the controller's first array with its drives.
    Core::OperationReturn Run(const Core::DevicePtr& controller, Core::DeviceOperationPtr operation,
                              const std::vector<unsigned>& drives, Core::DevicePtr array = Core::DevicePtr())
    {
        // Each number adds its own identifier argument and nothing is merged, so a list such as 0,
        // 1, 4, 4 really sends drive 4 twice. The number must name a drive of this controller,
        // since the result of the lookup is used unchecked.
        for (unsigned number : drives)
            operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID",
                                   Drive(controller, number)->GetValueFor("ATTR_NAME_UNIQUE_ID"));
        sim_->machine().Log().Clear();
        // Without an explicit array the controller's first one is used. A test that has made a
        // second array passes the one it means.
        return (array ? array : ArrayOf(controller))->PerformOperation(operation);
    }

    // An available answer becomes "-", so one string comparison covers both the offered and the
    // refused cases.
    static std::string Reason(const Core::FilterReturn& answer)
    {
        return answer.IsAvailable() ? std::string("-") : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
    }

    // The device numbers of a drive class's instances, "*" marking defaults.
    static std::string Instances(const Core::DevicePtr& controller, const Common::shared_ptr<Core::Capability>& drives)
    {
        // The order of the capability tree is kept, because it is part of what the tests check:
        // "7* 8* 6" means that 7 and 8 are proposed, in that order, and 6 is merely allowed.
        std::string text;
        if (!drives)
            return "none";
        for (auto it = drives->SubCapabilitiesBegin(); it != drives->SubCapabilitiesEnd(); ++it) {
            Core::DeviceFinder finder(controller);
            // Instances carry only the drive's unique identifier, so the device number is looked
            // up in the controller's subtree. An identifier that matches no device shows as "?"
            // instead of ending the test.
            finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", (*it)->GetValueFor("ATTR_NAME_UNIQUE_ID")));
            Core::DevicePtr drive = finder.FindFirst(Core::DeviceFinder::Subtree);
            text += (text.empty() ? "" : " ") + (drive ? drive->GetValueFor("ATTR_NAME_DEVICE_NUMBER") : "?");
            if ((*it)->HasAttribute("ATTR_NAME_DEFAULT_VALUE"))
                text += "*";
        }
        return text;
    }

    // The first parameter `name` at or below `node`, depth first.
    static Common::shared_ptr<Core::Capability> Parameter(const Common::shared_ptr<Core::Capability>& node,
                                                          const char* name)
    {
        // Only descendants are tested, not the node itself: each child comes before its own
        // subtree, and the subtree before the next sibling. The node must not be null; the result
        // is null when nothing matches.
        for (auto it = node->SubCapabilitiesBegin(); it != node->SubCapabilitiesEnd(); ++it) {
            if ((*it)->HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", name))
                return *it;
            if (auto below = Parameter(*it, name))
                return below;
        }
        return Common::shared_ptr<Core::Capability>();
    }

    static std::string Counts(const Common::shared_ptr<Core::Capability>& drives)
    {
        // The minimum and maximum number of drives are joined as "4-4". A missing drive class
        // reads "none", so the comparison fails with a clear text instead of a null access.
        if (!drives)
            return "none";
        return drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM") + "-" +
               drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM");
    }
};

TEST_F(ArrayDriveChanges, MoveOffersTheDataDrivesAndLikeUnassignedOnes)
{
    Core::DevicePtr controller = Discover(kMachine, "1");
    ASSERT_TRUE(controller);
    Core::DevicePtr array = ArrayOf(controller);
    Common::shared_ptr<Core::Capability> tree = WriteMoveArray().GetCapability(array);
    Common::shared_ptr<Core::Capability> drives = Parameter(tree, "ATTR_NAME_UNIQUE_ID");
    // The array lies on four drives and a move keeps that number, so the minimum and the maximum
    // are both 4.
    EXPECT_EQ(Counts(drives), "4-4");
    // The small drive cannot hold the volumes.
    EXPECT_EQ(Instances(controller, drives), "0* 1* 2* 3* 4 5");
    EXPECT_EQ(Reason(WriteMoveArray().pFilterImpl()->Apply(array)), "-");
}

// The drive type a tree dump gives the drive whose serial number is `serial`.
std::string DumpedDriveType(const std::string& dump, const std::string& serial)
{
    // The dump is searched as plain text: from the serial number back to the start tag of its
    // drive element, then forward to the first drive type value. "absent" means the serial is not
    // in the dump at all.
    const std::size_t at = dump.find(serial);
    if (at == std::string::npos)
        return "absent";
    const std::size_t start = dump.rfind("<ATTR_VALUE_TYPE_PHYSICAL_DRIVE>", at);
    const std::size_t type = dump.find("ATTR_VALUE_DRIVE_TYPE_", start);
    // A type found behind the serial number is not accepted, because it could belong to a later
    // drive. If no start tag was found, the search for the type began at npos and found nothing
    // either, so the result is "none".
    return start == std::string::npos || type == std::string::npos || type > at
               ? "none"
               : dump.substr(type, dump.find('"', type) - type);
}

TEST_F(ArrayDriveChanges, MoveExchangesTwoDrivesAndFreesThemAtTheEnd)
{
    const std::string state = ::testing::TempDir() + "move_state";
    // The folder has a fixed name, so what an earlier run saved there is removed before the
    // machine is opened on it.
    std::system(("rm -rf " + state).c_str());
    OpenMachine(kMachine, state);
    Core::DevicePtr controller = Controller("1");
    ASSERT_TRUE(controller);
    const std::string serial = Drive(controller, 4)->GetValueFor("ATTR_NAME_SERIAL_NUMBER");
    // Drives 0 and 1 stay, while 4 and 5 take the places of 2 and 3. The list names the whole new
    // set of drives, not just the added ones.
    const Core::OperationReturn result = Run(controller, Core::DeviceOperationPtr(new WriteMoveArray), {0, 1, 4, 5});
    EXPECT_EQ(Outcome(result), "ok");
    // Each volume's configuration is read (50) and written back (54) before the next volume is
    // touched, in the order of the volume numbers.
    EXPECT_EQ(Changes("move"), (Commands_{"50:0", "54:0", "50:1", "54:1"}));
    EXPECT_TRUE(SimLogicalDrive(0, 0).spares.empty());
    EXPECT_EQ(DumpedDriveType(TreeDumpOf(kMachine, state), serial), "ATTR_VALUE_DRIVE_TYPE_DATA");

    controller = Reread("1");
    for (unsigned number : {4u, 5u})
        EXPECT_EQ(Drive(controller, number)->GetValueFor("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_DATA");
    // Drives 2 and 3 are expected to be free only once the move has finished, so the clock is
    // moved far on and the controller read again. The ull suffix keeps the product,
    // 36,000,000,000, in 64-bit arithmetic.
    sim_->clock().Advance(3600ull * 10000000);
    controller = Reread("1");
    for (unsigned number : {2u, 3u})
        EXPECT_EQ(Drive(controller, number)->GetValueFor("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
}

TEST_F(ArrayDriveChanges, MoveRefusalsSendNothing)
{
    Core::DevicePtr controller = Discover(kMachine, "1");
    ASSERT_TRUE(controller);
    // The first row has the right count, so the size of drive 6 decides. The row with 4 twice has
    // four arguments but only three different drives and is refused for its count, as are three
    // drives and none.
    const struct {
        std::vector<unsigned> drives;
        const char* outcome;
    } cases[] = {
        {{0, 1, 2, 6}, "ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_SIZE_TOO_SMALL"},
        {{0, 1, 4}, "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS"},
        {{0, 1, 4, 4}, "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS"},
        {{}, "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Outcome(Run(controller, Core::DeviceOperationPtr(new WriteMoveArray), c.drives)), c.outcome);
        EXPECT_TRUE(Changes("move").empty());
    }
    // The controller's own identifier names no drive.
    Core::DeviceOperationPtr operation(new WriteMoveArray);
    // Together with the three drives that Run adds this makes four arguments, so the refusal comes
    // from the identifier and not from the count.
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID",
                           controller->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    EXPECT_EQ(Outcome(Run(controller, operation, {0, 1, 2})), "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID");
    EXPECT_TRUE(Changes("move").empty());
}

TEST_F(ArrayDriveChanges, ReplaceOffersOnlyAnInterfaceWithEnoughDrives)
{
    Core::DevicePtr controller = Discover(kMachine, "2");
    ASSERT_TRUE(controller);
    Common::shared_ptr<Core::Capability> tree = WriteReplaceArray().GetCapability(ArrayOf(controller));
    Common::shared_ptr<Core::Capability> interfaces = Parameter(tree, "ATTR_NAME_INTERFACE");
    ASSERT_TRUE(interfaces);
    // Only a new array is offered here. The existing-array choice is used by a later test, which
    // first creates a second array.
    EXPECT_EQ(ChoiceMarks(tree, "ATTR_NAME_REPLACE_TYPE"),
              (std::vector<std::string>{"ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY default"}));
    ASSERT_EQ(std::distance(interfaces->SubCapabilitiesBegin(), interfaces->SubCapabilitiesEnd()), 1);
    EXPECT_EQ((*interfaces->SubCapabilitiesBegin())->GetValueFor("ATTR_NAME_INTERFACE"),
              "ATTR_VALUE_INTERFACE_SAS_SSD");
    EXPECT_TRUE((*interfaces->SubCapabilitiesBegin())->HasAttribute("ATTR_NAME_DEFAULT_VALUE"));
    // The interface is marked as default but none of its drives is, so the caller has to choose
    // the drives.
    EXPECT_EQ(Instances(controller, Parameter(interfaces, "ATTR_NAME_UNIQUE_ID")), "5 6 7");
}

TEST_F(ArrayDriveChanges, ReplaceOntoNewSsdArrayKeepsTheVolumes)
{
    const std::string state = ::testing::TempDir() + "replace_state";
    std::system(("rm -rf " + state).c_str());
    root_ = Core::DevicePtr();
    OpenMachine(kMachine, state);
    Core::DevicePtr controller = Controller("2");
    ASSERT_TRUE(controller);
    // The source is fetched before the operation and held, because the same object is asked
    // afterwards whether it is pending delete.
    Core::DevicePtr source = ArrayOf(controller);
    Core::DeviceOperationPtr operation(new WriteReplaceArray);
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_REPLACE_TYPE",
                           "ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY");
    const Core::OperationReturn result = Run(controller, operation, {5, 6, 7});
    EXPECT_EQ(Outcome(result), "array 1");
    // Both volumes are rewritten under their old numbers 0 and 1 by the same read and write pairs
    // as in a move. No command creates a volume anew, which is why their data and RAID levels
    // carry over.
    EXPECT_EQ(Changes("replace"), (Commands_{"50:0", "54:0", "50:1", "54:1"}));
    EXPECT_TRUE(dynamic_cast<Schema::Array*>(source.get())->IsPendingDelete());

    // Another process on the same state finds the volumes on the SSDs.
    sim_.reset();
    OpenMachine(kMachine, state);
    controller = Controller("2");
    for (int number : {0, 1}) {
        Core::DevicePtr volume = LogicalDrive("2", number);
        ASSERT_TRUE(volume);
        EXPECT_EQ(volume->GetValueFor("ATTR_NAME_RAID"), number == 0 ? "ATTR_VALUE_RAID_5" : "ATTR_VALUE_RAID_0");
    }
    EXPECT_EQ(Drive(controller, 5)->GetValueFor("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_DATA");
}

TEST_F(ArrayDriveChanges, ReplaceOntoAnEmptyArrayAndAFailedCommitKeepsTheSource)
{
    // Each round discovers the machine again, so the failing round does not start from the arrays
    // the successful one left.
    for (bool failCommit : {false, true}) {
        Core::DevicePtr controller = Discover(kMachine, "2");
        ASSERT_TRUE(controller);
        Core::DevicePtr source = ArrayOf(controller);
        ASSERT_EQ(Outcome(RunWithDrives(controller, Core::DeviceOperationPtr(new WriteCreateArray), {5, 6, 7})),
                  "array 1");
        // The new array is taken as the last one found; the check below makes sure that it is not
        // the source.
        Core::DevicePtr target = *std::prev(FindArrays(controller).End());
        ASSERT_NE(target.get(), source.get());
        // As the caller does after every operation.
        Core::Device::ReenumeratePredicate everything;
        target->Reenumerate(everything);
        // The fault is armed after the target array has been created, so that it meets the write
        // of the replacement and nothing earlier.
        if (failCommit)
            sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x54), Sim::Fault::CommandStatus(4));
        Core::DeviceOperationPtr operation(new WriteReplaceArray);
        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_REPLACE_TYPE",
                               "ATTR_VALUE_REPLACE_TYPE_EXISTING_ARRAY");
        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID",
                               target->GetValueFor("ATTR_NAME_UNIQUE_ID"));
        // The drive list is empty because the target array is already named under the same
        // identifier attribute. The source is passed explicitly, as the controller now has two
        // arrays.
        const Core::OperationReturn result = Run(controller, operation, {}, source);
        EXPECT_EQ(result.IsSuccess(), !failCommit) << Outcome(result);
        EXPECT_EQ(dynamic_cast<Schema::Array*>(source.get())->IsPendingDelete(), !failCommit);
        // This holds in both rounds: right after a successful replacement, too, the source's drive
        // 0 still counts as a data drive in the model.
        EXPECT_EQ(Drive(controller, 0)->GetValueFor("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_DATA");
    }
}

TEST_F(ArrayDriveChanges, HealOffersTheSmallestDrivesThatFit)
{
    Core::DevicePtr controller = Discover(kMachine, "3");
    ASSERT_TRUE(controller);
    Common::shared_ptr<Core::Capability> drives =
        Parameter(WriteHealArray().GetCapability(ArrayOf(controller)), "ATTR_NAME_UNIQUE_ID");
    // Two drives are needed, no more and no fewer. The first two offered, 7 and 8, are the
    // proposal, and 6 remains as an alternative.
    EXPECT_EQ(Counts(drives), "2-2");
    EXPECT_EQ(Instances(controller, drives), "7* 8* 6");
}

TEST_F(ArrayDriveChanges, HealRecreatesTheFailedVolumeAndRebuildsTheDegradedOne)
{
    Core::DevicePtr controller = Discover(kMachine, "3");
    ASSERT_TRUE(controller);
    LogIn(controller);
    EXPECT_EQ(Reason(WriteHealArray().pFilterImpl()->Apply(ArrayOf(controller))), "-");
    const Core::OperationReturn result = Run(controller, Core::DeviceOperationPtr(new WriteHealArray), {7, 8});
    EXPECT_EQ(Outcome(result), "ok");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_OPERATION_EXTENDED_INFO"),
              "ATTR_VALUE_OPERATION_EXTENDED_INFO_SPARE_REMOVED");
    // Volume 0 is changed in place with 54 and then recovers, while volume 1 is written anew with
    // 51 and is usable at once. Each is read and its status queried just before its own write, so
    // the order matters.
    EXPECT_EQ(ConfigurationCommands("heal"), (Commands_{"50:0", "12:0", "54:0", "50:1", "12:1", "51:1"}));
    // Only the recreated volume 1 is marked as plaintext; the rebuilt volume 0 keeps what it had.
    EXPECT_EQ(PlaintextMarks("heal"), 1u);

    controller = Reread("3");
    EXPECT_EQ(LogicalDrive("3", 0)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_RECOVERING");
    EXPECT_EQ(LogicalDrive("3", 1)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    // The rebuild moves on with the controller's clock.
    sim_->clock().Advance(3600ull * 10000000);
    controller = Reread("3");
    EXPECT_EQ(LogicalDrive("3", 0)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
}

TEST_F(ArrayDriveChanges, AnotherProcessSeesTheHealAndTheRecreatedVolumeReadsZeros)
{
    const std::string state = SimTest::FreshStateDirectory();
    Core::DevicePtr controller = Discover(kMachine, "3", state);
    ASSERT_TRUE(controller);
    LogIn(controller);
    // The other process runs on the real clock: hold the rebuild there.
    sim_->machine().Change([](Sim::MachineDescription& machine) {
        machine.adapters.at(2).controller->transformation.blocksPerSecond = 0;
    });
    // The unit is named after the volume's identifier as it is before the heal. The host's disk is
    // looked up further down by the identifier the volume has after it.
    const std::string unit = "heal/ld/" + Sim::Json::ToHex(SimLogicalDrive(2, 1).uniqueId);
    // A pattern other than zero is written first, so that reading zeros after the heal proves the
    // old content is no longer visible.
    const std::vector<std::uint8_t> old(512, 0xA5);
    sim_->machine().WriteUnit(unit, 0, old);
    ASSERT_EQ(Outcome(Run(controller, Core::DeviceOperationPtr(new WriteHealArray), {7, 8})), "ok");

    // The volume created again is a new, empty disk to the host.
    bool seen = false;
    for (const Sim::OsDisk& disk : sim_->machine().Os().disks) {
        if (disk.identity.serialNumber != Sim::Json::ToHex(SimLogicalDrive(2, 1).uniqueId))
            continue;
        seen = true;
        EXPECT_EQ(sim_->machine().ReadDisk(disk.number, 0, 512), std::vector<std::uint8_t>(512, 0));
    }
    // Without this check the loop would pass silently if the host listed no disk for the recreated
    // volume.
    EXPECT_TRUE(seen);

    const std::string dump = ControllerInDump(TreeDumpOf(kMachine, state), "3");
    EXPECT_EQ(DumpedDeviceAttribute(dump, "<Attribute ATTR_NAME_DRIVE_NUMBER=\"0\"", "ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_RECOVERING");
    EXPECT_EQ(DumpedDeviceAttribute(dump, "<Attribute ATTR_NAME_DRIVE_NUMBER=\"1\"", "ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_OK");
}

TEST_F(ArrayDriveChanges, HealRefusalsSendNothing)
{
    Core::DevicePtr controller = Discover(kMachine, "3");
    ASSERT_TRUE(controller);
    LogIn(controller);
    const struct {
        std::vector<unsigned> drives;
        const char* outcome;
    } cases[] = {
        {{7}, "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS"},
        // Larger than the smallest spare of the array: not offered.
        {{7, 1}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Outcome(Run(controller, Core::DeviceOperationPtr(new WriteHealArray), c.drives)), c.outcome);
        EXPECT_TRUE(Changes("heal").empty());
    }
    // Without a login a failed plaintext volume cannot be written anew.
    Encryption(controller).EndSession();
    // These are the drives that heal the array when the officer is logged in, so the missing
    // session alone causes the refusal.
    EXPECT_EQ(Outcome(Run(controller, Core::DeviceOperationPtr(new WriteHealArray), {7, 8})),
              "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN");
    EXPECT_TRUE(Changes("heal").empty());
}

TEST_F(ArrayDriveChanges, HealFilterRowsOfEncryptionAndStatus)
{
    using Attribute = std::pair<const char*, const char*>;
    // The first row is the unchanged, logged-in case; the others depart from it. The row without
    // mixed volumes is also logged out, yet reports the plaintext reason, so that test comes
    // before the login test. A cache size of "0" blocks healing and "00" does not: the value is
    // compared as text.
    const struct {
        const char* on; // "controller" or "volume 0/1"
        std::vector<Attribute> attributes;
        bool credentials;
        bool active;
        const char* reason;
    } cases[] = {
        {"controller", {}, true, true, "-"},
        {"controller", {}, false, true, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN"},
        {"controller", {}, true, false, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT"},
        {"controller",
         {{"ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE"}},
         false,
         true,
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_PLAINTEXT_VOLUMES_NOT_ENABLED"},
        {"both",
         {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"},
          {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"}},
         true,
         true,
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED"},
        {"volume",
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY"}},
         true,
         true,
         "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_HAS_MISSING_KEYS"},
        {"volume",
         {{"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE"}},
         true,
         true,
         "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_HAS_MISSING_KEYS"},
        {"controller",
         {{"ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "0"}},
         true,
         true,
         "ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO"},
        {"controller", {{"ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "00"}}, true, true, "-"},
    };
    for (const auto& c : cases) {
        Core::DevicePtr controller = Discover(kMachine, "3");
        ASSERT_TRUE(controller);
        Core::DevicePtr volume = LogicalDrive("3", 0);
        const std::string on = c.on;
        for (const Attribute& a : c.attributes) {
            // In a "both" row the attribute's name decides: ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION
            // goes to the volume, ATTR_NAME_ENCRYPTION_ENABLED to the controller.
            const bool toVolume =
                on == "volume" || (on == "both" && std::string(a.first).find("LOGICAL") != std::string::npos);
            (toVolume ? volume : controller)->SetAttribute(Core::NamedAttribute(a.first, a.second));
        }
        // The session of the previous row is dropped, since discovering the machine again would
        // not by itself guarantee a logged-out start.
        Encryption::ResetSessionsForTests();
        if (c.credentials)
            LogIn(controller);
        // The clock counts milliseconds, so this lets exactly the whole session timeout pass. The
        // session then counts as expired, which is reported differently from never having logged
        // in.
        if (!c.active)
            sim_->clock().Advance(Encryption::kSessionTimeoutSeconds * 1000);
        const std::string name = c.attributes.empty() ? "login" : c.attributes.front().second;
        EXPECT_EQ(Reason(WriteHealArray().pFilterImpl()->Apply(ArrayOf(controller))), c.reason) << name;
    }
}

// The controller rebuilds a degraded volume only onto its healthy members
// plus drives in the failed ones' places.
TEST_F(ArrayDriveChanges, RebuildMustKeepEveryHealthyMember)
{
    Core::DevicePtr controller = Discover(kMachine, "3");
    ASSERT_TRUE(controller);
    Core::DevicePtr array = ArrayOf(controller);
    auto* schemaArray = dynamic_cast<Schema::Array*>(array.get());
    ASSERT_NE(schemaArray, nullptr);
    // The drive sets are given to the virtual array directly instead of through the heal
    // operation, so that the controller's own refusal is what gets tested.
    PhysicalDriveMap drives(*schemaArray);
    for (unsigned number : {0u, 1u, 6u, 7u, 8u}) // drive 2 left out
        drives.SetDrive(number);
    // The members are copied beforehand, to be compared with what the controller holds after the
    // refused write.
    const std::vector<std::uint16_t> before = SimLogicalDrive(2, 0).dataDrives;
    sim_->machine().Log().Clear();
    {
        ScopedVirtualArray model(array);
        model->SetDriveMaps(drives, PhysicalDriveMap(*schemaArray));
        EXPECT_FALSE(model->Commit(true).IsSuccess());
    }
    // The write for volume 0 is sent and refused, and the commit stops there: nothing is read or
    // written for volume 1.
    EXPECT_EQ(ConfigurationCommands("heal"), (Commands_{"50:0", "12:0", "54:0"}));
    EXPECT_EQ(SimLogicalDrive(2, 0).dataDrives, before);
}

TEST_F(ArrayDriveChanges, HealIsUnavailableWhenAVolumeStatusCannotBeRead)
{
    Core::DevicePtr controller = Discover(kMachine, "3");
    ASSERT_TRUE(controller);
    LogIn(controller);
    // The status may already have been read during discovery. With the cache emptied the filter
    // has to ask the controller again and so meets the armed fault.
    Interface::SysMod::ResetCommandCacheForTests();
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x12), Sim::Fault::CommandStatus(4));
    EXPECT_EQ(Reason(WriteHealArray().pFilterImpl()->Apply(ArrayOf(controller))),
              "ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN");
}

TEST_F(ArrayDriveChanges, DeleteDriveTakesOnlyTheFailedDriveOut)
{
    const std::string state = ::testing::TempDir() + "remove_state";
    std::system(("rm -rf " + state).c_str());
    OpenMachine(kMachine, state);
    Core::DevicePtr controller = Controller("4");
    ASSERT_TRUE(controller);
    // A drive that reports no blocks is the one proposed.
    Drive(controller, 1)->SetAttribute(Core::NamedAttribute("ATTR_NAME_TOTAL_BLOCKS", "0"));
    Common::shared_ptr<Core::Capability> drives =
        Parameter(WriteDeleteArrayDrive().GetCapability(ArrayOf(controller)), "ATTR_NAME_UNIQUE_ID");
    // Both drives are listed and up to two may be chosen, but only drive 1, which reports no
    // blocks, is marked as the proposal.
    EXPECT_EQ(Counts(drives), "1-2");
    EXPECT_EQ(Instances(controller, drives), "0 1*");

    // Being listed is not enough: drive 0 is refused alone, and together with the failed drive it
    // makes the whole request fail, with nothing sent.
    for (const std::vector<unsigned>& refused : {std::vector<unsigned>{0}, std::vector<unsigned>{0, 1}}) {
        EXPECT_EQ(Outcome(Run(controller, Core::DeviceOperationPtr(new WriteDeleteArrayDrive), refused)),
                  "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID");
        EXPECT_TRUE(Changes("remove").empty());
    }
    EXPECT_EQ(Outcome(Run(controller, Core::DeviceOperationPtr(new WriteDeleteArrayDrive), {1})), "ok");
    // The single volume is read once and written anew with 51, not changed with 54 as in a move.
    EXPECT_EQ(Changes("remove"), (Commands_{"50:0", "51:0"}));

    sim_.reset();
    OpenMachine(kMachine, state);
    // The machine is opened again from the saved state, so this shows that the smaller member list
    // was stored and not just held in memory.
    EXPECT_EQ(SimLogicalDrive(3, 0).dataDrives, (std::vector<std::uint16_t>{0}));
    EXPECT_EQ(LogicalDrive("4", 0)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
}

} // namespace
} // namespace Operations::Test
