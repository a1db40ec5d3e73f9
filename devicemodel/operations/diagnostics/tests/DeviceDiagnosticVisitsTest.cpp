// The diagnostic visits of drives, tape drives, enclosure processors and
// storage enclosures: which structures each records, in which order, and
// what the commands behind them carried.
#include "app/startup/LibraryStartup.h"
#include "devicemodel/core/tests/AttributeGroupReading.h"
#include "devicemodel/core/tests/AttributeTreePrinter.h"
#include "devicemodel/operations/diagnostics/tests/DiagnosticMachineFixture.h"
#include "devicemodel/schema/StorageEnclosure.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DeviceVisitsTesting {

using Sim::Fault;
using Sim::FaultTarget;

// Each structure as "NAME" or "NAME/variation" (without "ATTR_VALUE_VARIATION_"),
// with "!" after the name of an error record.
std::vector<std::string> Records(const Core::SharedAttributeComposite& root)
{
    // Gives one line per child of the root, in the order the visit stored them, so a test can
    // compare a whole visit with a plain list of names. The mark and the variation are both
    // appended, which puts "!" before "/", as in "SENSE_MNP_STATISTICS!/MNP_SINCE_RESET".
    std::vector<std::string> records;
    for (const auto& structure : CoreTest::Children(root)) {
        std::string line = CoreTest::Text(structure, "ATTR_NAME_NAME");
        const auto children = CoreTest::Children(structure);
        // Only the first child is looked at, so a record counts as an error record when
        // ATTR_NAME_ERROR leads its children. A structure without children is a normal record, and
        // the empty check must come before front().
        if (!children.empty() && children.front()->first == "ATTR_NAME_ERROR")
            line += "!";
        const std::string variation = CoreTest::Text(structure, "ATTR_NAME_VARIATION");
        // The prefix "ATTR_VALUE_VARIATION_" is 21 characters long, so
        // "ATTR_VALUE_VARIATION_MNP_SINCE_RESET" leaves "MNP_SINCE_RESET". A value shorter than
        // the prefix would make substr throw.
        if (!variation.empty())
            line += "/" + variation.substr(21);
        records.push_back(line);
    }
    return records;
}

using Names = std::vector<std::string>;

// Helpers for the visit tests: Drive picks a device, RecordsOf visits it and reduces the result to
// names, and Machine gives access to the simulator's command log and faults, which show what was
// sent and let commands fail.
class DeviceVisitsTest : public DiagnosticsTest::DiagnosticMachine {
protected:
    Sim::SimulatedMachine& Machine() { return sim_->machine(); }

    // Drive `number` of the machine's `controller`-th array controller.
    Core::DevicePtr Drive(std::size_t controller, const char* number)
    {
        // The search runs in two steps because a device number alone does not say which controller
        // is meant. The index counts controllers in the order the finder lists them, starting at
        // 0.
        Core::DeviceFinder controllers(root_);
        controllers.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
        Core::DeviceList list;
        controllers.Find(list, Core::DeviceFinder::Subtree);
        const std::vector<Core::DevicePtr> found(list.Begin(), list.End());
        // An index past the last controller gives a null pointer, which RecordsOf turns into a
        // failed expectation instead of a crash.
        if (controller >= found.size())
            return Core::DevicePtr();
        // Rooting the second finder at the chosen controller keeps out a drive with the same
        // number below another one.
        Core::DeviceFinder drives(found[controller]);
        drives.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
        drives.AddCriterion(Core::NamedAttribute("ATTR_NAME_DEVICE_NUMBER", number));
        return drives.FindFirst(Core::DeviceFinder::Subtree);
    }

    Names RecordsOf(const Core::DevicePtr& device)
    {
        // The ASSERT macros work only in functions returning void, so a null device is reported
        // here and then left by an explicit return with an empty list.
        EXPECT_TRUE(device);
        if (!device)
            return {};
        const auto [result, root] = Read(device);
        // The visit as a whole must succeed even when single commands fail: the fault tests come
        // through here too, and expect their failures only as error records.
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_SUCCESS");
        return Records(root);
    }

    // The full visit of a SAS drive behind an array controller, in recording order. Tests for
    // other drives copy it and change the copy.
    static inline const Names kSasDrive = {
        "PHYSICAL_DRIVE_STATUS",
        "SENSE_MNP_STATISTICS/MNP_SINCE_FACTORY",
        "SENSE_MNP_STATISTICS/MNP_SINCE_RESET",
        "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG",
        "MODE_SENSE_10",
        "VPD_PAGE_80",
        "VPD_PAGE_83",
    };
};

