// The report library on simulated machines: its own clone of the tree, the
// choice of devices by class and by id, and the consolidated error report of
// a machine with one fault of each family.
#include "app/reports/ReportGenerator.h"
#include "app/reports/ReportGlobals.h"
#include "app/startup/LibraryVersionText.h"
#include "app/startup/tests/SimulatedStartupFixture.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace VWDRPL_PRIVATE::ReportLibraryTests {
namespace {

using Ids = std::vector<std::string>;

Ids ToIds(const Common::vector<std::string>& ids)
{
    Ids out;
    for (const auto& entry : ids)
        out.push_back(entry.second);
    return out;
}

void Collect(const Core::DevicePtr& device, std::set<const Core::Device*>& devices)
{
    devices.insert(device.get());
    for (const Core::DevicePtr& child : device->ChildrenSnapshot())
        Collect(child, devices);
}

class ReportLibrary : public StartupTest::SimulatedStartup {
protected:
    void SetUp() override
    {
        ResetReportGlobalsForTests();
        StartupTest::SimulatedStartup::SetUp();
    }
    void TearDown() override
    {
        ResetReportGlobalsForTests();
        StartupTest::SimulatedStartup::TearDown();
    }

    static Ids Selection() { return ToIds(ReportGlobals().selection); }

    // "device severity message" per entry.
    static std::string ReportText()
    {
        std::string text;
        for (const auto& entry : VWDRPL::GetErrorReport()) {
            text +=
                entry.second.device + " " + std::to_string(entry.second.severity) + " " + entry.second.message + "\n";
        }
        return text;
    }
};

TEST_F(ReportLibrary, WorksOnItsOwnCloneOfTheTree)
{
    StartMachine(SimTest::ReadFile(Sim::DefaultMachinePath()));
    std::set<const Core::Device*> processDevices;
    Collect(root_, processDevices);
    const Core::DeviceList processControllers = root_->ChildrenSnapshot();

    ASSERT_TRUE(VWDRPL::Initialize(false, nullptr));
    const Core::DevicePtr clone = ReportGlobals().reportRoot;
    ASSERT_TRUE(clone);
    EXPECT_EQ(ReportGlobals().versionText, GetLibraryVersionText());
    EXPECT_EQ(ReportGlobals().versionLabel, "KDX Version");

    // A refresh of the clone touches none of the process tree's objects.
    ASSERT_TRUE(VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassAllDevices));
    ASSERT_TRUE(VWDRPL::SelectDevice("AC:1129520553"));
    VWDRPL::GetErrorReport();
    std::set<const Core::Device*> cloneDevices;
    Collect(clone, cloneDevices);
    EXPECT_GT(cloneDevices.size(), 20u);
    for (const Core::Device* device : cloneDevices)
        EXPECT_EQ(processDevices.count(device), 0u);
    const Core::DeviceList after = root_->ChildrenSnapshot();
    EXPECT_TRUE(std::equal(after.Begin(), after.End(), processControllers.Begin(), processControllers.End()));

    // A second start-up clones nothing and keeps the version.
    ASSERT_TRUE(VWDRPL::Initialize(true, "9.9.9.9"));
    EXPECT_EQ(ReportGlobals().reportRoot.get(), clone.get());
    EXPECT_EQ(ReportGlobals().versionText, GetLibraryVersionText());
}

