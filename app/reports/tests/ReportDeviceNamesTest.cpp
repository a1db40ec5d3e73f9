/*
 * Checks the names under which reports show devices, first on single hand-made devices and then on
 * a whole simulated machine. Devices are built from a type and attribute pairs, linked to a parent
 * where the case needs one, and the resulting name is compared with a literal. Expander names and
 * owner lookups depend on the parent, so the tree has to be linked before they are asked for. The
 * last test walks the default machine recursively and compares the collected lines with a stored
 * listing.
 */
#include "app/reports/ReportDeviceNames.h"

#include "app/reports/ReportValueFormatting.h"
#include "app/startup/tests/SimulatedStartupFixture.h"
#include "app/startup/tests/StatusTestDevice.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace VWDRPL_PRIVATE {
namespace {

using StartupTest::MakeDevice;
using Attributes = std::vector<std::pair<const char*, const char*>>;

Core::DevicePtr With(const char* type, const Attributes& attributes)
{
    auto device = MakeDevice(type);
    for (const auto& [name, value] : attributes)
        device->Set(name, value);
    return device;
}

constexpr const char* kHbaDrive = "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE";

// A drive's name is its capacity, interface and serial number put together. Capacity counts
// 512-byte blocks in decimal units: 2343750000 * 512 is 1.2 * 10^12, so 1.2 TB, and 1875000000
// gives 960 GB. A missing capacity leaves the space in front of the interface, an interface
// without a text leaves two spaces, and a missing serial number drops the whole bracket. Serial
// numbers lose their outer blanks, and an empty marketing name counts as none.
TEST(ReportDeviceNames, NamesByType)
{
    const struct {
        const char* type;
        Attributes attributes;
        const char* expected;
    } cases[] = {
        {"ATTR_VALUE_TYPE_HBA", {{"ATTR_NAME_MARKETING_NAME", "Vexar 8i"}}, "Vexar 8i"},
        {"ATTR_VALUE_TYPE_HBA", {{"ATTR_NAME_MARKETING_NAME", ""}}, "Host Bus Adapter"},
        {"ATTR_VALUE_TYPE_HBA", {}, "Host Bus Adapter"},
        {"ATTR_VALUE_TYPE_DRIVE_CAGE", {{"ATTR_NAME_PORT", "1I"}}, "Drive Cage on Port 1I"},
        {"ATTR_VALUE_TYPE_DRIVE_CAGE", {}, "Drive Cage"},
        {kHbaDrive,
         {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
          {"ATTR_NAME_TOTAL_BLOCKS", "2343750000"},
          {"ATTR_NAME_SERIAL_NUMBER", "ABC"}},
         "1.2 TB SAS HDD (SN: ABC)"},
        {kHbaDrive,
         {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"}, {"ATTR_NAME_SERIAL_NUMBER", "  ABC  "}},
         " SATA SSD (SN: ABC)"},
        {kHbaDrive,
         {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_PARALLEL"},
          {"ATTR_NAME_TOTAL_BLOCKS", "1875000000"},
          {"ATTR_NAME_SERIAL_NUMBER", "ABC"}},
         "960 GB  (SN: ABC)"},
        {kHbaDrive,
         {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"}, {"ATTR_NAME_TOTAL_BLOCKS", "1875000000"}},
         "960 GB SATA SSD"},
        {kHbaDrive, {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"}}, " NVMe SSD"},
        {"ATTR_VALUE_TYPE_PORT", {}, ""},
        {"ATTR_VALUE_TYPE_PHY", {}, ""},
        {"ATTR_VALUE_TYPE_STORAGE_VOLUME", {}, ""},
        {nullptr, {}, ""},
    };
    for (const auto& c : cases) {
        auto device = MakeDevice(c.type);
        // Leaves the device with no type attribute at all, which must give an empty name.
        if (c.type == nullptr)
            device->RemoveAttribute("ATTR_NAME_TYPE");
        for (const auto& [name, value] : c.attributes)
            device->Set(name, value);
        EXPECT_EQ(ReportDeviceName(device), c.expected) << (c.type ? c.type : "no type");
    }
}

TEST(ReportDeviceNames, ExpandersAreNamedByTheirParent)
{
    const struct {
        const char* parentType;
        const char* expected;
    } cases[] = {
        {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "Enclosure Expander"},
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "Controller Expander"},
        {"ATTR_VALUE_TYPE_HBA", "Expander"},
    };
    for (const auto& c : cases) {
        Core::DevicePtr parent = MakeDevice(c.parentType);
        Core::DevicePtr expander = MakeDevice("ATTR_VALUE_TYPE_EXPANDER");
        // Links the expander to its parent, which the name depends on; the returned device stays
        // in scope until the check is done.
        Core::DevicePtr holder = StartupTest::AttachInTree(parent, expander);
        EXPECT_EQ(ReportDeviceName(expander), c.expected) << c.parentType;
    }
    EXPECT_EQ(ReportDeviceName(MakeDevice("ATTR_VALUE_TYPE_EXPANDER")), "Expander");
}

TEST(ReportDeviceNames, OwningControllerAndAssociatedDevices)
{
    Core::DevicePtr controller =
        With("ATTR_VALUE_TYPE_HBA", {{"ATTR_NAME_MARKETING_NAME", "Vexar 8i"}, {"ATTR_NAME_ID", "C"}});
    Core::DevicePtr drive = With(kHbaDrive, {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
                                             {"ATTR_NAME_SERIAL_NUMBER", "S1"},
                                             {"ATTR_NAME_ID", "D1"}});
    Core::DevicePtr holder = StartupTest::AttachInTree(controller, drive);

    // Comparing the raw pointers asks for the same object, not for an equal name. A device that is
    // itself a controller or adapter is its own owner, and one with none above it gets itself
    // back.
    EXPECT_EQ(FindOwningControllerOrHba(drive).get(), controller.get());
    EXPECT_EQ(FindOwningControllerOrHba(controller).get(), controller.get());
    Core::DevicePtr alone = MakeDevice("ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    EXPECT_EQ(FindOwningControllerOrHba(alone).get(), alone.get());
    Core::DevicePtr failed = MakeDevice("ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER");
    Core::DevicePtr failedDrive = MakeDevice("ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    Core::DevicePtr failedHolder = StartupTest::AttachInTree(failed, failedDrive);
    // A failed array controller does not count as a controller, so the drive below it is treated
    // as having no owner.
    EXPECT_FALSE(IsControllerOrHba(failed));
    EXPECT_EQ(FindOwningControllerOrHba(failedDrive).get(), failedDrive.get());

    Core::AttributeMap criteria;
    criteria["ATTR_NAME_ID"] = Core::AttributeValue("D1");
    // The search starts at the drive yet also finds the controller above it, so it is not limited
    // to the drive's own subtree. No match gives an empty text.
    EXPECT_EQ(AssociatedDeviceName(criteria, drive), " SAS HDD (SN: S1)");
    criteria["ATTR_NAME_ID"] = Core::AttributeValue("C");
    EXPECT_EQ(AssociatedDeviceName(criteria, drive), "Vexar 8i");
    criteria["ATTR_NAME_ID"] = Core::AttributeValue("nowhere");
    EXPECT_EQ(AssociatedDeviceName(criteria, drive), "");

    // An association renders as the name of the device it points to.
    Core::AttributeMap association;
    association["ATTR_NAME_ID"] = Core::AttributeValue("D1");
    Core::AttributeValue entry;
    entry = Core::NamedAttribute("ATTR_NAME_ASSOCIATION", Core::AttributeValue(association));
    EXPECT_EQ(ReportAttributeValueText(entry, controller), " SAS HDD (SN: S1)");
}

// The report name of every device of the default machine as "TYPE: name"
// lines, each distinct line once, in tree order.
class DefaultMachineNames : public StartupTest::SimulatedStartup {
protected:
    // Goes depth first, a parent before its children. The linear search keeps the order of first
    // appearance, which a sorted set would lose, and only the line is skipped for a repeat: its
    // children are still visited.
    void List(const Core::DevicePtr& device, std::vector<std::string>& lines)
    {
        std::string type = device->GetValueFor("ATTR_NAME_TYPE");
        // 16 is the length of the prefix; a type without it is listed as it stands.
        if (type.rfind("ATTR_VALUE_TYPE_", 0) == 0)
            type = type.substr(16);
        const std::string line = type + ": " + ReportDeviceName(device);
        if (std::find(lines.begin(), lines.end(), line) == lines.end())
            lines.push_back(line);
        for (const Core::DevicePtr& child : device->ChildrenSnapshot())
            List(child, lines);
    }
};

TEST_F(DefaultMachineNames, EveryDeviceOfTheTreeHasItsReportName)
{
    StartMachine(SimTest::ReadFile(Sim::DefaultMachinePath()));
    std::vector<std::string> lines;
    // The root itself gets no line; the listing starts with its children.
    for (const Core::DevicePtr& top : root_->ChildrenSnapshot())
        List(top, lines);
    std::string names;
    for (const std::string& line : lines)
        names += line + "\n";
    EXPECT_EQ(names, SimTest::ReadFile("data/default-machine-names.txt"));
}

} // namespace
} // namespace VWDRPL_PRIVATE