TEST_F(DeviceVisitsTest, DrivesOfArrayControllers)
{
    // The log keeps earlier commands, so it is emptied first; the counts below then belong to this
    // one visit.
    Machine().Log().Clear();
    EXPECT_EQ(RecordsOf(Drive(0, "10")), kSasDrive);
    // The statistics of both periods, then the log, all for drive 10.
    const auto statistics = Machine().Log().Bmic(0xA0);
    // The size is asserted, not just expected, because the next lines index into the vector.
    ASSERT_EQ(statistics.size(), 2u);
    // The top byte is the drive number, 0x0A for drive 10. The byte below it is 0 in the first
    // request and 1 in the second, matching the order of the two statistics records.
    EXPECT_EQ(statistics[0].target32, 0x0A000200u);
    EXPECT_EQ(statistics[1].target32, 0x0A010200u);
    ASSERT_EQ(Machine().Log().Bmic(0xA6).size(), 1u);
    EXPECT_EQ(Machine().Log().Bmic(0xA6)[0].target32, 0x0A000000u);
    EXPECT_EQ(Machine().Log().Bmic(0xA6)[0].dataLength, 1536u);

    // An SSD adds its wear gauge after the status.
    Names ssd = kSasDrive;
    ssd.insert(ssd.begin() + 1, "ORRIN_SSD_WEAR_GAUGE");
    EXPECT_EQ(RecordsOf(Drive(0, "12")), ssd);

    // A drive number above 255: its high byte goes into the target byte.
    Machine().Log().Clear();
    // Drive 140 is 0x8C and fits in one byte, so the top byte of target32 holds all of it and the
    // high byte of target16 stays 0. The returned names are not needed here, only the commands
    // logged.
    RecordsOf(Drive(1, "140"));
    const auto wide = Machine().Log().Bmic(0xA0);
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[0].target32, 0x8C000200u);
    EXPECT_EQ(wide[1].target32, 0x8C010200u);
    EXPECT_EQ(wide[1].target16 >> 8, 0);
    EXPECT_EQ(Machine().Log().Bmic(0x15).at(0).target32, 0x8C000000u);
}

TEST_F(DeviceVisitsTest, FailedCommandsLeaveErrorRecords)
{
    const Core::DevicePtr drive = Drive(0, "10");
    // The fault hits a single opcode, so just the two statistics records change; the commands
    // after them still run and record normally.
    Machine().Faults().Arm(FaultTarget::Bmic(0xA0), Fault::CommandStatus(4, -1));
    EXPECT_EQ(RecordsOf(drive), (Names{"PHYSICAL_DRIVE_STATUS", "SENSE_MNP_STATISTICS!/MNP_SINCE_FACTORY",
                                       "SENSE_MNP_STATISTICS!/MNP_SINCE_RESET", "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG",
                                       "MODE_SENSE_10", "VPD_PAGE_80", "VPD_PAGE_83"}));
    // The first fault is removed so that the next expectation depends on the slot-wide fault
    // alone.
    Machine().Faults().Clear();

    // With every command to the slot failing, the visit still goes through all its steps: seven
    // records in the usual order, each an error, with the variations kept.
    Machine().Faults().Arm(FaultTarget::Any("slot1"), Fault::CommandStatus(4, -1));
    EXPECT_EQ(RecordsOf(drive), (Names{"PHYSICAL_DRIVE_STATUS!", "SENSE_MNP_STATISTICS!/MNP_SINCE_FACTORY",
                                       "SENSE_MNP_STATISTICS!/MNP_SINCE_RESET", "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG!",
                                       "MODE_SENSE_10!", "VPD_PAGE_80!", "VPD_PAGE_83!"}));
}

