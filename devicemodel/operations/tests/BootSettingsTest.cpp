// What the machine boots from: the boot volumes of simulated controllers,
// the settings kept in firmware variables (with and without a store), and
// the disaster-recovery mode of tape drives.
#include "devicemodel/operations/settings/FirmwareVariableSettings.h"
#include "devicemodel/operations/settings/OBDRMode.h"
#include "devicemodel/operations/settings/WriteSetBootVolume.h"
#include "devicemodel/operations/tests/BootMachine.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/sysmod/AdapterProbes.h"
#include "devicemodel/sysmod/tests/MemoryVariableStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Operations::Test {
namespace {

using Commands_ = std::vector<std::string>;
using Core::SysMod::IPLTable;
// Runs the operations that choose what a machine boots from and compares their answers with what
// reached the simulator or the variable store. A test finds a device in the tree, asks an
// operation's filter whether it is available, runs it, then reads the status, the command log or a
// snapshot of the controller. The log keeps growing, so it is cleared before a later step whose
// commands are compared. Settings kept in firmware variables need a store, which a test installs
// itself; it is shared by the whole process, so the fixture takes it out again after each test.
constexpr const char* kZero = "00000000000000000000000000000000";

class BootSettings : public BootMachine {
protected:
    void TearDown() override
    {
        // What these three calls reset lives outside the fixture, so a value left behind would
        // reach the next test in the process. The store is installed by address and store_ is a
        // member of the fixture: the pointer has to be withdrawn here, before that member is
        // destroyed.
        Core::SysMod::SetFirmwareVariableStoreForTests(nullptr);
        IPLTable::ResetForTests();
        Interface::SysMod::ResetLegacyBiosLookupForTests();
        BootMachine::TearDown();
    }

    // Gives the identifier as text, the form the operations take as an argument; the simulator
    // holds the same identifier as 16 bytes.
    std::string VolumeId(const std::string& slot, int number)
    {
        return LogicalDrive(slot, number)->GetValueFor("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER");
    }

    // Searches from the current root_ on every call, so it can be used again after the machine is
    // reopened, when older pointers still refer to the earlier tree.
    Core::DevicePtr Tape(const char* serial)
    {
        return Find(root_, "ATTR_VALUE_TYPE_TAPE_DRIVE", "ATTR_NAME_SERIAL_NUMBER", serial);
    }

    // A tree's identifier choices below one precedence: each value, with
    // " current" where marked, and the location each list hangs under.
    static std::vector<std::string> Choices(const Common::shared_ptr<Core::Capability>& tree, std::size_t precedence)
    {
        std::vector<std::string> out;
        // Takes the tree's first child and then that node's child at the given position. Nothing
        // checks the position, so precedence must be smaller than the number of children.
        auto instance = *std::next((*tree->SubCapabilitiesBegin())->SubCapabilitiesBegin(), precedence);
        const Common::shared_ptr<Core::Capability> choices = *instance->SubCapabilitiesBegin();
        // The marks are added in a fixed order, default before current, so an entry with both
        // reads "<identifier> default current". Expected strings have to follow that order.
        auto list = [&out](const Common::shared_ptr<Core::Capability>& ids, const std::string& where) {
            for (auto it = ids->SubCapabilitiesBegin(); it != ids->SubCapabilitiesEnd(); ++it) {
                std::string text = where + (*it)->GetValueFor("ATTR_NAME_UNIQUE_ID");
                if ((*it)->HasAttributeWithValue("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"))
                    text += " default";
                if ((*it)->HasAttributeWithValue("ATTR_NAME_CURRENT_VALUE", "ATTR_VALUE_CURRENT_VALUE_TRUE"))
                    text += " current";
                out.push_back(text);
            }
        };
        // The tree comes in two shapes. If this node already holds identifiers, they are listed
        // without a prefix; otherwise its children are locations, and the identifiers hang one
        // level further down under each of them.
        if (choices->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME") == "ATTR_NAME_UNIQUE_ID") {
            list(choices, "");
            return out;
        }
        // Any location other than the local one is labelled remote. The prefix "local " is six
        // characters long, which a test below relies on when it cuts the identifier out again.
        for (auto it = choices->SubCapabilitiesBegin(); it != choices->SubCapabilitiesEnd(); ++it)
            list(*(*it)->SubCapabilitiesBegin(),
                 (*it)->GetValueFor("ATTR_NAME_VOLUME_LOCATION") == "ATTR_VALUE_VOLUME_LOCATION_LOCAL" ? "local "
                                                                                                      : "remote ");
        return out;
    }