TEST_F(ReportLibrary, ClassesChooseControllersAndAdapters)
{
    StartMachine(SimTest::ReadFile(Sim::DefaultMachinePath()));
    ASSERT_TRUE(VWDRPL::Initialize(false, nullptr));

    // Nothing is known by id before a recording refresh.
    EXPECT_FALSE(VWDRPL::SelectDevice("AC:1129520553"));

    const Ids everything = {"AC:1129520553", "AC:580453719", "HBA:48_0_0", "HBA:64_0_0", "HBA:0_23_0"};
    for (const char* name : {VWDRPL::kClassAllDevices, VWDRPL::kClassKDXReport, VWDRPL::kClassSSDReport}) {
        ASSERT_TRUE(VWDRPL::DiscoverDevicesOfClass(name)) << name;
        EXPECT_EQ(Selection(), everything) << name;
    }
    ASSERT_TRUE(VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassHasConsole));
    EXPECT_EQ(Selection(), (Ids{"AC:1129520553", "AC:580453719"}));

    EXPECT_FALSE(VWDRPL::DiscoverDevicesOfClass("rplclassalldevices"));
    EXPECT_TRUE(Selection().empty());

    for (const char* name :
         {VWDRPL::kClassAllDevices, VWDRPL::kClassKDXReport, VWDRPL::kClassSSDReport, VWDRPL::kClassHasConsole})
        EXPECT_EQ(ToIds(VWDRPL::ListDevicesOfClass(name)), (Ids{"AC:1129520553", "AC:580453719"})) << name;
    EXPECT_TRUE(ToIds(VWDRPL::ListDevicesOfClass("rplclassalldevices")).empty());

    // A listing makes every device below known; an unknown id keeps the
    // selection.
    ASSERT_TRUE(VWDRPL::SelectDevice("AC:1129520553"));
    EXPECT_FALSE(VWDRPL::SelectDevice("AC:77"));
    EXPECT_EQ(Selection(), Ids{"AC:1129520553"});

    // Several devices are selected together, in the order given; one unknown
    // id or an empty list keeps the selection as it was.
    Common::vector<std::string> two;
    two.PushBack("AC:580453719");
    two.PushBack("AC:1129520553");
    ASSERT_TRUE(VWDRPL::SelectDevices(two));
    EXPECT_EQ(Selection(), (Ids{"AC:580453719", "AC:1129520553"}));
    EXPECT_EQ(VWDRPL::SelectedDeviceCount(), 2u);
    Common::vector<std::string> withUnknown = two;
    withUnknown.PushBack("AC:77");
    EXPECT_FALSE(VWDRPL::SelectDevices(withUnknown));
    EXPECT_FALSE(VWDRPL::SelectDevices(Common::vector<std::string>()));
    EXPECT_EQ(Selection(), (Ids{"AC:580453719", "AC:1129520553"}));
}

TEST_F(ReportLibrary, ErrorReportListsTheSelectedControllersMessages)
{
    StartMachine(SimTest::DescriptionFile{"data/error_machine.json"});
    ASSERT_TRUE(VWDRPL::Initialize(false, nullptr));

    // The failed controller is chosen by every class.
    for (const char* name :
         {VWDRPL::kClassAllDevices, VWDRPL::kClassKDXReport, VWDRPL::kClassSSDReport, VWDRPL::kClassHasConsole}) {
        ASSERT_TRUE(VWDRPL::DiscoverDevicesOfClass(name));
        EXPECT_EQ(Selection(), (Ids{"FAC:2606035556", "AC:1882866950", "AC:3918446412", "AC:3195806349"})) << name;
    }
    // Several selected devices give no report.
    EXPECT_EQ(ReportText(), "");

    VWDRPL::ListDevicesOfClass(VWDRPL::kClassAllDevices);
    ASSERT_TRUE(VWDRPL::SelectDevice("AC:1882866950"));
    EXPECT_EQ(ReportText(), SimTest::ReadFile("data/error_machine_report.txt"));

    // A pending switch to HBA mode; the cache not configured although one of
    // two logical drives does not bypass it.
    ASSERT_TRUE(VWDRPL::SelectDevice("AC:3918446412"));
    EXPECT_EQ(ReportText(), "AC:3918446412 1 The controller is in RAID Mode. Rebooting will enable HBA Mode.\n");
    ASSERT_TRUE(VWDRPL::SelectDevice("AC:3195806349"));
    EXPECT_EQ(ReportText(),
              "AC:3195806349 1 The cache for this controller is not enabled for any eligible logical drive.\n");

    ASSERT_TRUE(VWDRPL::SelectDevice("FAC:2606035556"));
    EXPECT_EQ(ReportText(), "FAC:2606035556 0 Controller lockup error (code: 1A2Bh): Restart the server and run a "
                            "diagnostic report.  Install the latest version of controller firmware.  If the "
                            "condition persists, the controller may need to be replaced or require service.\n");
}

} // namespace
} // namespace VWDRPL_PRIVATE::ReportLibraryTests
