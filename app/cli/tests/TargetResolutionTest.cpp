// Target lines resolved against the command-line test machine: the devices
// each selects, or the error it prints.
#include "app/cli/engine/CTarget.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/grammar/CommandGrammar.h"
#include "app/cli/show/CLIStringMapper.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/targets/SparePlacements.h"
#include "app/cli/tests/ExecutorFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace VWDCML_PRIVATE;

// Drives by address alone; ports, tapes and SEPs by what tells them apart.
std::string ShortName(const Core::DevicePtr& device)
{
    const std::string name = GetCLIDeviceName(device, 0);
    if (name.rfind("physicaldrive ", 0) == 0)
        return name.substr(14);
    if (device->HasAttribute("ATTR_NAME_PORT_NAME"))
        return "port " + device->GetAttribute("ATTR_NAME_PORT_NAME").ToString();
    if (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TAPE_DRIVE"))
        return "tapedrive";
    if (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"))
        return "SEP " + device->GetAttribute("ATTR_NAME_DEVICE_NUMBER").ToString();
    return name;
}

class TargetResolutionTest : public CliTest::ExecutorFixture {
protected:
    void SetUp() override
    {
        ExecutorFixture::SetUp();
        Start(WebUiTest::SourcePath("app/cli/tests/data/cli_machine.json"));
        GlobalCLIStringMapper();
    }

    // The names of the devices the line selects, blank-separated.
    std::string Resolve(const std::string& line, bool lock = false, const std::string& command = "show")
    {
        ResetCommandFlags();
        sink_.ClearChunks();
        CTarget target(CLIPrinter(&sink_, true));
        target.ParseCommandLine(ExpandShorthand(line) + " " + command, TargetDeviceList(), false, lock,
                                SplitCommandLine(command, false, ' ')[0]);
        checksPassed_ = target.ControllerChecksPassed();
        TargetDeviceList devices;
        target.AppendDevices(devices);
        std::string names;
        for (const auto& entry : devices)
            names += (names.empty() ? "" : " ") + ShortName(entry.second.first);
        return names;
    }
    std::string Output() { return sink_.GetText(); }

    Common::OutputStreamToBuffer sink_;
    bool checksPassed_ = true;
};

struct TargetCase {
    const char* line;
    const char* devices;
    const char* error; // a text the output must hold, or empty
};

TEST_F(TargetResolutionTest, TargetLinesSelectTheirDevicesOrPrintTheirError)
{
    const TargetCase cases[] = {
        {"ctrl slot=0", "Orrin Array C110-8i in Slot 0 (Embedded)", ""},
        {"ctrl serialnumber=oac0target01", "Orrin Array C110-8i in Slot 0 (Embedded)", ""},
        {"ctrl index=4", "Orrin Array C110-8i in Slot 5", ""},
        {"ctrl first", "Orrin Array C110-8i in Slot 0 (Embedded)", ""},
        {"ctrl index=0", "", "Error: The controller identified by \"index=0\" was not detected."},
        {"ctrl slot=3", "",
         "Error: The controller identified by \"slot=3\" is in a failed state and no\n"
         "       further information can be obtained."},
        // A value holding "all" is no wildcard.
        {"ctrl serialnumber=tall1", "", "Error: The controller identified by \"serialnumber=tall1\" was not"},
        {"ctrl slot=7", "", "Error: The controller identified by \"slot=7\" was not detected."},
        // No adapter; a controller refused on the way silences "not detected".
        {"ctrl nonoa", "", ""},
        {"ctrl 5", "",
         "Error: The controller must be identified by slot, serialnumber, index, first,\n"
         "       or IPF information."},
        {"ctrl slot=", "", "Error: Expecting \"slot=#\""},
        {"ctrl iocabinet=1", "", "Error: Expecting \"iobay=#\"\n\n\nError: Expecting \"iochassis=#\""},
        // Six passes: the spare once per array, unassigned, data drives last.
        {"ctrl slot=0 pd all", "1I:1:5 1I:1:5 1I:1:6 1I:1:7 1I:1:8 1I:2:1 1I:2:2 1I:2:3 1I:1:1 1I:1:2 1I:1:3 1I:1:4",
         ""},
        {"ctrl slot=0 array A pd all", "1I:1:1 1I:1:2 1I:1:5", ""},
        {"ctrl slot=0 array B pd all", "1I:1:3 1I:1:4 1I:1:5", ""},
        {"ctrl slot=0 array A pd 1i:2:3", "1I:2:3", ""},
        {"ctrl slot=0 pd allunassigned", "1I:1:6 1I:1:7 1I:1:8 1I:2:1 1I:2:2 1I:2:3", ""},
        {"ctrl slot=0 pd 1i:1:1,1i:1:2", "1I:1:1 1I:1:2", ""},
        {"ctrl slot=0 pd 1i:1:1,1i:1:99", "",
         "Error: The specified controller does not have any physical drives identified by\n       '1i:1:1,1i:1:99'"},
        {"ctrl slot=0 pd 1i:1:1,1i:1:1", "",
         "Error: The specified controller does not have any physical drives identified by\n       '1i:1:1,1i:1:1'"},
        {"ctrl slot=0 pd status=failed", "1I:2:1", ""},
        {"ctrl slot=0 pd status=Failed", "1I:2:1", ""},
        {"ctrl slot=0 pd status=predictivefailure", "1I:2:2", ""},
        {"ctrl slot=0 ssdpd status=ok", "1I:1:7 1I:1:8", ""},
        {"ctrl slot=0 ssdpd all", "1I:1:7 1I:1:8", ""},
        {"ctrl slot=0 pd port=1i", "1I:1:1 1I:1:2 1I:1:3 1I:1:4 1I:1:5 1I:1:6 1I:1:7 1I:1:8 1I:2:1 1I:2:2 1I:2:3", ""},
        {"ctrl slot=0 pd status=?", "",
         "\nAvailable options are:\nfailed\nok\npredictivefailure\n\n\nError: The specified controller does not "
         "have any physical drives identified by\n       'status=?'"},
        {"ctrl slot=0 pd status=bad", "", "Error: Invalid parameters. status=bad"},
        {"ctrl slot=0 pd status=", "", "Error: Invalid parameters. status="},
        {"ctrl slot=0 pd allx", "", "Error: Invalid command. Type \"help\" for a list of valid commands."},
        {"ctrl all array A", "", "Error: After specifying a wildcard, you cannot specify any further devices in"},
        {"ctrl slot=0 sep all", "SEP 20", ""},
        {"ctrl slot=0 sep 2-5", "", "Error: The specified device does not have a SEP identified by \"2-5\""},
        {"ctrl slot=0 enclosure 1i:2", "OR-BACKPLANE     at Port 1I, Box 2", ""},
        {"ctrl slot=0 enclosure serialnumber=abc", "OR-BACKPLANE     at Port 1I, Box 2", ""},
        {"ctrl slot=0 enclosure 2", "",
         "Error: The specified device does not have a Storage Enclosure identified by \"2\""},
        {"ctrl slot=0 enclosure 1i:9", "",
         "Error: The specified device does not have a Storage Enclosure identified by\n       \"1I:9\""},
        {"ctrl slot=0 td all", "tapedrive", ""},
        {"ctrl slot=0 td 1", "Orrin Array C110-8i in Slot 0 (Embedded)",
         "Error: <controller> td all show [detail] is currently the only syntax supported"},
        {"ctrl slot=0 port 1i", "port 1I", ""},
        {"ctrl slot=0 port all", "port 1I port 2I port 1E", ""},
        {"ctrl slot=0 port 9z", "", "Error: The specified controller does not have any ports identified by '9z'"},
        {"ctrl slot=0 ld all", "logicaldrive 1 logicaldrive 2 logicaldrive 3", ""},
        {"ctrl slot=0 ld 3", "logicaldrive 3", ""},
        {"ctrl slot=0 array B ld all", "logicaldrive 3", ""},
        {"ctrl slot=0 ld 0", "", "Error: The specified device does not have a logicaldrive identified by \"0\"."},
        {"ctrl slot=0 ld abc", "Orrin Array C110-8i in Slot 0 (Embedded)",
         "Error: Invalid parameters. \"logicaldrive abc\""},
        {"ctrl slot=0 ld 1 2", "", "Error: Syntax error at \"logicaldrive\""},
        {"ctrl slot=0 ld", "", "Error: Expecting parameters to identify logicaldrive"},
        {"ctrl slot=0 array", "", "Error: Expecting parameters to identify array"},
        {"ctrl slot=0 array A port 1i", "", "Error: Invalid target syntax. \"port\" is not a valid target."},
        {"ctrl slot=0 array A ssdpd", "", "Error: Syntax error at \"ssdphysicaldrive\""},
        {"ctrl slot=0 array C", "",
         "Error: Controller identified by \"slot=0\" does not have an array identified by\n       \"C\"."},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Resolve(c.line), c.devices);
        const std::string output = Output();
        if (*c.error == '\0')
            EXPECT_EQ(output.find("Error"), std::string::npos) << output;
        else
            EXPECT_NE(output.find(c.error), std::string::npos) << output;
        EXPECT_EQ(IsCommandErrorFree(), *c.error == '\0');
    }
}

TEST_F(TargetResolutionTest, ArrayDrivesRecordTheSharedSpareUnderTheOtherArray)
{
    ClearSparePlacements();
    EXPECT_EQ(Resolve("ctrl slot=0 array A pd all"), "1I:1:1 1I:1:2 1I:1:5");
    ASSERT_EQ(GetPlacedSpares().size(), 1u);
    EXPECT_EQ(GetPlacedSpares()[0], "1:physicaldrive 1I:1:5");
    ClearSparePlacements();
    EXPECT_TRUE(GetPlacedSpares().empty());
}

// The refused controller's one-line summary stands above the reason.
const char kFirmware204Refusal[] =
    "\nOrrin Array S110-8i in Slot 1             (sn: OAC1OLDFW001  )\n\nFIRMWARE UPGRADE REQUIRED: The firmware running on this controller has a "
    "known \n                           potential for data loss that can occur while\n                           "
    "executing a surface analysis scan. This controller\n                           cannot be configured until the "
    "firmware is upgraded \n                           to version 2.08 or later. This issue affects all\n       "
    "                    Orrin Array M310/M310e/M710 controllers running\n                           version 2.04 "
    "firmware.\n\n\n";
const char kSurfaceAnalysisAdvisory[] =
    "\nFIRMWARE UPGRADE REQUIRED: A firmware update is recommended for this controller\n                           to "
    "prevent rare potential data write errors on a\n                           RAID 1 or RAID 1+0 volume in a "
    "scenario of\n                           concurrent background surface analysis and I/O write\n              "
    "             operations.  See the controller maker's customer\n                           advisory on this "
    "issue for the firmware version that\n                           corrects it.\n\n\n";
const char kRaid5Warning[] =
    "\nWarning: RAID 5 Logical Volume detected without a cache module. Performance\n         will be degraded.\n\n\n";

TEST_F(TargetResolutionTest, RefusedControllersPrintWhyAndAdvisoriesOnlyWarn)
{
    // Old firmware refuses the controller: its summary and the reason, no
    // error, and no "not detected" after them.
    EXPECT_EQ(Resolve("ctrl slot=1"), "");
    EXPECT_EQ(Output(), kFirmware204Refusal);
    EXPECT_TRUE(IsCommandErrorFree());
    EXPECT_FALSE(checksPassed_);

    // The advisories warn and admit; the RAID 5 one only when nothing is
    // about to be changed.
    EXPECT_EQ(Resolve("ctrl slot=2"), "Orrin Array S100-4i in Slot 2");
    EXPECT_EQ(Output(), std::string(kSurfaceAnalysisAdvisory) + kRaid5Warning);
    EXPECT_EQ(Resolve("ctrl slot=2", true, "modify"), "Orrin Array S100-4i in Slot 2");
    EXPECT_EQ(Output(), kSurfaceAnalysisAdvisory);
    EXPECT_TRUE(checksPassed_);

    const std::string healthy = "Orrin Array C110-8i in Slot 0 (Embedded) Orrin Array S100-4i in Slot 2 "
                                "Orrin Array C110-8i in Slot 5";
    EXPECT_EQ(Resolve("ctrl all"), healthy + " FAC:944920629");
    EXPECT_EQ(Output(), std::string(kFirmware204Refusal) + kSurfaceAnalysisAdvisory + kRaid5Warning);
    // A detailed configuration listing keeps the refused controller.
    EXPECT_EQ(Resolve("ctrl all", false, "show config detail"),
              "Orrin Array C110-8i in Slot 0 (Embedded) Orrin Array S110-8i in Slot 1 Orrin Array S100-4i in Slot 2 "
              "Orrin Array C110-8i in Slot 5 FAC:944920629");
}

} // namespace