TEST_F(DeviceVisitsTest, DrivesBehindHostBusAdapters)
{
    // Writes each structure as its name, a colon, the value of its "Interface" member if it has
    // one, and a blank. A structure without that member ends at the colon, which is why the wear
    // gauge appears as "ORRIN_SSD_WEAR_GAUGE: ".
    const auto info = [this](std::vector<std::pair<const char*, const char*>> criteria) {
        const auto [result, root] = Read(Find(criteria));
        std::string text;
        for (const auto& structure : CoreTest::Children(root)) {
            text += CoreTest::Text(structure, "ATTR_NAME_NAME") + ":";
            for (const auto& member : CoreTest::Children(structure))
                if (CoreTest::Text(member, "ATTR_NAME_NAME") == "Interface")
                    text += CoreTest::Text(member, "ATTR_NAME_VALUE");
            text += " ";
        }
        return text;
    };
    EXPECT_EQ(info({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE"},
                    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"}}),
              "PHYSICAL_DRIVE_INFO:NVME ORRIN_SSD_WEAR_GAUGE: ");
    EXPECT_EQ(info({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE"},
                    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"}}),
              "PHYSICAL_DRIVE_INFO:SATA ");

    // The texts in table order; a drive without them keeps the empty record.
    const Core::DevicePtr drive = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE"},
                                        {"ATTR_NAME_SERIAL_NUMBER", "OSA7C4D0001"}});
    ASSERT_TRUE(drive);
    for (const char* attribute :
         {"ATTR_NAME_WWID", "ATTR_NAME_DRIVE_MODEL", "ATTR_NAME_FIRMWARE_REVISION", "ATTR_NAME_TOTAL_BLOCKS",
          "ATTR_NAME_MARKETING_BLOCKS", "ATTR_NAME_CURRENT_TEMPERATURE", "ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST"})
        drive->RemoveAttribute(attribute);
    drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"));
    // An empty serial number is not the same as a missing one: the empty text still yields a
    // member of size 0, while the removed attribute further down yields no member at all.
    drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_SERIAL_NUMBER", ""));
    auto [result, root] = Read(drive);
    EXPECT_EQ(CoreTest::PrintTree(CoreTest::Children(root).at(0)),
              "STRUCTURE NAME=\"PHYSICAL_DRIVE_INFO\"\n"
              "  MEMBER NAME=\"Interface\" SIZE=u64:4 TYPE=\"char []\" VALUE=\"SATA\"\n"
              "  MEMBER NAME=\"SerialNumber\" SIZE=u64:0 TYPE=\"char []\" VALUE=\"\"\n");
    drive->RemoveAttribute("ATTR_NAME_INTERFACE");
    drive->RemoveAttribute("ATTR_NAME_SERIAL_NUMBER");
    // The variables are reused through std::tie, which is why the binding above is not const.
    std::tie(result, root) = Read(drive);
    EXPECT_EQ(Records(root), (Names{"PHYSICAL_DRIVE_INFO"}));
    EXPECT_TRUE(CoreTest::Children(CoreTest::Children(root).at(0)).empty());
}

TEST_F(DeviceVisitsTest, TapeDriveAndEnclosureProcessor)
{
    Machine().Log().Clear();
    EXPECT_EQ(RecordsOf(Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TAPE_DRIVE"}})),
              (Names{"PHYSICAL_DRIVE_STATUS", "PASS_THROUGH_SPECIAL_INQUIRY", "VPD_PAGE_80", "VPD_PAGE_83"}));
    ASSERT_EQ(Machine().Log().Bmic(0x92).size(), 1u);
    // Number 14 sits in the top byte, giving 0x0E000000, the same place that holds the drive
    // number in the drive requests.
    EXPECT_EQ(Machine().Log().Bmic(0x92)[0].target32, 14u << 24);

    // Failing only this opcode shows that the inquiry's error record keeps its place and that the
    // two pages after it are still read.
    Machine().Faults().Arm(FaultTarget::Bmic(0x92), Fault::CheckCondition(5, 0x3A, 0));
    EXPECT_EQ(RecordsOf(Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TAPE_DRIVE"}})),
              (Names{"PHYSICAL_DRIVE_STATUS", "PASS_THROUGH_SPECIAL_INQUIRY!", "VPD_PAGE_80", "VPD_PAGE_83"}));

    // Slot 1's backplane processor reports no hardware revision.
    Machine().Log().Clear();
    const Core::DevicePtr sep = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"}});
    EXPECT_EQ(RecordsOf(sep), (Names{"PHYSICAL_DRIVE_STATUS"}));
    EXPECT_EQ(Machine().Log().Bmic(0x15).at(0).target32, 20u << 24);
}

// The enclosures of the default machine: each bus address, then the
// versions its processor's model keeps.
TEST_F(DeviceVisitsTest, StorageEnclosures)
{
    // The product id is matched with its trailing blanks, padded to 16 characters, the width of
    // the SCSI inquiry field.
    const auto enclosure = [this](const char* productId) {
        return Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"}, {"ATTR_NAME_PRODUCT_ID", productId}});
    };
    // Slot 1's box 1, whose processor is of an older model: the version list.
    const Core::DevicePtr box1 = enclosure("OR-BP-8SFF      ");
    ASSERT_TRUE(box1);
    Machine().Log().Clear();
    EXPECT_EQ(RecordsOf(box1), (Names{"SENSE_BUS_PARAMETERS", "SUBCOMPONENT_VERSIONS"}));
    // The record name is the same for both enclosures, so the logged opcode tells the two ways of
    // reading versions apart: 0x3C here, 0x1C for the front enclosure.
    EXPECT_FALSE(Machine().Log().Find([](const Sim::CommandRecord& r) { return r.opcode == 0x3C; }).empty());

    // Two addresses, the second byte the high half; without a processor
    // there are no versions.
    auto& edited = dynamic_cast<Schema::StorageEnclosure&>(*enclosure("OR-BP-8SFF      "));
    ASSERT_TRUE(edited.GetBusAddresses().Size() >= 1);
    // The first number becomes the low byte and the second the high one, so the pair (2, 1) is
    // sent as 0x0102. Being added last, it is also the last address asked for.
    edited.AddBusAddress(Schema::BusAddressPair(2, 1));
    Machine().Log().Clear();
    Names records = RecordsOf(edited.GetSharedThis());
    EXPECT_EQ(records.back(), "SUBCOMPONENT_VERSIONS");
    const auto bus = Machine().Log().Bmic(0x65);
    ASSERT_GE(bus.size(), 2u);
    EXPECT_EQ(bus.back().target32, 0x0102u);

    // hba1's front enclosure: the versions of its elements.
    const Core::DevicePtr front = enclosure("SXB24 ENCL G2   ");
    ASSERT_TRUE(front);
    Machine().Log().Clear();
    records = RecordsOf(front);
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // recorded.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back(), "SUBCOMPONENT_VERSIONS");
    EXPECT_FALSE(Machine().Log().Find([](const Sim::CommandRecord& r) { return r.opcode == 0x1C; }).empty());
}

// A TVX_KESTLE controller keeps the host from the drives' own pages.
class KestleVisitsTest : public DeviceVisitsTest {
protected:
    void SetUp() override
    {
        // Calls the SetUp of SimulatedStartup directly, passing over the nearer base classes,
        // because this fixture starts a machine from its own description file.
        SimulatedStartup::SetUp();
        // As the report generator has them: the processor's information read.
        VWDCOMMON::EnableDiagnosticOperations();
        StartMachine(SimTest::DescriptionFile{"data/kestle_machine.json"});
    }
};

TEST_F(KestleVisitsTest, NoDevicePagesAndCachedAnswers)
{
    Machine().Log().Clear();
    EXPECT_EQ(RecordsOf(Drive(0, "0")),
              (Names{"PHYSICAL_DRIVE_STATUS", "SENSE_MNP_STATISTICS/MNP_SINCE_FACTORY",
                     "SENSE_MNP_STATISTICS/MNP_SINCE_RESET", "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG"}));
    // The device pages are not merely missing from the records: no SCSI request was sent during
    // the visit at all.
    EXPECT_TRUE(
        Machine().Log().Find([](const Sim::CommandRecord& r) { return r.kind == Sim::RequestKind::Scsi; }).empty());

    // The controller answers from its cache: error, then the cached
    // structure, per period; the cached log alone.
    EXPECT_EQ(RecordsOf(Drive(0, "1")),
              (Names{"PHYSICAL_DRIVE_STATUS", "SENSE_MNP_STATISTICS!/MNP_SINCE_FACTORY",
                     "SENSE_MNP_STATISTICS/MNP_SINCE_FACTORY_CACHED", "SENSE_MNP_STATISTICS!/MNP_SINCE_RESET",
                     "SENSE_MNP_STATISTICS/MNP_SINCE_RESET_CACHED",
                     "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG/SERIAL_SCSI_DRIVE_LOG_CACHED"}));

    EXPECT_EQ(RecordsOf(Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TAPE_DRIVE"}})),
              (Names{"PHYSICAL_DRIVE_STATUS", "PASS_THROUGH_SPECIAL_INQUIRY"}));

    // The expander card's processor tells its chip's revision.
    const auto [result, root] = Read(Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"}}));
    // Slot 1's processor gave the status record alone; here a second record follows because a
    // revision is known.
    EXPECT_EQ(Records(root), (Names{"PHYSICAL_DRIVE_STATUS", "HARDWARE_REVISIONS"}));
    EXPECT_EQ(CoreTest::PrintTree(CoreTest::Children(root).at(1)),
              "STRUCTURE NAME=\"HARDWARE_REVISIONS\"\n"
              "  MEMBER NAME=\"cASICRevision\" SIZE=u64:5 TYPE=\"char []\" VALUE=\"Rev C\"\n");
}

} // namespace DeviceVisitsTesting
