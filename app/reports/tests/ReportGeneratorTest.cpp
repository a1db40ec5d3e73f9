// Whole reports of simulated machines: the diagnostic report's meta
// properties, sections and errors, its XML read back by Expat, the SSD wear
// report with its workload figures, the choice of devices by whole ids and
// hostile device texts in every rendering.
#include "app/reports/CReportGenerator.h"
#include "app/reports/DeviceReportSection.h"
#include "app/reports/ErrorReport.h"
#include "app/reports/ReportJob.h"
#include "app/reports/ReportValueFormatting.h"
#include "app/reports/tests/ReportRunFixture.h"
#include "app/reports/tests/XmlDocument.h"
#include "app/startup/LibraryVersionText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>

namespace ReportRunTest {
namespace {

using VWDRPL_PRIVATE::PropertyPtr;
using Ids = std::vector<std::string>;

// In the order the report lists them: the two array controllers first, then the adapters. The
// serial number test takes the controllers' ids from the front of this list by index.
const Ids kTopLevelIds = {"AC:1129520553", "AC:580453719", "HBA:48_0_0", "HBA:64_0_0", "HBA:0_23_0"};

// "label=value" per line of a drive's workload block.
std::string WorkloadLines(const PropertyPtr& section)
{
    std::string lines;
    for (auto child = section->ChildrenBegin(); child != section->ChildrenEnd(); ++child) {
        // Other child blocks are skipped, so a section without this block gives an empty text.
        // Each line ends with the size attribute, the length of the value: "8760" gives (4).
        if ((*child)->GetAttribute("id") != "Workload Information")
            continue;
        for (auto line = (*child)->ChildrenBegin(); line != (*child)->ChildrenEnd(); ++line)
            lines += (*line)->GetAttribute("id") + "=" + (*line)->GetAttribute("value") + " (" +
                     (*line)->GetAttribute("size") + ")\n";
    }
    return lines;
}

// Records the device before its children. Should an id occur twice, the later device replaces the
// earlier one.
void IndexById(const Core::DevicePtr& device, std::map<std::string, Core::DevicePtr>& devices)
{
    devices[device->GetValueFor("ATTR_NAME_UNIQUE_ID")] = device;
    for (const Core::DevicePtr& child : device->ChildrenSnapshot())
        IndexById(child, devices);
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size test comes first because the subtraction is unsigned: with a text shorter than end
    // it would wrap round and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class Reports : public ReportRun {};

TEST_F(Reports, DiagnosticReportOfTheDefaultMachine)
{
    StartDefaultMachine();
    // Discovery comes first; BeginKDXReport then runs to the end, so the status is already done
    // when it returns.
    ASSERT_TRUE(VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassKDXReport));
    ASSERT_TRUE(VWDRPL::BeginKDXReport(false, nullptr));
    EXPECT_EQ(VWDRPL::GetReportStatus().state, VWDRPL::kReportDone);

    const PropertyPtr root = Root();
    EXPECT_EQ(root->GetName(), "KDXReport");
    std::vector<std::pair<std::string, std::string>> meta;
    for (auto child = root->ChildrenBegin(); child != root->ChildrenEnd(); ++child)
        if ((*child)->GetName() == "MetaProperty")
            meta.emplace_back((*child)->GetAttribute("id"), (*child)->GetAttribute("value"));
    ASSERT_EQ(meta.size(), 3u);
    EXPECT_EQ(meta[0], std::make_pair(std::string("KDX Version"), GetLibraryVersionText()));
    EXPECT_EQ(meta[1], std::make_pair(std::string("Diagnostic Module Version"), std::string("8.4.13.0")));
    EXPECT_EQ(meta[2].first, "Time Generated");
    // Compared up to the minute only, so the seconds may vary from run to run.
    EXPECT_EQ(meta[2].second.rfind("Monday January 01, 2024 12:00:", 0), 0u) << meta[2].second;
    EXPECT_EQ(ChildIds(root, "Device"), kTopLevelIds);

    // Below a controller its arrays in tree order, then the rest by port,
    // box and bay; a device without a bay never moves past another.
    const PropertyPtr controller = Section("AC:1129520553");
    ASSERT_TRUE(controller);
    EXPECT_EQ(ChildIds(controller, "Device"),
              (Ids{"AC:1129520553,A:0", "AC:1129520553,A:1", "AC:1129520553,A:2", "AC:1129520553,SE:OBX000100",
                   "AC:1129520553,SE:OBX000210", "AC:1129520553,TD:14"}));

    // Every section's errors are its subtree's, the device's own first.
    std::map<std::string, Core::DevicePtr> devices;
    IndexById(VWDRPL_PRIVATE::ReportGlobals().reportRoot, devices);
    // Counts the sections really compared; the loop skips some, and without the count it could
    // pass with nothing checked.
    int checked = 0;
    for (const PropertyPtr& section : Named(root, "Device")) {
        const Ids errors = ChildIds(section, "Errors");
        const auto device = devices.find(section->GetAttribute("id"));
        if (errors.empty() || device == devices.end())
            continue;
        // The expected errors are gathered afresh from the device itself, not read from the
        // report.
        Common::vector<VWDRPL::ErrorReportDevice> expected;
        VWDRPL_PRIVATE::BuildErrorReportDevices(device->second, expected);
        std::vector<std::string> wanted;
        for (const auto& entry : expected)
            wanted.push_back(entry.second.device + " " + entry.second.message);
        std::vector<std::string> shown;
        // Relies on the Errors block being the section's first child. The check for empty errors
        // above makes sure there is a child to dereference.
        for (const PropertyPtr& message : Named(*section->ChildrenBegin(), "Message"))
            shown.push_back(message->GetAttribute("id") + " " + message->GetAttribute("message"));
        EXPECT_EQ(shown, wanted) << section->GetAttribute("id");
        ++checked;
    }
    EXPECT_GT(checked, 40);
    // Makes sure the controller's section does hold messages, so the comparisons were not all
    // between empty lists.
    ASSERT_FALSE(Named(controller, "Message").empty());
}

TEST_F(Reports, ExpatReadsOneDeviceElementPerReportDeviceWithItsSerial)
{
    StartDefaultMachine();
    ASSERT_TRUE(VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassKDXReport));
    ASSERT_TRUE(VWDRPL::BeginKDXReport(false, nullptr));
    const std::string xml = VWDRPL::GetReportText(2);
    ASSERT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KDXReport>\r\n", 0), 0u);
    std::string error;
    // Owns the parsed elements; the plain pointers collected below are valid only while it lives.
    const std::unique_ptr<XmlElement> document = ParseXml(xml, error);
    ASSERT_TRUE(document) << error;
    std::vector<const XmlElement*> devices;
    document->Collect("Device", devices);

