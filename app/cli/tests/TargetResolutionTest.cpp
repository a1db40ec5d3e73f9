// Target lines resolved against the command-line test machine: the devices
// each selects, or the error it prints.
#include "app/cli/engine/CTarget.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/grammar/CommandGrammar.h"
#include "app/cli/show/CLIStringMapper.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/targets/ControllerWarnings.h"
#include "app/cli/targets/DeviceTargets.h"
#include "app/cli/targets/SparePlacements.h"
#include "app/cli/targets/TargetWords.h"
#include "app/cli/tests/ExecutorFixture.h"
#include "app/startup/ReadCacheControl.h"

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
    if (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_REMOTE_VOLUME"))
        return "remote volume " + device->GetAttribute("ATTR_NAME_VOLUME_NUMBER").ToString();
    return name;
}

class TargetResolutionTest : public CliTest::ExecutorFixture {
protected:
    void SetUp() override
    {
        ExecutorFixture::SetUp();
        Start(WebUiTest::SourcePath(MachineFile()));
        GlobalCLIStringMapper();
    }
    virtual const char* MachineFile() const { return "app/cli/tests/data/cli_machine.json"; }
    Core::DevicePtr Controller(const std::string& slot)
    {
        return *FindDevicesOfType(GetTreeRoot(), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", {{"ATTR_NAME_SLOT", slot}}).Begin();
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
        {"ctrl slot=4", "", "Error: The controller identified by \"slot=4\" was not detected."},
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
        {"ctrl slot=0 ld osname=\\\\.\\PhysicalDrive1", "logicaldrive 2", ""},
        // Slot 6 runs in mixed mode. All its drives in six passes: the spare,
        // the transient data drive, unassigned, HBA mode, 4K native, data.
        {"ctrl slot=6 pd all", "2I:1:4 2I:1:3 2I:1:5 1I:2:1 1I:2:2 4K Blocksize Physical Drive 2I:1:6 2I:1:1 2I:1:2",
         ""},
        // An array keeps its transient data drive and its spare, never a 4K
        // native drive.
        {"ctrl slot=6 array A pd all", "2I:1:1 2I:1:2 2I:1:3 2I:1:4", ""},
        {"ctrl slot=6 pd allunassigned", "2I:1:5", ""},
        {"ctrl slot=6 ssdpd all", "1I:2:2", ""},
        // A drive the host sees in HBA mode has a name of the system's own.
        {"ctrl slot=6 pd osname=\\\\.\\PhysicalDrive5", "1I:2:2", ""},
        // Remote volumes answer a number no logical drive has.
        {"ctrl slot=6 ld all", "logicaldrive 1", ""},
        {"ctrl slot=6 ld 5", "remote volume 5", ""},
        {"ctrl slot=6 ld 3", "", "Error: The specified device does not have a logicaldrive identified by \"3\"."},
        // Slot 91's box 2 hangs on no port: a bare box number finds it.
        {"ctrl slot=91 enclosure 2", "OR-BACKPLANE    , Box 2", ""},
        {"ctrl slot=91 enclosure 1i:2", "",
         "Error: The specified device does not have a Storage Enclosure identified by\n       \"1I:2\""},
        {"ctrl slot=91 pd all", "1I:1:1 2:2", ""},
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
const char kNewerSoftwareRefusal[] =
    "\nOrrin Array C110-8i in Slot 7           \n\nAPPLICATION UPGRADE REQUIRED: This controller has been configured with a "
    "more\n                              recent version of software.\n                              To prevent data "
    "loss, configuration changes to\n                              this controller are not allowed.\n              "
    "                Please upgrade to the latest version to be able\n                              to continue to "
    "configure this controller.\n\n\n";
// The cache refusals end without the extra line end of the others.
const char kCacheProblemRefusal[] =
    "\nOrrin Array C110-8i in Slot 8             (sn: OAC8CACHE001  )\n\nCACHE STATUS PROBLEM DETECTED: The cache on this controller has a "
    "problem.\n                               To prevent data loss, configuration changes to\n                     "
    "          this controller are not allowed.\n                               Please replace the cache to be "
    "able to continue \n                               to configure this controller.\n\n";
// The reason configuration is disabled comes first, then the refusal.
const char kMissingCacheModuleRefusal[] =
    "\n\nController: Orrin Array C110-8i in slot 9 is connected to a SAS expander which is not supported due to a "
    "missing cache module, out of date firmware, or unsupported configuration. Access to the storage may be disabled. "
    "If access to the storage is available, making any configuration change will lead to potential data loss on "
    "those logical drives.\n\nOrrin Array C110-8i in Slot 9             (sn: OAC9NOCACHE1  )\n\nCACHE STATUS PROBLEM DETECTED: The controller is "
    "disabled because the cache\n                               module is not attached. Please re-attach the\n    "
    "                           cache module to re-enable the controller.\n\n";
const char kIncompatibleCacheRefusal[] =
    "\nOrrin Array C110-8i in Slot 90            (sn: OAC90CACHE01  )\n\nCACHE STATUS PROBLEM DETECTED: Incompatible Cache Module attached to "
    "this\n                               controller. Access to all storage connected to\n                        "
    "       this controller has been disabled. Replace the\n                               Cache Module to "
    "re-enable all storage.\n\n";
const char kUnsupportedConfigurationReason[] =
    "\n\nController: Orrin Array C110-8i in slot 91 has an unsupported configuration. You may reconfigure the "
    "controller, but the existing configuration and data will be overwritten and potentially lost.\n";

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

    // Slot 91's configuration is disabled, which only warns. Its drives are
    // not in the tree before it is read for a command of its own, so none is
    // listed here.
    EXPECT_EQ(Resolve("ctrl all"), "Orrin Array C110-8i in Slot 0 (Embedded) Orrin Array S100-4i in Slot 2 "
                                   "Orrin Array C110-8i in Slot 5 Orrin Array C110-8i in Slot 6 "
                                   "Orrin Array C110-8i in Slot 91 Failed Controller in Slot 3");
    EXPECT_EQ(Output(), std::string(kFirmware204Refusal) + kSurfaceAnalysisAdvisory + kRaid5Warning +
                            kNewerSoftwareRefusal + kCacheProblemRefusal + kMissingCacheModuleRefusal +
                            kIncompatibleCacheRefusal + kUnsupportedConfigurationReason);
    // A detailed configuration listing keeps the refused controllers.
    EXPECT_EQ(Resolve("ctrl all", false, "show config detail"),
              "Orrin Array C110-8i in Slot 0 (Embedded) Orrin Array S110-8i in Slot 1 Orrin Array S100-4i in Slot 2 "
              "Orrin Array C110-8i in Slot 5 Orrin Array C110-8i in Slot 6 Orrin Array C110-8i in Slot 7 "
              "Orrin Array C110-8i in Slot 8 Orrin Array C110-8i in Slot 9 Orrin Array C110-8i in Slot 90 "
              "Orrin Array C110-8i in Slot 91 Failed Controller in Slot 3");
}

TEST_F(TargetResolutionTest, EachRefusedControllerPrintsWhyAndSetsItsCheckFlag)
{
    enum Check { kFirmware, kApplication, kCache };
    const struct {
        const char* slot;
        const char* name;
        Check check;
        const char* output;
    } cases[] = {
        {"1", "Orrin Array S110-8i in Slot 1", kFirmware, kFirmware204Refusal},
        {"7", "Orrin Array C110-8i in Slot 7", kApplication, kNewerSoftwareRefusal},
        {"8", "Orrin Array C110-8i in Slot 8", kCache, kCacheProblemRefusal},
        {"9", "Orrin Array C110-8i in Slot 9", kCache, kMissingCacheModuleRefusal},
        {"90", "Orrin Array C110-8i in Slot 90", kCache, kIncompatibleCacheRefusal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        const std::string selector = std::string("ctrl slot=") + c.slot;
        EXPECT_EQ(Resolve(selector), "");
        EXPECT_EQ(Output(), c.output);
        EXPECT_TRUE(IsCommandErrorFree());
        EXPECT_FALSE(checksPassed_);
        EXPECT_EQ(Resolve(selector, false, "show config detail"), c.name) << "kept to show its configuration";

        // The one check that refuses it.
        CTarget target(CLIPrinter(&sink_, true));
        const Core::DevicePtr controller = Controller(c.slot);
        const bool passed[] = {target.CheckFirmwareNeedsUpgrade(controller),
                               target.CheckApplicationNeedsUpgrade(controller), target.CheckCacheStatus(controller)};
        for (int check = kFirmware; check <= kCache; ++check)
            EXPECT_EQ(passed[check], check != c.check) << check;
    }
}

const char kUnsupportedMemberDrives[] =
    "\nController: Orrin Array C110-8i in slot 91\nThe following physical drive(s) is part of a logical drive that is "
    "not supported by the current configuration. Any configuration command (e.g. logical drive creation, array "
    "expansion, etc.) or modification to the controller will result in the loss of all existing data on the disabled "
    "logical drive(s).\n 2:2\n";

TEST_F(TargetResolutionTest, DisabledConfigurationWarnsOfItsDrivesFromTheFirstCommandOn)
{
    // The tree holds only the controllers until one is read for a command:
    // the drive in a box without a port is listed the first time all the
    // same, by box and bay.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(Resolve("ctrl slot=91", true, "modify"), "Orrin Array C110-8i in Slot 91");
        EXPECT_EQ(Output(), std::string(kUnsupportedConfigurationReason) + kUnsupportedMemberDrives);
        EXPECT_TRUE(checksPassed_);
        EXPECT_TRUE(IsCommandErrorFree());
    }
}

TEST_F(TargetResolutionTest, EachDisabledConfigurationReasonHasItsText)
{
    const std::string overwritten = " You may reconfigure the controller, but the existing configuration and data will "
                                    "be overwritten and potentially lost.";
    const std::string lost = " Any configuration command (e.g. logical drive creation, array expansion, etc.) or "
                             "modification to the controller will result in the loss of all existing data on the "
                             "disabled volume(s).";
    const struct {
        const char* suffix;
        std::string text;
    } cases[] = {
        {"HAS_UNSUPPORTED_CONFIG", "has an unsupported configuration." + overwritten},
        {"MAX_VOLUMES_REACHED", "contains more logical drives than are supported in the current configuration." + lost},
        {"MAX_PDRIVES_REACHED",
         "has a configuration that requires more physical drives than are currently supported." + overwritten},
        {"NOT_BACKWARDS_COMPATIBLE",
         "contains a volume that was created with a different version of controller firmware and is not "
         "backward-compatible with the current version of firmware." +
             overwritten},
        {"HAS_UNSUPPORTED_PARITY_RAID",
         "contains one or more logical drives with a RAID level that is not supported in the current configuration." +
             lost},
        {"EXPANDER_FOUND_ON_ZMR",
         "is connected to a SAS expander which is not supported due to a missing cache module, out of date firmware, "
         "or unsupported configuration. Access to the storage may be disabled. If access to the storage is available, "
         "making any configuration change will lead to potential data loss on those logical drives."},
        {"HAS_EXCEEDED_ZMR_MAX_VOLUMES",
         "is operating without a cache module and contains more logical drives than are supported in the current "
         "configuration." +
             lost},
        {"BAD_VOLUME_POS_ON_ZMR", "is operating without a cache module and has a bad volume position." + lost},
        {"HAS_UNSUPPORTED_ZMR_RAID",
         "is operating without a cache module and contains one or more logical drives with a RAID level that is not "
         "supported in the current configuration." +
             lost},
        {"BAD_DRIVE_INDEX_ON_ZMR",
         "is operating without a cache module and has an invalid physical drive connection." + lost},
        // A reason the texts do not know.
        {"REDUNDANT_PATHS_NOT_SUPPORTED", "has an unknown disabled configuration status message." + lost},
    };
    Resolve("ctrl slot=91");
    const Core::DevicePtr controller = Controller("91");
    const CLIPrinter printer(&sink_, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS",
                                                      std::string("ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_") +
                                                          c.suffix));
        sink_.ClearChunks();
        EXPECT_TRUE(PrintControllerConfigurationWarnings(printer, controller, true));
        EXPECT_EQ(Output(), "\n\nController: Orrin Array C110-8i in slot 91 " + c.text + "\n" + kUnsupportedMemberDrives);
    }

