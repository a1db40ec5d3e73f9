// The REST tree of the default simulated machine, read over loopback HTTP
// from a "ris" server.
#include "app/client/ClientInterface.h"
#include "app/client/RestDeviceResources.h"
#include "app/client/RestResources.h"
#include "app/client/StartupHooks.h"
#include "app/client/tests/ServerFixture.h"
#include "app/startup/tests/StartupReset.h"
#include "app/startup/tests/StatusTestDevice.h"
#include "devicemodel/operations/discovery/ControllerDiscoveryMask.h"
#include "devicemodel/operations/discovery/ControllerIdentityTables.h"
#include "devicemodel/sysmod/StorageAdapterIterator.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <nlohmann/json.hpp>

#include <set>

namespace {

using Json = nlohmann::ordered_json;
using testing_client::RawClient;

std::string SourcePath(const std::string& relative)
{
    const char* source = std::getenv("VW_SOURCE_DIR");
    return std::string(source != nullptr ? source : "../../..") + "/" + relative;
}

struct Answer {
    int status = 0;
    std::string body;
    Json json() const { return Json::parse(body); }
};

class RestTree : public testing::Test {
protected:
    void SetUp() override
    {
        Reset();
        root_ = std::filesystem::temp_directory_path() /
                ("vw-rest-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Schemas");
        sim_ = std::make_unique<SimTest::MachineScope>(
            SimTest::DescriptionFile{SourcePath("platform/sim/machines/default.json")});
        ASSERT_TRUE(sim_->Opened());
        VWDCLIENT::Initialize("ris", root_.c_str(), "", false, "en", "", false);
        server_ = std::make_unique<VWDCLIENT::Server>(0, "", "ris");
        char address[64];
        ASSERT_TRUE(server_->Listen(address, sizeof address));
        port_ = std::string(address).substr(std::string(address).find(':') + 1);
    }
    void TearDown() override
    {
        server_.reset();
        sim_.reset();
        Reset();
        std::filesystem::remove_all(root_);
    }
    static void Reset()
    {
        ARVORIS::ResetRestTreeForTests();
        VWDCLIENT_PRIVATE::ResetSettingsForTests();
        VWDCLIENT_PRIVATE::ResetStartupHooks();
        StartupTest::ResetStartup();
        Operations::ControllerBoardIdTable::ResetForTests();
        Operations::ResetControllerDiscoveryMaskForTests();
        Interface::SysMod::ResetControllerAdmissionForTests();
    }
    Answer Get(const std::string& path, const std::string& host = "")
    {
        RawClient client(port_);
        client.Send("GET " + path + " HTTP/1.1\r\nHost: " + (host.empty() ? "127.0.0.1:" + port_ : host) +
                    "\r\nX-VW-Token: " + VWDCLIENT_PRIVATE::GetAccessTokenText() + "\r\n\r\n");
        const std::string text = client.ReadAnswer();
        Answer answer;
        answer.status = std::atoi(text.substr(9, 3).c_str());
        const std::size_t end = text.find("\r\n\r\n");
        answer.body = end == std::string::npos ? "" : text.substr(end + 4);
        return answer;
    }
    // The path below the base of an href.
    std::string PathOf(const std::string& href)
    {
        const std::string base = "http://127.0.0.1:" + port_;
        return href.compare(0, base.size(), base) == 0 ? href.substr(base.size()) : href;
    }
    std::vector<std::string> MemberPaths(const std::string& collection)
    {
        std::vector<std::string> paths;
        const Json json = Get(collection).json();
        if (json["links"].contains("Member"))
            for (const Json& member : json["links"]["Member"])
                paths.push_back(PathOf(member["href"]));
        return paths;
    }