    // Counted from the description: 2 controllers with 3 arrays, 6 logical
    // drives, 3 enclosures, 20 drives, a tape drive, 2 enclosure processors
    // and an expander; 3 adapters with 2 enclosures, 2 processors and 7
    // drives behind them, and the NVMe drive.
    EXPECT_EQ(devices.size(), 55u);

    // Each controller's drive shows the serial number it was described with.
    const Sim::MachineDescription description = sim_->machine().Snapshot();
    std::map<std::string, std::string> describedSerials;
    std::size_t controllerIndex = 0;
    for (const Sim::Adapter& adapter : description.adapters) {
        if (!adapter.controller)
            continue;
        // The index moves only for adapters with a controller, so this needs the description to
        // name its controllers in the order of kTopLevelIds. The key has the form
        // "AC:1129520553,PD:12".
        const std::string controllerId = kTopLevelIds[controllerIndex++];
        for (const Sim::PhysicalDrive& drive : adapter.controller->drives)
            describedSerials[controllerId + ",PD:" + std::to_string(drive.index)] = drive.serialNumber;
    }
    ASSERT_EQ(describedSerials.size(), 20u);
    std::size_t matched = 0;
    for (const XmlElement* device : devices) {
        const auto described = describedSerials.find(device->Attribute("id"));
        if (described == describedSerials.end())
            continue;
        std::vector<const XmlElement*> properties;
        device->Collect("MetaProperty", properties);
        // A set lets the same serial number appear more than once in a section but makes the
        // comparison fail on a second, different one.
        std::set<std::string> serials;
        for (const XmlElement* property : properties)
            if (property->Attribute("id") == "Drive Serial Number")
                serials.insert(property->Attribute("value"));
        EXPECT_EQ(serials, std::set<std::string>{described->second}) << device->Attribute("id");
        ++matched;
    }
    // Catches a described drive that has no element at all, which the loop over the elements
    // cannot notice.
    EXPECT_EQ(matched, describedSerials.size());
}

TEST_F(Reports, SsdWearReportHoldsExactlyTheSsdsWithTheirWorkload)
{
    StartDefaultMachine();
    ASSERT_TRUE(VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassSSDReport));
    ASSERT_TRUE(VWDRPL::BeginSSDReport(false, nullptr));
    const PropertyPtr root = Root();
    EXPECT_EQ(root->GetName(), "OrrinSSDWearGaugeReport");

