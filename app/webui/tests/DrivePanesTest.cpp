// The panes of a failed controller, of a controller with temperature
// sensors, a PCIe link and power modes, and of drives of every kind as discovery
// finds them on a machine: a 4Kn drive, a drive on two paths through a
// dual-domain enclosure, a drive with an unattached second phy, and an SSD
// with its wear. The panes are compared with a golden dump; the rows that
// tell the kinds apart are checked on their own as well.
#include "app/webui/DeviceDetails.h"
#include "app/webui/tests/DetailSectionText.h"
#include "app/webui/tests/FilterText.h"
#include "app/webui/tests/OPLFixture.h"
#include "app/webui/tests/TestDevices.h"

#include <map>

namespace WebUiTest {
namespace {

using VWDOPL_PRIVATE::DetailSections;

class DrivePanes : public OPLFixture {
protected:
    void SetUp() override
    {
        OPLFixture::SetUp();
        Start("data/drive_panes.json");
        RecordWholeTree();
    }

    std::string DriveId(const char* number)
    {
        for (const char* type : {kDrive, kDrive4Kn}) {
            for (const Core::DevicePtr& device : Find(type))
                if (device->GetValueFor("ATTR_NAME_DEVICE_NUMBER") == number)
                    return IdOf(device);
        }
        return "";
    }

    std::string ControllerId(const char* serialNumber)
    {
        for (const Core::DevicePtr& device : Find("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
            if (device->GetValueFor("ATTR_NAME_CONTROLLER_SERIAL_NUMBER") == serialNumber)
                return IdOf(device);
        return "";
    }

    DetailSections Pane(const std::string& id)
    {
        EXPECT_TRUE(VWDOPL::SelectDevice(id)) << id;
        return VWDOPL::GetDeviceDetails("", 3, false);
    }
};

TEST_F(DrivePanes, FailedControllerAndDrivesOfEveryKind)
{
    const Core::DeviceList failed = Find("ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER");
    ASSERT_EQ(failed.Size(), 1u);
    const std::vector<std::pair<std::string, std::string>> devices = {
        {"failed controller", IdOf(*failed.Begin())},
        {"controller with sensors", ControllerId("OACS0003")},
        {"4Kn drive", DriveId("0")},
        {"dual-domain drive", DriveId("1")},
        {"two-phy drive", DriveId("2")},
        {"worn SSD", DriveId("3")},
    };
    std::string text;
    std::map<std::string, DetailSections> panes;
    for (const auto& [kind, id] : devices) {
        ASSERT_FALSE(id.empty()) << kind;
        panes[kind] = Pane(id);
        text += "== " + kind + "\n" + SectionsText(panes[kind]);
    }
    ExpectGolden(text, "data/drive_panes.txt");

    EXPECT_EQ(RowValue(panes["failed controller"], "STATUS", "STATUS_MESSAGES_FATAL").rfind(
                  "STR_CONTROLLER_LOCKUP_ERROR_WITH_CODE|001Ah|", 0),
              0u);
    const DetailSections& sensors = panes["controller with sensors"];
    EXPECT_EQ(RowValue(sensors, "STR_CONTROLLER_HARDWARE_INFO", "STR_NEGOTIATED_PCIE_DATA_RATE"),
              "STR_PCIE_DATA_RATE_EXPANDED|3|8|7880");
    EXPECT_EQ(RowValue(sensors, "STR_TEMPERATURE_SENSORS", "ATTR_NAME_SUPERCAP_TEMPERATURE"), "STR_DEGREE_CELSIUS|42");
    EXPECT_EQ(RowValue(panes["dual-domain drive"], "STR_PHYSICAL_DRIVE_DETAILS", "GUI_NAME_REDUNDANT_PATH"),
              "STR_PORT_BOX_BAY|1I|2|1");
    EXPECT_EQ(RowValue(panes["4Kn drive"], "L0", "IS_4KN"), "YES");
    EXPECT_EQ(RowValue(panes["4Kn drive"], "STR_PHYSICAL_DRIVE_DETAILS", "ATTR_NAME_NATIVE_BLOCK_SIZE"), "4096");
    EXPECT_EQ(RowValue(panes["two-phy drive"], "L0", "IS_4KN"), "NO");
    EXPECT_EQ(RowValue(panes["two-phy drive"], "STR_PHYSICAL_DRIVE_DETAILS", "GUI_NAME_TRANSFER_SPEED"),
              "STR_TRANSFER_RATE_2_PHYS|ATTR_VALUE_NEGOTIATED_LINK_RATE_12_0_GBPS|ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED");
}

} // namespace
} // namespace WebUiTest