    std::filesystem::path root_;
    std::unique_ptr<SimTest::MachineScope> sim_;
    std::unique_ptr<VWDCLIENT::Server> server_;
    std::string port_;
    const std::string base_ = "/rest/v1/Systems/1";
};

std::vector<std::string> Keys(const Json& object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

TEST_F(RestTree, TheRootListsItsMembersInOrderAndCollectionsShowTheirTotal)
{
    const Answer root = Get(base_ + "/OrrinStorage");
    ASSERT_EQ(root.status, 200) << root.body;
    const Json json = root.json();
    EXPECT_EQ(Keys(json), (std::vector<std::string>{"Name", "Type", "Description", "Modified", "Status", "links"}));
    EXPECT_EQ(json["Name"], "OrrinStorage Object");
    EXPECT_EQ(json["Type"], "QSOrrinStorage.1.0.0");
    EXPECT_EQ(json["Description"], "Top level object for all server storage elements");
    EXPECT_TRUE(json["Status"].empty());
    EXPECT_EQ(Keys(json["links"]), (std::vector<std::string>{"OrrinArrays", "HostBusAdapters"}));
    EXPECT_EQ(json["links"]["OrrinArrays"]["href"], "http://127.0.0.1:" + port_ + base_ + "/OrrinStorage/OrrinArrays");
    // The same element without the base path.
    EXPECT_EQ(Get("/OrrinStorage").body, root.body);

    const Json arrays = Get(base_ + "/OrrinStorage/OrrinArrays").json();
    EXPECT_EQ(Keys(arrays),
              (std::vector<std::string>{"Name", "Type", "Description", "MemberType", "Modified", "Total", "links"}));
    EXPECT_EQ(arrays["Type"], "Collection.1.0.0");
    EXPECT_EQ(arrays["MemberType"], "QSOrrinStorageOrrinArray.1");
    ASSERT_TRUE(arrays["Total"].is_number());
    EXPECT_EQ(arrays["Total"], arrays["links"]["Member"].size());
    EXPECT_EQ(json["links"]["OrrinArrays"][".comment"], "Member Count: " + std::to_string(int(arrays["Total"])));
    EXPECT_GE(arrays["Total"], 2);

    // The build time, in UTC.
    EXPECT_EQ(json["Modified"], arrays["Modified"]);
    EXPECT_EQ(std::string(json["Modified"]).back(), 'Z');

    // Hrefs keep the first Host, whatever later requests name.
    const Json again = Get(base_ + "/OrrinStorage", "localhost:" + port_).json();
    EXPECT_EQ(again["links"]["OrrinArrays"]["href"], json["links"]["OrrinArrays"]["href"]);
}

TEST_F(RestTree, PathsAreExactAndLinkOnlyCollectionsAreNotAnswered)
{
    const std::string dataDrives = base_ + "/OrrinStorage/OrrinArrays/1/Arrays/1/DataDrives";
    const Json array = Get(base_ + "/OrrinStorage/OrrinArrays/1/Arrays/1").json();
    EXPECT_EQ(PathOf(array["links"]["DataDrives"]["href"]), dataDrives);
    for (const std::string& path : {base_, base_ + "/", base_ + "/OrrinStorage/", base_ + "/orrinstorage",
                                    base_ + "0/OrrinStorage", dataDrives}) {
        const Answer answer = Get(path);
        EXPECT_EQ(answer.status, 401) << path;
        EXPECT_EQ(answer.body, "Invalid Path: " + path);
    }
}

TEST_F(RestTree, TheSchemaOfTheTypeIsInsertedOnEveryRendering)
{
    const std::string plain = Get("/OrrinStorage").body;
    std::ofstream(root_ / "Schemas" / "QSOrrinStorage.1.0.0.json") << "\"Extra\" : 1";
    const std::string extended = Get("/OrrinStorage").body;
    EXPECT_EQ(extended, plain.substr(0, plain.size() - 1) + ",\"Extra\" : 1}");
    std::ofstream(root_ / "Schemas" / "QSOrrinStorage.1.0.0.json").flush();
    EXPECT_EQ(Get("/OrrinStorage").body, plain);
}

TEST_F(RestTree, AdapterDrivesSitUnderTheAdapterOrTheirEnclosureNeverBoth)
{
    std::set<std::string> direct;
    std::set<std::string> inEnclosures;
    for (const std::string& adapter : MemberPaths(base_ + "/OrrinStorage/HostBusAdapters")) {
        const Json json = Get(adapter).json();
        EXPECT_EQ(json["Type"], "QSOrrinStorageHostBusAdapter.1.0.0");
        EXPECT_TRUE(json["Status"].empty());
        for (const std::string& drive : MemberPaths(adapter + "/Drives"))
            direct.insert(Get(drive).json()["SerialNumber"]);
        for (const std::string& enclosure : MemberPaths(adapter + "/StorageEnclosures"))
            for (const std::string& drive : MemberPaths(enclosure + "/Drives"))
                inEnclosures.insert(Get(drive).json()["SerialNumber"]);
    }
    EXPECT_FALSE(direct.empty());
    EXPECT_FALSE(inEnclosures.empty());
    for (const std::string& name : direct)
        EXPECT_EQ(inEnclosures.count(name), 0u) << name;
}

TEST_F(RestTree, ArraysLinkTheirDriveElementsAndVolumesLinkBothWays)
{
    const std::string controller = base_ + "/OrrinStorage/OrrinArrays/1";
    const Json element = Get(controller).json();
    EXPECT_EQ(element["Manufacturer"], "QS");
    EXPECT_EQ(Keys(element["Status"]), (std::vector<std::string>{"State", "Health", "HealthRollup"}));
    EXPECT_TRUE(element.contains("SurfaceScanAnalysisPriority"));

    // The data drives of an array are the drive elements under the
    // enclosures.
    const Json array = Get(controller + "/Arrays/1").json();
    const std::string count = array["links"]["DataDrives"][".comment"];
    EXPECT_NE(count, "Member Count: 0");

    for (const std::string& volume : MemberPaths(controller + "/StorageVolumes")) {
        const Json json = Get(volume).json();
        EXPECT_EQ(Keys(json["Status"]), (std::vector<std::string>{"State", "Health", "HealthRollup"}));
        ASSERT_TRUE(json["links"].contains("Device")) << volume;
        const Json device = Get(PathOf(json["links"]["Device"]["href"])).json();
        EXPECT_EQ(device["Type"], "QSOrrinStorageLogicalDrive.1.0.0");
    }
}

// The member names of an answer that one object holds twice, as "a.b".
std::vector<std::string> RepeatedMembers(const std::string& text)
{
    std::vector<std::set<std::string>> open;
    std::vector<std::string> repeated;
    // Only the callback's walk matters, not the parsed result.
    (void)Json::parse(text, [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start)
            open.emplace_back();
        else if (event == Json::parse_event_t::object_end && !open.empty())
            open.pop_back();
        else if (event == Json::parse_event_t::key && !open.empty() && !open.back().insert(parsed.get<std::string>()).second)
            repeated.push_back(parsed.get<std::string>());
        return true;
    });
    return repeated;
}

TEST_F(RestTree, NoElementOfTheMachineHoldsAMemberTwice)
{
    // Every element and collection reachable from the root, through its
    // collections' members and its links.
    std::vector<std::string> pending = {base_ + "/OrrinStorage"};
    std::set<std::string> seen;
    while (!pending.empty()) {
        const std::string path = pending.back();
        pending.pop_back();
        if (!seen.insert(path).second)
            continue;
        const Answer answer = Get(path);
        // Link-only collections are not answered by path.
        if (answer.status != 200)
            continue;
        EXPECT_EQ(RepeatedMembers(answer.body), std::vector<std::string>()) << path << "\n" << answer.body;
        const Json json = answer.json();
        if (!json.contains("links"))
            continue;
        for (auto link = json["links"].begin(); link != json["links"].end(); ++link) {
            const Json& value = link.value();
            if (value.is_array()) {
                for (const Json& member : value)
                    pending.push_back(PathOf(member["href"]));
            } else if (value.contains("href")) {
                pending.push_back(PathOf(value["href"]));
            }
        }
    }
    EXPECT_GT(seen.size(), 20u);
}

TEST(RestSurfaceScanPriority, FollowsTheModeAndTheDelay)
{
    struct Case {
        const char* delay;
        const char* aggressive;
        const char* expected; // null: no property
    };
    const Case cases[] = {
        {"0", "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE", "Disabled"},
        {"15", "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE", "15"},
        {"15", "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_TRUE", "High"},
        {nullptr, "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE", "NA"},
        {"15", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        auto controller = StartupTest::MakeDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        if (c.delay != nullptr)
            controller->Set("ATTR_NAME_SURFACE_ANALYSIS_DELAY", c.delay);
        if (c.aggressive != nullptr)
            controller->Set("ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE", c.aggressive);
        ARVORIS::RISElement element("OrrinArray", "c", "/c");
        ARVORIS::AddSurfaceScanPriority(controller, element);
        if (c.expected == nullptr) {
            EXPECT_TRUE(element.properties.empty());
            continue;
        }
        ASSERT_EQ(element.properties.size(), 1u);
        EXPECT_EQ(element.properties[0],
                  std::make_pair(std::string("SurfaceScanAnalysisPriority"), std::string(c.expected)));
    }
}

TEST(RestRendering, ARepeatedPropertyIsOneMemberWithItsValuesInOrder)
{
    ARVORIS::RISElement element("Sep", "p", "/p");
    element.AddProperty("Port", "1I");
    element.AddProperty("Box", "1");
    element.AddProperty("Port", "2I");
    const std::string text = ARVORIS::RenderElement(element);
    EXPECT_NE(text.find("\"Port\" : [\"1I\",\"2I\"],\"Box\" : \"1\",\"Status\" : {}}"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Type\" : \"QSOrrinStorageSep.1.0.0\""), std::string::npos);
    // No collections and no links: no "links" member.
    EXPECT_EQ(text.find("links"), std::string::npos);
}

TEST(RestRendering, APropertyNamedAsAMemberOfTheElementTakesItsTypeInFront)
{
    ARVORIS::RISElement element("PhysicalDrive", "d", "/d");
    element.AddProperty("Status", "ATTR_VALUE_STATUS_OK");
    element.AddProperty("Status", "NA");
    element.AddStatus("State", "NA");
    const std::string text = ARVORIS::RenderElement(element);
    EXPECT_NE(text.find("\"PhysicalDriveStatus\" : [\"ATTR_VALUE_STATUS_OK\",\"NA\"],\"Status\" : {\"State\" : \"NA\"}"),
              std::string::npos)
        << text;
}

TEST(RestRendering, EveryLinkOfOneNameIsWritten)
{
    // The simulated machine gives each logical drive one operating-system
    // disk; a drive reached by two volumes links both.
    ARVORIS::RISElement drive("LogicalDrive", "Logical Drive 1", "/d");
    ARVORIS::RISElement first("StorageVolume", "v1", "/v/1");
    ARVORIS::RISElement second("StorageVolume", "v2", "/v/2");
    drive.AddLink("StorageVolume", &first);
    drive.AddLink("StorageVolume", &second);
    EXPECT_NE(ARVORIS::RenderElement(drive).find("\"links\" : {\"StorageVolume\" : {\".comment\" : \"v1\",\"href\" : "
                                                 "\"/v/1\"},\"StorageVolume\" : {\".comment\" : \"v2\",\"href\" : "
                                                 "\"/v/2\"}}}"),
              std::string::npos);
}

TEST(RestTypeTables, HoldEveryTypeOnce)
{
    EXPECT_EQ(ARVORIS::ResourceTypeCount(), 9u);
    EXPECT_EQ(ARVORIS::CollectionTypeCount(), 11u);
    EXPECT_STREQ(ARVORIS::FindResourceType("PhysicalDrive")->type, "QSOrrinStorageDiskDrive.1.0.0");
    EXPECT_STREQ(ARVORIS::FindCollectionType("Seps")->memberType, "QSOrrinStorageSep.1");
    EXPECT_EQ(ARVORIS::FindResourceType("orrinarray"), nullptr);
}

} // namespace