    // Asks whether the port attribute exists and not whether it is filled, because the NONOAPD
    // drives carry an empty one. Comparing the whole map also fails on an extra section with a
    // port.
    std::map<std::string, std::string> ports;
    for (const PropertyPtr& section : Named(root, "Device"))
        if (section->Attributes().Contains("port"))
            ports[section->GetAttribute("id")] = section->GetAttribute("port");
    EXPECT_EQ(ports, (std::map<std::string, std::string>{
                         {"AC:1129520553,PD:12", "2I"},
                         {"AC:1129520553,PD:13", "2I"},
                         {"AC:580453719,PD:140", "2E"},
                         {"AC:580453719,PD:141", "2E"},
                         {"NONOAPD:5F3A1D0002000040", ""},
                         {"NONOAPD:5F3A1D000200004F", ""},
                         {"NONOAPD:5F3A1D00020000AF", ""},
                         {"NONOAPD:5F3A1D000400000F", ""},
                         {"NONOAPD:ONV3A1B2C3D4E5", ""},
                     }));
    // Rotating drives have no section at all.
    EXPECT_FALSE(Section("AC:1129520553,PD:0"));

    // The figures follow from the first rows: 2000000000 blocks * 512 bytes are 1.024 TB, 8760
    // hours are 12 months of 730 hours, 1.024 / 12 is 0.085333 TB a month, and twelve such months
    // project to 1.024 TB a year.
    EXPECT_EQ(WorkloadLines(Section("AC:580453719,PD:140")), "Power-on Hours=8760 (4)\n"
                                                             "Total LBA Read=2000000000 (10)\n"
                                                             "Total LBA Written=0 (1)\n"
                                                             "Workload Rating (TB/Yr)=3650 (4)\n"
                                                             "Month(s) of Operation=12.000000 (9)\n"
                                                             "Total Bytes Read (TB)=1.024000 (8)\n"
                                                             "Total Bytes Written (TB)=0.000000 (8)\n"
                                                             "Total Combined Read/Write Bytes (TB)=1.024000 (8)\n"
                                                             "Workload Rate (TB/Month)=0.085333 (8)\n"
                                                             "Projected Rate (TB/Year)=1.024000 (8)\n"
                                                             "SSD Usage Remaining (%)=87.50 (5)\n");
    // This drive shows a text in place of the rating number, and the size counts that text's 14
    // characters.
    const std::string rated0 = WorkloadLines(Section("AC:580453719,PD:141"));
    EXPECT_NE(rated0.find("Workload Rating (TB/Yr)=None Available (14)\n"), std::string::npos) << rated0;