    // Without the reason the drives are still listed; with neither there is
    // nothing to say.
    sink_.ClearChunks();
    EXPECT_TRUE(PrintControllerConfigurationWarnings(printer, controller, false));
    EXPECT_EQ(Output(), kUnsupportedMemberDrives);
    sink_.ClearChunks();
    EXPECT_FALSE(PrintControllerConfigurationWarnings(printer, Controller("5"), true));
    EXPECT_EQ(Output(), "");
}

TEST_F(TargetResolutionTest, SepTargetsDiscoverTheEnclosuresSepsAfresh)
{
    CTarget target(CLIPrinter(&sink_, true));
    target.ParseCommandLine("controller slot=0 show", TargetDeviceList(), false, false, "show");
    // Admission has just read the controller, so its answers would come
    // from the read cache; emptied, the discovery's own commands show.
    VWDCOMMON::ClearReadCache(Controller("0"));
    sim_->machine().Log().Clear();
    EXPECT_TRUE(ResolveSepTarget(target, "all"));
    TargetDeviceList devices;
    target.AppendDevices(devices);
    ASSERT_EQ(devices.Size(), 1u);
    EXPECT_EQ(ShortName(devices.Begin()->second.first), "SEP 20");
    // The SEP at device 20 identified again (identify physical drive, its
    // number in CDB byte 5).
    std::size_t identified = 0;
    for (const Sim::CommandRecord& record : sim_->machine().Log().Bmic(0x15))
        identified += record.target32 == 20u << 24 ? 1 : 0;
    EXPECT_EQ(identified, 1u);
}

class CellTargetResolutionTest : public TargetResolutionTest {
protected:
    const char* MachineFile() const override { return "app/cli/tests/data/cli_cell_machine.json"; }
};

TEST_F(CellTargetResolutionTest, IpfWordsSelectTheControllerOfTheirCabinetBayAndChassis)
{
    const TargetCase cases[] = {
        {"ctrl iocabinet=1 iobay=2 iochassis=3", "Orrin Array C110-8i in Slot 45 (0,0,1,2,3)", ""},
        {"ctrl iocabinet=1 iobay=2 iochassis=4", "Orrin Array C110-8i in Slot 45 (0,0,1,2,4)", ""},
        {"ctrl iocabinet=1 iobay=3 iochassis=3", "",
         "Error: The controller identified by \"iocabinet=1\" was not detected."},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Resolve(c.line), c.devices);
        if (*c.error == '\0')
            EXPECT_EQ(Output(), "");
        else
            EXPECT_NE(Output().find(c.error), std::string::npos) << Output();
    }
}

} // namespace