    // SetUp does not install this store: a test that wants firmware variables passes its address
    // on, and the others run without it.
    SysModTest::MemoryVariableStore store_;
};

TEST_F(BootSettings, TheSecondaryBootVolumeIsWrittenAndKept)
{
    const std::string archive = VolumeId("1", 3);
    // 32 hex digits are 16 bytes, the width of the parameter ranges compared below.
    ASSERT_EQ(archive.size(), 32u);
    const Core::OperationReturn result =
        Run<WriteSetBootVolume>(Controller("1"), {{"ATTR_NAME_UNIQUE_ID", archive},
                                                  {"ATTR_NAME_BOOT_VOLUME_PRECEDENCE",
                                                   "ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY"}});
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
    // One 64 and then one write of 63, nothing else: a repeated, missing or reordered command
    // fails here.
    EXPECT_EQ(Commands("wide"), (Commands_{"64", "63w"}));
    const std::vector<std::uint8_t> parameters = SimController(0).parameters;
    // The two identifiers lie next to each other, 16 bytes each: the primary at 156 to 171, the
    // secondary at 172 to 187. Only the secondary was asked for, so the primary range must still
    // be zero.
    EXPECT_EQ(std::vector<std::uint8_t>(parameters.begin() + 172, parameters.begin() + 188),
              SimLogicalDrive(0, 3).uniqueId);
    EXPECT_EQ(std::vector<std::uint8_t>(parameters.begin() + 156, parameters.begin() + 172),
              std::vector<std::uint8_t>(16, 0));
    // The dump is made from the same state directory, so finding the identifier there shows that
    // it was saved and not just held by the running simulator.
    EXPECT_NE(TreeDumpOf(kMachine, state_).find(archive), std::string::npos);

    // Both at once in one write; the zero identifier clears.
    sim_->machine().Log().Clear();
    // With one argument for each precedence, neither a separate identifier nor a precedence is
    // needed, and a single 64 and 63 pair carries both changes.
    ASSERT_TRUE(Run<WriteSetBootVolume>(Controller("1"), {{"ATTR_NAME_BOOT_VOLUME_PRIMARY", VolumeId("1", 0)},
                                                         {"ATTR_NAME_BOOT_VOLUME_SECONDARY", kZero}})
                    .IsSuccess());
    EXPECT_EQ(Commands("wide"), (Commands_{"64", "63w"}));
    EXPECT_EQ(SimController(0).parameters[172], 0);
    EXPECT_EQ(SimController(0).parameters[156], SimLogicalDrive(0, 0).uniqueId[0]);

    // A precedence that names neither is refused, not taken for primary.
    sim_->machine().Log().Clear();
    // The identifier is a valid one, so the refusal can only come from the precedence, and the
    // answer has to name that argument.
    const Core::OperationReturn refused = Run<WriteSetBootVolume>(
        Controller("1"), {{"ATTR_NAME_UNIQUE_ID", archive}, {"ATTR_NAME_BOOT_VOLUME_PRECEDENCE", "second"}});
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_BOOT_VOLUME_PRECEDENCE");
    EXPECT_TRUE(Commands("wide").empty());
}

TEST_F(BootSettings, IdentifiersThatAreNot32HexDigitsSendNothing)
{
    for (const char* name : {"ATTR_NAME_UNIQUE_ID", "ATTR_NAME_BOOT_VOLUME_PRIMARY", "ATTR_NAME_BOOT_VOLUME_SECONDARY"}) {
        // Each text breaks the form in its own way: too short; 31 digits and a "g", which is the
        // right length but not hex; 34 digits, which make whole bytes but two characters too many;
        // and no text at all. With three argument names that gives twelve refusals.
        for (const std::string& text : {std::string("1234"), std::string(31, '0') + "g", std::string(34, '0'), std::string()}) {
            const Core::OperationReturn result = Run<WriteSetBootVolume>(Controller("1"), {{name, text}});
            EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID") << name << text;
            EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), name);
        }
    }
    // The log was last cleared when the machine was opened, so this covers all twelve attempts
    // together.
    EXPECT_TRUE(Commands("wide").empty());

    // An identifier of the right form that names nothing: the controller refuses it.
    const Core::OperationReturn result =
        Run<WriteSetBootVolume>(Controller("1"), {{"ATTR_NAME_UNIQUE_ID", "0123456789ABCDEF0123456789ABCDEF"}});
    // The status differs from the one above: a well-formed identifier passes the argument check
    // and fails later, and the stored primary stays at zero.
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(SimController(0).parameters[156], 0);
}