    // The wear report renders as a script object and as text only.
    EXPECT_EQ(VWDRPL::GetReportText(0), "");
    EXPECT_EQ(VWDRPL::GetReportText(2), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    EXPECT_EQ(VWDRPL::GetReportText(1).rfind("var OrrinSSDWearGaugeReportJSON = { \r\n", 0), 0u);
    // Format numbers 4 and -1 have no rendering here and give an empty text.
    EXPECT_EQ(VWDRPL::GetReportText(4), "");
    EXPECT_EQ(VWDRPL::GetReportText(-1), "");
}

TEST_F(Reports, OnlyWholeIdsSelectADevice)
{
    StartDefaultMachine();
    VWDRPL_PRIVATE::CReportGenerator generator;
    // A longer id that merely contains the controller's selects nothing.
    ASSERT_TRUE(generator.BuildReportTree(nullptr, "AC:11295205530,AC:58045371", false, false));
    EXPECT_TRUE(ChildIds(Root(), "Device").empty());
    const Core::DevicePtr reportRoot = VWDRPL_PRIVATE::ReportGlobals().reportRoot;
    // Unselected controllers count nothing; adapters always count.
    EXPECT_EQ(generator.CountReportDevices(reportRoot, "AC:11295205530"),
              generator.CountReportDevices(reportRoot, "HBA:48_0_0"));
    // Every top-level device chosen counts as many as no choice at all.
    std::string everyId;
    for (const Core::DevicePtr& child : reportRoot->ChildrenSnapshot())
        everyId += child->GetValueFor("ATTR_NAME_UNIQUE_ID") + ",";
    // An empty list means no choice and counts everything. The strict comparison shows that the
    // controllers do add to the count, so the equality after it says something.
    EXPECT_GT(generator.CountReportDevices(reportRoot, ""), generator.CountReportDevices(reportRoot, "HBA:48_0_0"));
    EXPECT_EQ(generator.CountReportDevices(reportRoot, everyId), generator.CountReportDevices(reportRoot, ""));

    // The ids are given in reverse, yet the sections follow the order of the tree: the controller
    // comes first.
    ASSERT_TRUE(generator.BuildReportTree(nullptr, "HBA:64_0_0,AC:580453719", true, false));
    EXPECT_EQ(ChildIds(Root(), "Device"), (Ids{"AC:580453719", "HBA:64_0_0"}));
    // With a single device, no section below the selected ones.
    EXPECT_EQ(Named(Root(), "Device").size(), 2u);

    struct Case {
        const char* ids;
        const char* id;
        bool held;
    };
    // Covers an id that is part of another, empty items and trailing commas. An empty id is not
    // held, not even by a list with an empty item in it.
    for (const Case& c : {Case{"AC:10", "AC:1", false}, Case{"AC:1,AC:10", "AC:10", true}, Case{"AC:1", "", false},
                          Case{"", "", false}, Case{"AC:1,", "", false}, Case{"A,B", "B", true},
                          Case{"A,,B", "B", true}, Case{",", "", false}})
        EXPECT_EQ(VWDRPL_PRIVATE::ReportSelection(c.ids).Has(c.id), c.held) << c.ids << " / " << c.id;
}

// Every total a build reports, beside the total counted again from the root
// at that moment; the zeros before the refresh has counted are left out.
class TotalRecorder : public VWDRPL_PRIVATE::KDXStateReporter {
public:
    // Keeps a reference to the generator, which must therefore outlive the recorder; the ids are
    // the recorder's own copy.
    TotalRecorder(VWDRPL_PRIVATE::CReportGenerator& generator, std::string ids)
        : generator_(generator), ids_(std::move(ids))
    {
    }

    bool ReportState(int, int, int, const std::string&, int, int devicesTotal, const std::string&) override
    {
        // Zeros are dropped only until the first real total; a later zero is recorded and
        // compared.
        if (devicesTotal == 0 && reported.empty())
            return true;
        reported.push_back(devicesTotal);
        // Counts within the callback because the tree can change between steps; a count made after
        // the build would only describe the final tree.
        recounted.push_back(generator_.CountReportDevices(VWDRPL_PRIVATE::ReportGlobals().reportRoot, ids_));
        return true;
    }

