// The helpers the configuration operations share: the device finders, the
// availability-filter pieces, and the rewrite of RAID 0 spare maps on the
// simulated controllers (a 16-byte map and an extended one).
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/PhysicalDrive.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Operations::Test {
namespace {

using Attributes = std::map<std::string, std::string>;

// Takes ownership of the raw pointer, so callers pass a fresh object and keep only the returned
// pointer. The type is plain attribute text and need not match the object's C++ class, which the
// data-device test below makes use of.
Core::DevicePtr Typed(Core::Device* device, const char* type, const Attributes& more = {})
{
    Core::DevicePtr shared(device);
    shared->SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", type));
    for (const auto& [name, value] : more)
        shared->SetAttribute(Core::NamedAttribute(name, value));
    return shared;
}

// Arrays are told apart by their data drives.
Core::DevicePtr NewArray(Schema::ArrayController& controller, std::uint16_t dataDrive)
{
    // The controller supplies the limits for the maps. The one empty map is passed for all four
    // remaining drive maps, and the data drive's number doubles as the array's number.
    PhysicalDriveMap none(controller);
    PhysicalDriveMap data(controller);
    data.SetDrive(dataDrive);
    return Typed(new Schema::Array(dataDrive, LogicalDriveMap(controller), data, none, none, none, none,
                                   Schema::LogicalDriveAddressList(), 0, std::uint8_t{0}),
                 "ATTR_VALUE_TYPE_ARRAY");
}

// Root, a controller with two arrays (two logical drives, one) and a drive,
// and a second controller with nothing.
struct ConfiguredTree {
    // The order of these calls is the tree order the finder test expects: array1 before array2,
    // and ld0 and ld1 before ld2.
    ConfiguredTree()
    {
        root->AddChild(controller);
        root->AddChild(empty);
        controller->AddChild(drive);
        controller->AddChild(array1);
        controller->AddChild(array2);
        array1->AddChild(ld0);
        array1->AddChild(ld1);
        array2->AddChild(ld2);
    }
    // Dereferences the cast without a check, so the member must already hold an array controller.
    // The initialisers of array1 and array2 call this, which is why controller has to be declared
    // before them.
    Schema::ArrayController& Controller() { return *dynamic_cast<Schema::ArrayController*>(controller.get()); }

    Core::DevicePtr root = Schema::ModRoot::Create();
    Core::DevicePtr controller =
        Typed(new Schema::ArrayController("c1", 32, 128, "K1"), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    // Has no children, so a search below it must come back empty.
    Core::DevicePtr empty = Typed(new Schema::ArrayController("c2", 32, 128, "K2"), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    Core::DevicePtr drive = Typed(new Schema::PhysicalDrive("pd", 5, 2), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    Core::DevicePtr array1 = NewArray(Controller(), 1);
    Core::DevicePtr array2 = NewArray(Controller(), 2);
    Core::DevicePtr ld0 = Typed(new Schema::LogicalDrive(0, "l0"), "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    Core::DevicePtr ld1 = Typed(new Schema::LogicalDrive(1, "l1"), "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    Core::DevicePtr ld2 = Typed(new Schema::LogicalDrive(2, "l2"), "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
};

// Gives plain pointers in list order, so that a test compares the identity of devices rather than
// their attributes. They own nothing and are valid only while the tree lives.
std::vector<Core::Device*> Devices(Core::DeviceList list)
{
    std::vector<Core::Device*> devices;
    for (Core::DeviceIterator it = list.Begin(); it != list.End(); ++it)
        devices.push_back(it->get());
    return devices;
}

// "-" stands for an available answer, so one table column can hold both outcomes. The comment is
// left out and compared separately.
std::string ReasonText(const Core::FilterReturn& answer)
{
    return answer.IsAvailable() ? "-" : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
}

TEST(DeviceListHelpers, FindTheirTypeInTreeOrder)
{
    ConfiguredTree tree;
    // The controller also has a physical drive and, further down, logical drives; none of these
    // may appear in the result.
    EXPECT_EQ(Devices(FindArrays(tree.controller)), (std::vector<Core::Device*>{tree.array1.get(), tree.array2.get()}));
    EXPECT_TRUE(Devices(FindArrays(tree.empty)).empty());
    // The root of the search counts.
    EXPECT_EQ(Devices(FindArrays(tree.array2)), (std::vector<Core::Device*>{tree.array2.get()}));
    EXPECT_EQ(Devices(FindLogicalDrives(tree.ld1)), (std::vector<Core::Device*>{tree.ld1.get()}));
    // The search goes through both arrays and past the second controller, which adds nothing.
    EXPECT_EQ(Devices(FindLogicalDrives(tree.root)),
              (std::vector<Core::Device*>{tree.ld0.get(), tree.ld1.get(), tree.ld2.get()}));
    // A null starting point gives an empty list.
    EXPECT_TRUE(Devices(FindLogicalDrives(Core::DevicePtr())).empty());
}

// The count comes from the controller's attribute, not from the tree: the tree holds three logical
// drives in every row, yet "0" or a missing attribute is refused. " +1" is accepted as 1 despite
// the blank and the sign. With a count of 2 but a failed drive the controller is refused too.
TEST(ConfigurationFilters, ConfiguredControllerNeedsLogicalDrivesAndAGoodDrive)
{
    const struct {
        const char* count; // nullptr: no attribute
        const char* driveStatus;
        bool available;
    } cases[] = {
        {"2", "ATTR_VALUE_STATUS_OK", true},      {" +1", "ATTR_VALUE_STATUS_OK", true},
        {"0", "ATTR_VALUE_STATUS_OK", false},     {nullptr, "ATTR_VALUE_STATUS_OK", false},
        {"2", "ATTR_VALUE_STATUS_FAILED", false},
    };
    for (const auto& c : cases) {
        ConfiguredTree tree;
        // Leaving the attribute unset is a different case from setting it to "0", though both are
        // expected to give the same answer.
        if (c.count != nullptr)
            tree.controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_LOGICAL_DRIVE_COUNT", c.count));
        // This is the controller's only physical drive, so its status alone decides whether there
        // is a good one.
        tree.drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", c.driveStatus));
        // Judged by the controller from any device below it.
        for (const Core::DevicePtr& device : {tree.controller, tree.ld2}) {
            const Core::FilterReturn answer = FilterConfiguredController().Apply(device);
            EXPECT_EQ(answer.IsAvailable(), c.available) << (c.count ? c.count : "none");
            if (!c.available) {
                // The failed-drive row expects the same reason and comment as the rows without
                // logical drives, so the answer does not tell the two causes apart.
                EXPECT_EQ(ReasonText(answer), "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED");
                EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"),
                          "There are no logical drives on this controller");
            }
        }
    }
}

// The flag chooses which array type is wanted, data for false and cache for true. The untyped
// volume is judged against the data type even with the flag set, and a physical drive passes
// because it is neither a volume nor an array.
TEST(ConfigurationFilters, DataLogicalDeviceAcceptsDataVolumesAndArrays)
{
    const char* driveType = "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE";
    const struct {
        const char* type;
        Attributes attributes;
        bool cache;
        const char* reason;
        const char* comment;
    } cases[] = {
        {"ATTR_VALUE_TYPE_LOGICAL_DRIVE",
         {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"}},
         false,
         "-",
         ""},
        {"ATTR_VALUE_TYPE_LOGICAL_DRIVE",
         {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"}},
         false,
         driveType,
         "This logical volume is not a data volume - (ATTR_NAME_LOGICAL_DRIVE_TYPE) != "
         "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"},
        // A volume whose type was never read is not taken for a data volume.
        {"ATTR_VALUE_TYPE_LOGICAL_DRIVE",
         {},
         true,
         driveType,
         "This logical volume is not a data volume - (ATTR_NAME_LOGICAL_DRIVE_TYPE) != "
         "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"},
        {"ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA"}}, false, "-", ""},
        {"ATTR_VALUE_TYPE_ARRAY",
         {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"}},
         false,
         driveType,
         "This array is not a data array - ATTR_NAME_ARRAY_TYPE != ATTR_VALUE_ARRAY_TYPE_DATA"},
        {"ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"}}, true, "-", ""},
        {"ATTR_VALUE_TYPE_ARRAY",
         {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA"}},
         true,
         driveType,
         "This array is not a cache array - ATTR_NAME_ARRAY_TYPE != ATTR_VALUE_ARRAY_TYPE_CACHE"},
        {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {}, false, "-", ""},
    };
    for (const auto& c : cases) {
        // The object is a LogicalDrive in every row, even those typed as array or physical drive,
        // so the filter must go by the type attribute and not by the class. The device has no
        // parent either.
        Core::DevicePtr device = Typed(new Schema::LogicalDrive(0, "l"), c.type, c.attributes);
        const Core::FilterReturn answer = FilterIsDataLogicalDevice(c.cache).Apply(device);
        EXPECT_EQ(ReasonText(answer), c.reason) << c.type;
        // For an available answer the expected comment is "", which is what a missing attribute
        // reads as.
        EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), c.comment);
    }
}

// The cache array count acts as the switch: without it the controller is available even with a
// cache logical drive count of 1. Once it is present, a nonzero value in either count refuses, and
// a missing logical drive count is taken as zero.
TEST(ConfigurationFilters, NotCachingLooksAtTheControllersCacheCounts)
{
    const struct {
        Attributes counts;
        bool available;
    } cases[] = {
        {{}, true}, // no SSD caching on this controller
        {{{"ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT", "1"}}, true},
        {{{"ATTR_NAME_CACHE_ARRAY_COUNT", "0"}, {"ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT", "0"}}, true},
        {{{"ATTR_NAME_CACHE_ARRAY_COUNT", "0"}}, true},
        {{{"ATTR_NAME_CACHE_ARRAY_COUNT", "0"}, {"ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT", "1"}}, false},
        {{{"ATTR_NAME_CACHE_ARRAY_COUNT", "1"}}, false},
    };
    for (const auto& c : cases) {
        ConfiguredTree tree;
        for (const auto& [name, value] : c.counts)
            tree.controller->SetAttribute(Core::NamedAttribute(name, value));
        // Applied to a logical drive two levels below the controller that holds the counts, so the
        // filter has to find its way up.
        const Core::FilterReturn answer = FilterIsNotCaching().Apply(tree.ld0);
        ASSERT_EQ(answer.IsAvailable(), c.available);
        if (!c.available) {
            EXPECT_EQ(ReasonText(answer), "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_CONTROLLER_HAS_CACHE_DRIVE");
            EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"),
                      "The array controller currently has a OrrinCache array");
            // This refusal also carries advice on how to remove the obstacle, which is a separate
            // attribute from the comment.
            EXPECT_EQ(answer.GetValueFor("ATTR_NAME_FIX_ADVICE"), "Delete the OrrinCache on this controller");
        }
    }
}

class Raid0SpareMaps : public ConfigurationMachine {
protected:
    // The base set-up runs first, then the machine is opened. Discovery itself sends commands, so
    // the log is cleared last and Commands() then shows only what an update sent.
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        OpenMachine("data/spare_mode.json");
        sim_->machine().Log().Clear();
    }

    // With clear set, the RAID 0 volumes lose their spares; otherwise they are given those of
    // their array. A device in that slot that is no array controller makes the reference cast
    // throw std::bad_cast.
    Core::OperationReturn Update(const std::string& slot, bool clear)
    {
        Core::OperationReturn result;
        dynamic_cast<Schema::ArrayController&>(*Controller(slot)).UpdateRaid0SpareMaps(result, clear);
        return result;
    }

    // The 16-byte spare map of the configuration the controller stored.
    static std::vector<std::uint8_t> SpareMap16(const Sim::LogicalDrive& ld)
    {
        // Takes bytes 114 to 129, the end being exclusive, so the stored configuration must be at
        // least 130 bytes long.
        return std::vector<std::uint8_t>(ld.storedConfig.begin() + 114, ld.storedConfig.begin() + 130);
    }
};

TEST_F(Raid0SpareMaps, SixteenByteMapCarriesTheArraysSpares)
{
    // The controller takes RAID 0 spares only in predictive mode.
    sim_->machine().Change(
        [](Sim::MachineDescription& state) { state.adapters[0].controller->parameters[125] |= 0x80; });

    ASSERT_TRUE(Update("1", false).IsSuccess());
    // Only the RAID 0 volume is read and written.
    EXPECT_EQ(Commands("small"), (std::vector<std::string>{"50:0", "51w:0"}));
    // This is a copy of the simulator's state, so it has to be fetched after the update and does
    // not follow later ones.
    const Sim::LogicalDrive raid0 = SimLogicalDrive(0, 0);
    EXPECT_EQ(raid0.spares, (std::vector<std::uint16_t>{3}));
    std::vector<std::uint8_t> expected(16, 0);
    // Drive 3 is bit 3 of byte 0, and 1 << 3 is 0x08.
    expected[0] = 0x08;
    EXPECT_EQ(SpareMap16(raid0), expected);
    EXPECT_EQ(SimLogicalDrive(0, 1).spares, (std::vector<std::uint16_t>{3}));

    // Without clearing, the commands of the first update would be counted with those of the
    // second.
    sim_->machine().Log().Clear();
    ASSERT_TRUE(Update("1", true).IsSuccess());
    EXPECT_EQ(Commands("small"), (std::vector<std::string>{"50:0", "51w:0"}));
    EXPECT_TRUE(SimLogicalDrive(0, 0).spares.empty());
    // The array keeps its spare, and so does its RAID 5 volume.
    EXPECT_EQ(SimLogicalDrive(0, 1).spares, (std::vector<std::uint16_t>{3}));
}

TEST_F(Raid0SpareMaps, ExtendedMapOnALargeController)
{
    // Clearing comes first here, so the spare found after the second update must have been written
    // by it and not left from the description.
    ASSERT_TRUE(Update("2", true).IsSuccess());
    EXPECT_EQ(Commands("large"), (std::vector<std::string>{"50:0", "51w:0"}));
    EXPECT_TRUE(SimLogicalDrive(1, 0).spares.empty());
    ASSERT_TRUE(Update("2", false).IsSuccess());
    const Sim::LogicalDrive raid0 = SimLogicalDrive(1, 0);
    // A 16-byte map has 128 bits, for drives 0 to 127. Drive 203 would need byte 25, so it can
    // only have come through the extended map.
    EXPECT_EQ(raid0.spares, (std::vector<std::uint16_t>{203}));
    // The 16-byte place stays empty beyond 128 drives.
    EXPECT_EQ(SpareMap16(raid0), std::vector<std::uint8_t>(16, 0));
}

TEST_F(Raid0SpareMaps, SkipsFailedVolumesAndStopsSendingAfterAFailure)
{
    // Sets the status on the device in the tree, not in the simulator, so the update must judge
    // the volume by this attribute.
    LogicalDrive("1", 0)->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"));
    ASSERT_TRUE(Update("1", true).IsSuccess());
    // Not even the read is sent for a failed volume, and the update still counts as a success.
    EXPECT_TRUE(Commands("small").empty());

    // Legacy mode refuses the spare on the RAID 0 volume: the failure is
    // kept and reported.
    LogicalDrive("1", 0)->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"));
    // Unlike the 16-byte test, this one never switches the simulated controller to predictive
    // mode, so the write is refused.
    const Core::OperationReturn result = Update("1", false);
    EXPECT_FALSE(result.IsSuccess());
    // The refused write is in the log as well. The skipped update sent nothing, so both commands
    // belong to this one.
    EXPECT_EQ(Commands("small"), (std::vector<std::string>{"50:0", "51w:0"}));
    EXPECT_TRUE(SimLogicalDrive(0, 0).spares.empty());
}

} // namespace
} // namespace Operations::Test