TEST_F(BootSettings, BootVolumeTreesFollowWhatTheControllerHas)
{
    WriteSetBootVolume operation;
    // Remote volumes only: available, listed under the remote location.
    EXPECT_TRUE(operation.pFilterImpl()->Apply(Controller("3")).IsAvailable());
    EXPECT_EQ(Choices(operation.GetCapability(Controller("3")), 0),
              (Commands_{"remote 600F3A10EA010000000000B000000000", "remote 600F3A10EA010000000000B000000001"}));

    // Mixed mode: the exposed drives are local choices.
    EXPECT_TRUE(operation.pFilterImpl()->Apply(Controller("4")).IsAvailable());
    const Commands_ mixed = Choices(operation.GetCapability(Controller("4")), 1);
    ASSERT_EQ(mixed.size(), 2u);
    // A search that may match only at position 0 is a test for the beginning of the string.
    EXPECT_EQ(mixed[0].rfind("local ", 0), 0u);
    // Dropping the first six characters, "local ", leaves the identifier. This needs an unmarked
    // choice: a trailing " default" or " current" would stay in the argument, which would no
    // longer be 32 hex digits.
    ASSERT_TRUE(Run<WriteSetBootVolume>(Controller("4"), {{"ATTR_NAME_UNIQUE_ID", mixed[1].substr(6)}}).IsSuccess());

    // Nothing at all: the zero identifier alone, default and current; the
    // controller is not configured.
    EXPECT_EQ(Choices(operation.GetCapability(Controller("5")), 0), (Commands_{std::string(kZero) + " default current"}));
    EXPECT_EQ(operation.pFilterImpl()->Apply(Controller("5")).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED");

    // Logical drives, the current one marked; on the root it is no controller's.
    const Commands_ local = Choices(operation.GetCapability(Controller("1")), 0);
    EXPECT_EQ(local.size(), 4u);
    const Core::FilterReturn onRoot = operation.pFilterImpl()->Apply(root_);
    EXPECT_EQ(onRoot.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), "Not an array controller");
    // No arguments are given either, yet the answer is about the device and not about a missing
    // argument.
    EXPECT_EQ(Run<WriteSetBootVolume>(root_).GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE");
}

TEST_F(BootSettings, WithoutFirmwareVariablesNothingIsOffered)
{
    // Both switches and the split cache attribute are set so that the lack of firmware variables
    // is the one reason left for a refusal.
    Schema::SetOfflineCapabilityMaskEnabled(true);
    Schema::SetExperimentalCapabilityMaskEnabled(true);
    Controller("1")->SetAttribute(Core::NamedAttribute("ATTR_NAME_HAS_SPLITCACHE", "ATTR_VALUE_HAS_SPLITCACHE_TRUE"));
    const struct {
        Core::DeviceOperationPtr operation;
        Core::DevicePtr device;
    } cases[] = {
        {Core::DeviceOperationPtr(new WriteSetBootDevice), root_},
        {Core::DeviceOperationPtr(new WriteSetSplitReadCache), Controller("1")},
        {Core::DeviceOperationPtr(new WriteSetBootController), Controller("1")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.operation->pFilterImpl()->Apply(c.device).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
                  "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED")
            << c.operation->GetOperationName();
        // Performing is checked apart from the filter, since a caller can go ahead after an
        // unavailable answer; the operation has to fail by itself.
        EXPECT_EQ(c.device->PerformOperation(c.operation).GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    }
    WriteSetSplitReadCache split;
    // The size is a valid choice, so the failure reason must point at the feature and not at the
    // argument.
    EXPECT_EQ(Run<WriteSetSplitReadCache>(Controller("1"), {{"ATTR_NAME_QJHRAC", "ATTR_VALUE_QJHRAC_128MB"}})
                  .GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"),
              "ATTR_VALUE_OPERATION_FAILURE_REASON_FEATURE_UNSUPPORTED");
    // The choices are listed even while the filter refuses. With no variable to read, the disabled
    // entry counts as current, while the default mark stays on 64MB.
    EXPECT_EQ(ChoiceMarks(split.GetCapability(Controller("1")), "ATTR_NAME_QJHRAC"),
              (Commands_{"ATTR_VALUE_QJHRAC_DISABLED current", "ATTR_VALUE_QJHRAC_64MB default", "ATTR_VALUE_QJHRAC_128MB"}));

    // Outside the offline environment, and without a split cache.
    Schema::SetOfflineCapabilityMaskEnabled(false);
    // Firmware variables are still absent, but the reason is now the environment: being offline is
    // checked before the variable is looked for.
    EXPECT_EQ(split.pFilterImpl()->Apply(Controller("1")).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_OFFLINE");
    // Controller 2 was never given a split cache and the offline switch is still off, so this
    // answer shows that applicability is decided before the offline check.
    EXPECT_EQ(split.pFilterImpl()->Apply(Controller("2")).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
}

TEST_F(BootSettings, AnInMemoryStoreTakesEachSetting)
{
    // The store has to be in place before the filters run, because they ask it whether a variable
    // exists.
    Core::SysMod::SetFirmwareVariableStoreForTests(&store_);
    Schema::SetOfflineCapabilityMaskEnabled(true);
    Schema::SetExperimentalCapabilityMaskEnabled(true);

    // Boot order: the machine's CD-ROM, hard disk and network, disk moved first.
    store_.variables["QJHIPL"] = {0, 1, 2};
    WriteSetBootDevice device;
    EXPECT_TRUE(device.pFilterImpl()->Apply(root_).IsAvailable());
    // The choices follow the stored order, and its first entry is the current one.
    EXPECT_EQ(ChoiceMarks(device.GetCapability(root_), "ATTR_NAME_BOOT_DEVICE_ORDER"),
              (Commands_{"ATTR_VALUE_BOOT_DEVICE_ORDER_CDROM current", "ATTR_VALUE_BOOT_DEVICE_ORDER_HD",
                         "ATTR_VALUE_BOOT_DEVICE_ORDER_PXE"}));
    ASSERT_TRUE(Run<WriteSetBootDevice>(root_, {{"ATTR_NAME_BOOT_DEVICE_ORDER", "ATTR_VALUE_BOOT_DEVICE_ORDER_HD"}})
                    .IsSuccess());
    // Choosing the hard disk turns {0, 1, 2} into {1, 0, 2}: its entry goes to the front and the
    // others keep their order.
    EXPECT_EQ(store_.variables["QJHIPL"], (std::vector<std::uint8_t>{1, 0, 2}));
    EXPECT_EQ(Run<WriteSetBootDevice>(root_).GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_MISSING");
    // USB is not among this machine's choices. That counts as a failure of the operation, whereas
    // leaving the argument out is reported as missing.
    EXPECT_EQ(Run<WriteSetBootDevice>(root_, {{"ATTR_NAME_BOOT_DEVICE_ORDER", "ATTR_VALUE_BOOT_DEVICE_ORDER_USB"}})
                  .GetValueFor("ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_FAILURE");

    // Split read cache: one byte; a variable the firmware lacks is not offered.
    Controller("1")->SetAttribute(Core::NamedAttribute("ATTR_NAME_HAS_SPLITCACHE", "ATTR_VALUE_HAS_SPLITCACHE_TRUE"));
    WriteSetSplitReadCache split;
    // With a store installed but no such variable in it, the reason is "not found" and no longer
    // "not supported" as in the test without a store.
    EXPECT_EQ(split.pFilterImpl()->Apply(Controller("1")).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_FOUND");
    // The variable is spelled QJHRRAC, with a double R, while the operation's argument is QJHRAC;
    // mixing them up would leave the filter at "not found".
    store_.variables["QJHRRAC"] = {0};
    EXPECT_TRUE(split.pFilterImpl()->Apply(Controller("1")).IsAvailable());
    ASSERT_TRUE(Run<WriteSetSplitReadCache>(Controller("1"), {{"ATTR_NAME_QJHRAC", "ATTR_VALUE_QJHRAC_128MB"}}).IsSuccess());
    // The whole variable is compared: 128MB is stored as the single byte 2. The refused text "128"
    // below must leave that byte alone.
    EXPECT_EQ(store_.variables["QJHRRAC"], (std::vector<std::uint8_t>{2}));
    EXPECT_EQ(Run<WriteSetSplitReadCache>(Controller("1"), {{"ATTR_NAME_QJHRAC", "128"}}).GetValueFor("ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_EQ(store_.variables["QJHRRAC"], (std::vector<std::uint8_t>{2}));

    // Boot controller: slot 2 added after slot 1's entry, then made first.
    store_.variables["QJHORD"] = {0x40, 0x9F, 0x11, 0x11, 1, 0x10, 0, 1};
    WriteSetBootController controller;
    EXPECT_TRUE(controller.pFilterImpl()->Apply(Controller("2")).IsAvailable());
    ASSERT_TRUE(Run<WriteSetBootController>(Controller("2")).IsSuccess());
    const std::vector<std::uint8_t>& order = store_.variables["QJHORD"];
    // An entry takes eight bytes with the slot number at offset 4, so two entries need 16 bytes
    // and their slots are at 4 and 4 + 8 = 12. The size is asserted first because the lines below
    // index without a check.
    ASSERT_GE(order.size(), 16u);
    EXPECT_EQ(order[4], 2);
    EXPECT_EQ(order[5], 32);  // PCI bus
    EXPECT_EQ(order[12], 1);
    // Already first: success without a write.
    const int writes = store_.writes;
    // The count was copied before this run, so an equal count proves that nothing was stored, not
    // even the same bytes again.
    EXPECT_TRUE(Run<WriteSetBootController>(Controller("2")).IsSuccess());
    EXPECT_EQ(store_.writes, writes);
}

TEST_F(BootSettings, OneTapeAtATimeBootsAsACdrom)
{
    const Core::DevicePtr off = Tape("OTPB000001");
    const Core::DevicePtr on = Tape("OTPB000002");
    const Core::DevicePtr plain = Tape("OTPB000003");
    // The pointers are dereferenced below, so a tape that was not found has to end the test here.
    ASSERT_TRUE(off && on && plain);
    // No front end offers them: the test enables them for tape drives.
    Core::RegisterOperationCreator("ATTR_VALUE_TYPE_TAPE_DRIVE", NewCreator<WriteDisableOBDRMode>(), false);
    Core::RegisterOperationCreator("ATTR_VALUE_TYPE_TAPE_DRIVE", NewCreator<WriteEnableOBDRMode>(), false);
    // Registering an operation is not enough, it must also be enabled for the device type. The
    // tapes already exist by then, so their operation lists are rebuilt afterwards.
    Core::EnableOperation("ATTR_VALUE_TYPE_TAPE_DRIVE", "OPERATION_WRITE_ENABLE_OBDR_MODE");
    Core::EnableOperation("ATTR_VALUE_TYPE_TAPE_DRIVE", "OPERATION_WRITE_DISABLE_OBDR_MODE");
    for (const Core::DevicePtr& tape : {off, on, plain})
        tape->RebuildOperationLists();
    ASSERT_TRUE(on->HasOperation("OPERATION_WRITE_DISABLE_OBDR_MODE"));
    WriteEnableOBDRMode enable;
    WriteDisableOBDRMode disable;
    // Each operation is unavailable in the state it would produce, and a tape without the mode
    // gets the same reason from both.
    EXPECT_EQ(enable.pFilterImpl()->Apply(on).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_OBDR_IS_ENABLED");
    EXPECT_EQ(disable.pFilterImpl()->Apply(off).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_OBDR_IS_DISABLED");
    for (const Core::FilterReturn& answer : {enable.pFilterImpl()->Apply(plain), disable.pFilterImpl()->Apply(plain)})
        EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_OBDR_NOT_SUPPORTED");

    // The two pages differ only in byte 6, which is 1 for on and 0 for off. Their length of eight
    // bytes is what the command log shows below.
    EXPECT_EQ(OBDRModePage(false), (std::array<std::uint8_t, 8>{0, 0, 0, 0, 0x3E, 2, 0, 0}));
    EXPECT_EQ(OBDRModePage(true), (std::array<std::uint8_t, 8>{0, 0, 0, 0, 0x3E, 2, 1, 0}));

    // The drive that has the mode on is switched off first; the plain one
    // gets no page.
    ASSERT_TRUE(Run<WriteEnableOBDRMode>(off).IsSuccess());
    std::vector<std::string> selects;
    // Opcode 0x15 is the SCSI MODE SELECT(6) command, and byte 4 of its command block is the
    // parameter length. A block too short to have that byte yields "?", so the comparison fails
    // instead of reading past the end.
    for (const Sim::CommandRecord& record : sim_->machine().Log().Entries())
        if (record.kind == Sim::RequestKind::Scsi && record.opcode == 0x15)
            selects.push_back(record.cdb.size() > 4 ? std::to_string(record.cdb[4]) : "?");
    // Two selects of eight bytes, one for the drive switched off and one for the drive switched
    // on. A page sent to the plain drive would make a third.
    EXPECT_EQ(selects, (Commands_{"8", "8"}));
    const Sim::ArrayController wide = SimController(0);
    EXPECT_FALSE(wide.tapes[1].cdromMode);
    EXPECT_TRUE(wide.tapes[0].cdromMode);

    // Started again on the saved state, the first tape answers as a CD-ROM.
    OpenMachine(kMachine, state_);
    // The tapes are looked up anew, since off and on still point into the tree from before the
    // restart.
    ASSERT_TRUE(Tape("OTPB000001") && Tape("OTPB000002"));
    EXPECT_EQ(Tape("OTPB000001")->GetValueFor("ATTR_NAME_OBDR_MODE"), "ATTR_VALUE_OBDR_MODE_SUPPORTED_ENABLED");
    EXPECT_EQ(Tape("OTPB000002")->GetValueFor("ATTR_NAME_OBDR_MODE"), "ATTR_VALUE_OBDR_MODE_SUPPORTED_DISABLED");
}

} // namespace
} // namespace Operations::Test