    // Both lists grow in the same call, so equal indices belong to the same moment.
    std::vector<int> reported;
    std::vector<int> recounted;

private:
    VWDRPL_PRIVATE::CReportGenerator& generator_;
    std::string ids_;
};

// The refresh keeps the totals of the subtrees it is not refreshing; the
// total it reports must still be the whole tree's, step by step.
TEST_F(Reports, TheRefreshReportsTheWholeTreesTotalAtEveryStep)
{
    StartDefaultMachine();
    for (const char* ids : {"", "AC:580453719", "HBA:64_0_0,AC:1129520553,AC:580453719"}) {
        SCOPED_TRACE(ids);
        // A new generator and recorder for each list, so no totals carry over from the pass
        // before.
        VWDRPL_PRIVATE::CReportGenerator generator;
        TotalRecorder recorder(generator, ids);
        ASSERT_TRUE(generator.BuildReportTree(&recorder, ids, false, false));
        // Without a minimum, two empty lists would be equal and prove nothing.
        EXPECT_GT(recorder.reported.size(), 10u);
        EXPECT_EQ(recorder.reported, recorder.recounted);
    }
}

TEST_F(Reports, HostileDeviceTextsStayTextInEveryRendering)
{
    StartReportLibrary(SimTest::DescriptionFile{"data/hostile_machine.json"});
    // The two texts mix angle brackets, both kinds of quote and an ampersand, which have to be
    // escaped in markup.
    const std::string model = "<img src=x onerror=alert(1)>'\"&";
    const std::string product = "<b>'\"&";
    ASSERT_TRUE(VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassKDXReport));
    ASSERT_TRUE(VWDRPL::BeginKDXReport(false, nullptr));

    std::string error;
    const std::unique_ptr<XmlElement> document = ParseXml(VWDRPL::GetReportText(2), error);
    ASSERT_TRUE(document) << error;
    std::vector<const XmlElement*> properties;
    document->Collect("MetaProperty", properties);
    bool modelShown = false;
    bool productShown = false;
    for (const XmlElement* property : properties) {
        // Matches the end only, so the value may have text before the model. One matching property
        // among them all is enough.
        modelShown |= property->Attribute("id") == "Drive Model" && EndsWith(property->Attribute("value"), model);
        // The enclosure's product id is padded to its field's 16 bytes.
        productShown |= property->Attribute("id") == "Product ID" && property->Attribute("value").rfind(product, 0) == 0;
    }
    EXPECT_TRUE(modelShown);
    EXPECT_TRUE(productShown);

    // In the HTML the texts are character references, never markup.
    const std::string html = VWDRPL::GetReportText(0);
    // Absence alone would also hold if the texts were left out, so the escaped forms are looked
    // for as well.
    EXPECT_EQ(html.find("<img src=x"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_NE(html.find("&lt;img src=x onerror=alert(1)&gt;&#39;&quot;&amp;"), std::string::npos);
    EXPECT_NE(html.find("&lt;b&gt;&#39;&quot;&amp;"), std::string::npos);

    // The script object is plain JSON after its variable: every text comes
    // back as it was.
    ASSERT_TRUE(VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassSSDReport));
    ASSERT_TRUE(VWDRPL::BeginSSDReport(false, nullptr));
    const std::string script = VWDRPL::GetReportText(1);
    const std::string prefix = "var OrrinSSDWearGaugeReportJSON = ";
    ASSERT_EQ(script.rfind(prefix, 0), 0u);
    // parse throws when anything but white space follows the object, so this also shows that the
    // script ends with it.
    const nlohmann::json object = nlohmann::json::parse(script.substr(prefix.size()));
    // Goes down three levels, taking the first device at each. object is const, so the keys must
    // exist: a lookup cannot add a missing one.
    const nlohmann::json& drive = object["OrrinSSDWearGaugeReport"]["DeviceList"][0]["DeviceList"][0]["DeviceList"][0];
    bool scriptModelShown = false;
    // value() gives an empty text when a key is missing, so a property without id or value is just
    // passed over.
    for (const nlohmann::json& property : drive["PhysicalDriveStatus"])
        scriptModelShown |= property.value("id", "") == "Drive Model" && EndsWith(property.value("value", ""), model);
    EXPECT_TRUE(scriptModelShown);
    EXPECT_NE(drive["marketingName"].get<std::string>().find("SATA SSD"), std::string::npos);
}

} // namespace
} // namespace ReportRunTest
