// The enclosure, SEP, expander and port printers on hand-made trees: SEP
// reads that succeed, fail or are absent (and the reenumeration after
// zoning), summary lines, bay sums, serial numbers, path lines, and the
// port's forms.
#include "app/cli/tests/ShowPrinterTestTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VWDCML_PRIVATE {
namespace {

using FacadeTest::Node;
using ShowTest::Scripted;
using ShowTest::ScriptedDevice;

// Builds a small tree of controller, enclosure and hand-set child devices, prints chosen nodes
// with Show and compares the text with what the printers should give. Reads are played by scripts:
// a printer runs an operation on a scripted device, the script may set an attribute, and a line
// for it then appears in the output. The performed lists and reenumeration counters record what
// the printers ran, so the tests check side effects beside the text. Scripts must be in place
// before Show is called, and the counters add up over repeated calls until a test resets them.
class EnclosurePrinters : public ShowTest::ShowPrinterTest {
protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the base's, so the base is called explicitly, before anything
        // is hung below its top_.
        ShowPrinterTest::SetUp();
        // Scripted rather than a plain node, because the SEP test reads the controller's
        // reenumeration counter.
        controller_ = AddScripted(top_, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                                  {{"ATTR_NAME_CONTROLLER_NAME", "C2"},
                                   {"ATTR_NAME_SLOT", "2"},
                                   {"ATTR_NAME_MARKETING_NAME", "Orrin Array T2"}});
        // Port, box and status end up in the enclosure's name line as "at Port 2E, Box 2, OK"; the
        // detailed form prints port and box once more on lines of their own.
        enclosure_ = AddScripted(controller_, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
                                 {{"ATTR_NAME_MARKETING_NAME", "Orrin 24-Bay JBOD"},
                                  {"ATTR_NAME_PORT", "2E"},
                                  {"ATTR_NAME_BOX", "2"},
                                  {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
    }

    // A SEP whose three reads answer as given (nullptr: not offered); a
    // successful read publishes its attribute as the real ones do.
    Scripted AddSep(const char* modeRead, const char* zoningRead, const char* infoRead)
    {
        // These attributes are there without a read, so their lines appear whatever the three
        // reads do. The vendor ID carries trailing blanks on purpose: the expected text has
        // "ORRIN" directly followed by the line end.
        const Scripted sep = AddScripted(enclosure_, "ATTR_VALUE_TYPE_SEP",
                                         {{"ATTR_NAME_DEVICE_NUMBER", "151"},
                                          {"ATTR_NAME_MARKETING_NAME", "SXB24 Enclosure Processor"},
                                          {"ATTR_NAME_WWID", "5F3A1C0001300970"},
                                          {"ATTR_NAME_VENDOR_ID", "ORRIN   "},
                                          {"ATTR_NAME_SEP_VERSION", "(1) 3.10"}});
        // Ties an operation to the outcome wanted for it and to the attribute that a success sets
        // on the device.
        struct Read {
            const char* operation;
            const char* outcome;
            const char* attribute;
            const char* value;
        };
        // The attribute each success sets is what the printer turns into a line, for example
        // ATTR_NAME_IO_MODULE_SERIAL_NUMBER with IOM0042 into "IO Module Serial Number: IOM0042".
        for (const Read& read :
             {Read{"OPERATION_READ_SEP_CONFIGURATION_MODE", modeRead, "ATTR_NAME_CURRENT_CONFIGURATION_MODE",
                   "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_1"},
              Read{"OPERATION_READ_SEP_ZONING", zoningRead, "ATTR_NAME_ENABLE_SEP_ZONING",
                   "ATTR_VALUE_ENABLE_SEP_ZONING_TRUE"},
              Read{"OPERATION_READ_SEP_INFO", infoRead, "ATTR_NAME_IO_MODULE_SERIAL_NUMBER", "IOM0042"}}) {
            // Without a script the operation is not there to be run, which is a different case
            // from one that runs and fails.
            if (read.outcome == nullptr)
                continue;
            // The exact text "ok" means success; other text, such as "failed", makes the read
            // fail.
            const bool succeeds = std::string(read.outcome) == "ok";
            // The captures are copies because the script runs later, inside Show, when the list
            // this loop walks is gone. A capture by reference would dangle.
            sep->Script(read.operation, [read, succeeds](ScriptedDevice& device) {
                // A failing read leaves the attribute unset, so the printer has no value for the
                // line.
                if (!succeeds)
                    return ShowTest::Failed();
                device.Set(read.attribute, read.value);
                return ShowTest::Succeeded();
            });
        }
        return sep;
    }

    // Parent of the enclosure and source of the heading "Orrin Array T2 in Slot 2" in the expected
    // texts.
    Scripted controller_;
    // Parent of the SEPs, expanders and drive cages that the tests add.
    Scripted enclosure_;
};

// A failed read and an absent one must give the same text: the line is left out and the rest of
// the record still prints. The controller is to be reenumerated once when the reads succeed, and
// not at all when they fail or are absent.
TEST_F(EnclosurePrinters, SepReadsDecideTheirLinesAndZoningRediscoversTheController)
{
    // A row gives the outcome of the three reads, the end of the record and the number of
    // controller reenumerations expected.
    struct Case {
        const char* modeRead;
        const char* zoningRead;
        const char* infoRead;
        const char* lines; // after the version line
        int reenumerations;
    };
    // The expected tails begin after the Vendor ID line. The configuration mode stands before the
    // SEP version, zoning and the serial number after it; the version is in all three rows because
    // it needs no read.
    const Case cases[] = {
        {"ok", "ok", "ok",
         "      Current Configuration Mode: 1\n"
         "      SEP: (1) 3.10\n"
         "      SEP Zoning: on\n"
         "      IO Module Serial Number: IOM0042\n",
         1},
        {"failed", "failed", "failed", "      SEP: (1) 3.10\n", 0},
        {nullptr, nullptr, nullptr, "      SEP: (1) 3.10\n", 0},
    };
    for (const Case& c : cases) {
        // The controller lives through the whole loop, so its counter has to start from zero for
        // each row.
        controller_->reenumerations = 0;
        const Scripted sep = AddSep(c.modeRead, c.zoningRead, c.infoRead);
        // The heading, name, number, WWID and vendor lines are common to the rows, and comparing
        // the whole text also catches a stray extra line.
        EXPECT_EQ(Show({sep}), "Orrin Array T2 in Slot 2\n"
                               "\n"
                               "   SXB24 Enclosure Processor \n"
                               "      Device Number: 151\n"
                               "      WWID: 5F3A1C0001300970\n"
                               "      Vendor ID: ORRIN\n" +
                                   std::string(c.lines))
            << (c.modeRead ? c.modeRead : "absent");
        EXPECT_EQ(controller_->reenumerations, c.reenumerations);
        // Takes the SEP out again, so that the next row starts with an enclosure that holds none
        // of the earlier ones.
        enclosure_->RemoveChild(sep);
    }
}

TEST_F(EnclosurePrinters, SummaryLinesShowTheActivePathAndWhetherConfigurable)
{
    // Has both a port of its own, 1I, and an active path port, 2E. The expected line shows 2E, so
    // the active path wins.
    const Node expander = Add(enclosure_, "ATTR_VALUE_TYPE_EXPANDER",
                              {{"ATTR_NAME_DEVICE_NUMBER", "150"},
                               {"ATTR_NAME_WWID", "5F3A1C0001300960"},
                               {"ATTR_NAME_PORT", "1I"},
                               {"ATTR_NAME_ACTIVE_PATH_PORT", "2E"},
                               {"ATTR_NAME_ACTIVE_PATH_BOX", "2"}});
    // The mode read is scripted to succeed although the summary must not run it; otherwise the
    // check for an empty performed list would prove little.
    const Scripted sep = AddSep("ok", nullptr, nullptr);
    // Offering this write operation is what brings "Configurable" into the SEP's line; the
    // operation itself is never run here.
    sep->Offer("OPERATION_WRITE_SET_SEP_ZONING", "");
    const Node bare = Add(enclosure_, "ATTR_VALUE_TYPE_EXPANDER");
    // The active box alone names no box; an expander without a number keeps
    // the blank of its name; nothing is read in this form.
    EXPECT_EQ(Show({expander, sep, bare}, {.detail = false}),
              "Orrin Array T2 in Slot 2\n"
              "\n"
              "   Expander 150  (WWID: 5F3A1C0001300960, Port: 2E)\n"
              "\n"
              "   SXB24 Enclosure Processor  (WWID: 5F3A1C0001300970, Configurable)\n"
              "\n"
              "   Expander   (WWID: )\n");
    // The summary has to get by with the attributes already on the device, since a read may cost a
    // controller request or set off a reenumeration.
    EXPECT_TRUE(sep->performed.empty());
}

// Covers the enclosure's full record and then its one-line form on the same device, so the two can
// be compared directly.
TEST_F(EnclosurePrinters, EnclosureDetailWithBaysSerialPathsAndNoDrives)
{
    enclosure_->Set("ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_OK");
    // A serial number of blanks keeps its line but prints trimmed, with nothing after the label's
    // own blank.
    enclosure_->Set("ATTR_NAME_SERIAL_NUMBER", "   ");
    enclosure_->Set("ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_EXTERNAL");
    // Bays are summed over the cages: 12 + 12 gives the expected 24. The cage whose count is no
    // number and the one without the attribute add nothing and do not suppress the line.
    Add(enclosure_, "ATTR_VALUE_TYPE_DRIVE_CAGE", {{"ATTR_NAME_DRIVE_BAYS", "12"}});
    Add(enclosure_, "ATTR_VALUE_TYPE_DRIVE_CAGE", {{"ATTR_NAME_DRIVE_BAYS", "12"}});
    Add(enclosure_, "ATTR_VALUE_TYPE_DRIVE_CAGE", {{"ATTR_NAME_DRIVE_BAYS", "none"}});
    Add(enclosure_, "ATTR_VALUE_TYPE_DRIVE_CAGE");

    // Makes one path as an attribute map. A null argument leaves the attribute out altogether, so
    // the printer meets a missing attribute and not an empty one.
    auto path = [](const char* port, const char* bay, const char* status, const char* active) {
        Core::AttributeMap map;
        map.Replace(Core::NamedAttribute("ATTR_NAME_PORT", port));
        map.Replace(Core::NamedAttribute("ATTR_NAME_BOX", "2"));
        if (bay != nullptr)
            map.Replace(Core::NamedAttribute("ATTR_NAME_BAY", bay));
        if (status != nullptr)
            map.Replace(Core::NamedAttribute("ATTR_NAME_MULTI_DOMAIN_STATUS", status));
        if (active != nullptr)
            map.Replace(Core::NamedAttribute("ATTR_NAME_IS_PATH_ACTIVE", active));
        return Core::AttributeValue(map);
    };
    // Paths are printed in list order, one line each, as port:box:bay and then the status.
    Core::AttributeValueList paths;
    // Complete and active, hence "Active Path: 2E:2:3, OK".
    paths.PushBack(path("2E", "3", "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK", "ATTR_VALUE_IS_PATH_ACTIVE_TRUE"));
    paths.PushBack(path("1I", "", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE", "ATTR_VALUE_IS_PATH_ACTIVE_FALSE"));
    // Carries just port and box. It counts as standby, its place stops after the box, and the
    // comma and blank before the missing status remain.
    paths.PushBack(path("1E", nullptr, nullptr, nullptr));
    // The list of maps goes in as one nested attribute value, which is why SetAttribute is used
    // here and not the text form Set.
    enclosure_->SetAttribute(Core::NamedAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS", Core::AttributeValue(paths)));
    // The discovery succeeds but adds no SEP to the tree, so the record goes straight from the
    // paths to the drives.
    enclosure_->Script("OPERATION_DISCOVER_SEPS", [](ScriptedDevice&) { return ShowTest::Succeeded(); });

    // With no drives in the tree the section is still headed and says "None attached", followed by
    // a closing blank line.
    EXPECT_EQ(Show({enclosure_}), "Orrin Array T2 in Slot 2\n"
                                  "\n"
                                  "   Orrin 24-Bay JBOD at Port 2E, Box 2, OK\n"
                                  "      Fan Status: OK\n"
                                  "      Serial Number: \n"
                                  "      Drive Bays: 24\n"
                                  "      Port: 2E\n"
                                  "      Box: 2\n"
                                  "      Location: External\n"
                                  "      Active Path: 2E:2:3, OK\n"
                                  "      Standby Path: 1I:2, Path Failure\n"
                                  "      Standby Path: 1E:2, \n"
                                  "\n"
                                  "   Physical Drives\n"
                                  "      None attached\n"
                                  "\n");
    // The detailed form runs the discovery exactly once and nothing else on the enclosure.
    EXPECT_EQ(enclosure_->performed, std::vector<std::string>{"OPERATION_DISCOVER_SEPS"});

    // Without detail: the name line only, and nothing run.
    enclosure_->performed.clear();
    // The name line is the same as in the detailed form, and what follows it there is dropped.
    EXPECT_EQ(Show({enclosure_}, {.detail = false}), "Orrin Array T2 in Slot 2\n"
                                                     "\n"
                                                     "   Orrin 24-Bay JBOD at Port 2E, Box 2, OK\n");
    EXPECT_TRUE(enclosure_->performed.empty());
}

// The enclosure's record also prints its SEPs, and it refreshes them first. This shows up as a
// reenumeration of the SEP and as a read that is run twice.
TEST_F(EnclosurePrinters, EnclosureDetailReadsEachSepBeforePrintingIt)
{
    // Offering the info read alone keeps the performed list short: two entries of one operation,
    // with no others mixed in.
    const Scripted sep = AddSep(nullptr, nullptr, "ok");
    const std::string text = Show({enclosure_});
    EXPECT_EQ(sep->reenumerations, 1);
    // Read once before printing, once by the SEP's own printer.
    EXPECT_EQ(sep->performed, (std::vector<std::string>{"OPERATION_READ_SEP_INFO", "OPERATION_READ_SEP_INFO"}));
    // Looks for a fragment instead of the whole text: the SEP's record must follow a blank line
    // and use the same layout as when it is shown by itself.
    EXPECT_NE(text.find("\n\n   SXB24 Enclosure Processor \n      Device Number: 151\n"), std::string::npos) << text;
}

// Ports hang directly below the controller, and a plain slot controller is enough because these
// tests run no operations.
class PortPrinter : public ShowTest::ShowPrinterTest {
protected:
    void SetUp() override
    {
        ShowPrinterTest::SetUp();
        // Name, slot and marketing name; the last two form the heading "Orrin Array T2 in Slot 2".
        controller_ = AddSlotController("C2", "2", "Orrin Array T2");
    }
    Node controller_;
};

TEST_F(PortPrinter, OneLineFormsAndTheConfigBlankLine)
{
    // The ORRINARRAY port mode is displayed as "RAID", in parentheses after the port name.
    const Node raid = Add(controller_, "ATTR_VALUE_TYPE_PORT",
                          {{"ATTR_NAME_PORT_NAME", "1I"}, {"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_ORRINARRAY"}});
    // With no mode attribute the parentheses are left out too.
    const Node modeless = Add(controller_, "ATTR_VALUE_TYPE_PORT", {{"ATTR_NAME_PORT_NAME", "2I"}});
    // A mode whose display text is empty still ends the line.
    const Node blankMode =
        Add(controller_, "ATTR_VALUE_TYPE_PORT", {{"ATTR_NAME_PORT_NAME", "3I"}, {"ATTR_NAME_PORT_MODE", "  "}});
    EXPECT_EQ(Show({raid, modeless, blankMode}, {.detail = false}), "Orrin Array T2 in Slot 2\n"
                                                                    "   Port Name: 1I (RAID)\n"
                                                                    "   Port Name: 2I\n"
                                                                    "   Port Name: 3I\n");
    // The config layout drops the controller heading and puts a blank line before each port
    // instead. The designated initializers must keep the order in which the options are declared,
    // or the code does not compile.
    EXPECT_EQ(Show({raid, modeless}, {.detail = false, .config = true, .configNotes = true}),
              "\n"
              "   Port Name: 1I (RAID)\n"
              "\n"
              "   Port Name: 2I\n");
}

TEST_F(PortPrinter, DetailWithAManagedCable)
{
    // In the detailed form the mode moves from the parentheses to a line of its own and reads
    // "Mixed". True and external values are printed as words, not as their attribute constants.
    const Node port = Add(controller_, "ATTR_VALUE_TYPE_PORT",
                          {{"ATTR_NAME_PORT_NAME", "2E"},
                           {"ATTR_NAME_PORT_ID", "1"},
                           {"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_MIXED"},
                           {"ATTR_NAME_PORT_CONNECTION_NUMBER", "1"},
                           {"ATTR_NAME_SAS_ADDRESS", "5F3A1C0001000100"},
                           {"ATTR_NAME_PORT_LOCATION", "ATTR_VALUE_PORT_LOCATION_EXTERNAL"},
                           {"ATTR_NAME_MANAGED_CABLE_CONNECTED", "ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE"},
                           {"ATTR_NAME_MANAGED_CABLE_LENGTH", "2"},
                           {"ATTR_NAME_MANAGED_CABLE_SERIALNO", "OMC0042"},
                           {"ATTR_NAME_MANAGED_CABLE_PARTNO", "OR-MC-SFF8644-2M"}});
    // A port with just a name prints its name line alone, so missing attributes, the cable's
    // included, leave no empty labels behind.
    const Node plain = Add(controller_, "ATTR_VALUE_TYPE_PORT", {{"ATTR_NAME_PORT_NAME", "1I"}});
    EXPECT_EQ(Show({port, plain}), "Orrin Array T2 in Slot 2\n"
                                   "   Port Name: 2E\n"
                                   "         Port ID: 1\n"
                                   "         Port Mode: Mixed\n"
                                   "         Port Connection Number: 1\n"
                                   "         SAS Address: 5F3A1C0001000100\n"
                                   "         Port Location: External\n"
                                   "         Managed Cable Connected: True\n"
                                   "         Managed Cable Length: 2\n"
                                   "         Managed Cable Serial Number: OMC0042\n"
                                   "         Managed Cable Part Number: OR-MC-SFF8644-2M\n"
                                   "   Port Name: 1I\n");
}

} // namespace
} // namespace VWDCML_PRIVATE
