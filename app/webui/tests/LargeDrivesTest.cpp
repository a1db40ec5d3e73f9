// Drives over 2 TiB on a controller that cannot address them: discovery
// reads all-ones blocks, and the drive's pane says why the drive looks
// small. A controller with large-drive support shows the whole drive.
#include "app/webui/PhysicalDriveDetails.h"
#include "app/webui/tests/DetailSectionText.h"
#include "app/webui/tests/OPLFixture.h"

#include <string>
#include <vector>

namespace WebUiTest {
namespace {

class LargeDrives : public OPLFixture {
protected:
    void SetUp() override
    {
        OPLFixture::SetUp();
        Start(SourcePath("app/webui/tests/data/large_drives.json"));
        RecordWholeTree();
    }

    // The capacity row of each of the controller's drives, in tree order.
    std::vector<std::string> CapacityRows(const std::string& controller)
    {
        std::vector<std::string> rows;
        for (const Core::DevicePtr& found : Find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", Manager().GetDevice(controller))) {
            const std::string id = IdOf(found);
            EXPECT_TRUE(VWDOPL::SelectDevice(id)) << id;
            rows.push_back(RowValue(VWDOPL_PRIVATE::BuildPhysicalDriveDetails(Manager().GetDevice(id), 3),
                                    "STR_PHYSICAL_DRIVE_DETAILS", "ATTR_NAME_USEABLE_BLOCKS"));
        }
        return rows;
    }
};

TEST_F(LargeDrives, TheDrivePaneSaysWhenOnlyTheFirst2TiBCount)
{
    const Ids controllers = VWDOPL::EnumerateDevices("TypeOrrinArrayController");
    ASSERT_EQ(controllers.size(), 2u);
    const std::string cut = "STR_UI_CAPACITY_CUT_AT_2TIB|2.00 TiB (2.20 TB)";
    EXPECT_EQ(CapacityRows(controllers[0]), (std::vector<std::string>{cut, cut, cut}));
    EXPECT_EQ(CapacityRows(controllers[1]), (std::vector<std::string>{"3.91 TiB (4.29 TB)"}));
}

} // namespace
} // namespace WebUiTest
