// Reading machine descriptions: the default machine's make-up, and bad
// descriptions refused with the field named.
#include "CissRequest.h"
#include "platform/sim/ControllerDescription.h"
#include "platform/sim/DescriptionLoader.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

namespace {

using namespace SimTest;

// Turns JSON descriptions into machine descriptions and checks both the good and the refused ones.
// The first test guards the make-up of the default machine, on which other tests can rely. The
// refusal tests put one fault at a time into a small valid description and look for the path of
// the field in the error; a description without the fault is then loaded to show that the base was
// sound. Later tests cover the defaults filled in for buses and bays, the limit on drives, and the
// command log whose length the description sets.
TEST(MachineDescriptionTest, DefaultMachineHasWhatTheSystemIsTestedOn)
{
    const Sim::MachineDescription machine = Sim::ParseMachineDescription(DefaultDescription());
    // Asserted and not just expected, because the first two adapters are used by index below and
    // both must be array controllers.
    ASSERT_GE(machine.adapters.size(), 2u);
    const Sim::ArrayController& first = *machine.adapters[0].controller;
    // Logical drives of one array have the same data drives and so fall together in this set; its
    // size counts arrays and not logical drives.
    std::set<std::vector<std::uint16_t>> arrays;
    std::set<std::string> levels;
    bool spare = false;
    bool caching = false;
    for (const auto& ld : first.logicalDrives) {
        arrays.insert(ld.dataDrives);
        levels.insert(Sim::DecodeRaidLevel(ld));
        spare = spare || !ld.spares.empty();
        caching = caching || ld.cachingRole == Sim::CachingRole::CacheVolume;
    }
    EXPECT_GE(arrays.size(), 2u);
    EXPECT_GE(levels.size(), 3u);
    EXPECT_TRUE(spare);
    EXPECT_TRUE(caching);
    const Sim::ArrayController& second = *machine.adapters[1].controller;
    // The second controller has drives but nothing configured on them, so the default machine also
    // offers a controller on which everything is still to be created.
    EXPECT_TRUE(second.logicalDrives.empty());
    EXPECT_FALSE(second.drives.empty());
    EXPECT_TRUE(second.ExtendedPhysicalMaps());
    std::set<Sim::AdapterKind> kinds;
    for (const auto& adapter : machine.adapters) {
        kinds.insert(adapter.kind);
        // Only some kinds of adapter have an array controller; for the others the pointer is empty
        // and must not be followed.
        if (adapter.controller) {
            EXPECT_FALSE(adapter.controller->codeName.empty()) << adapter.id;
        }
    }
    EXPECT_EQ(kinds.size(), 4u);  // array controllers, a CSMI host bus adapter, NVMe, another adapter
    EXPECT_FALSE(first.tapes.empty());
    bool expanderChain = false;
    // Index 0 stands for SATA and index 1 for SAS. Both have to be seen before the check below
    // holds.
    bool sataAndSas[2] = {false, false};
    std::size_t enclosures = 0;
    for (const auto& adapter : machine.adapters) {
        // The kind is tested before the hba part is used, since the adapters with an array
        // controller are in the same list.
        if (adapter.kind == Sim::AdapterKind::CsmiHba) {
            for (const auto& link : adapter.hba->links) {
                // An expander wired straight to the adapter is not enough: the link must itself
                // belong to an expander and lead to another one.
                expanderChain = expanderChain || (link.expander && link.target.kind == Sim::SasNodeKind::Expander);
            }
            for (const auto& drive : adapter.hba->drives) {
                sataAndSas[drive.sata ? 0 : 1] = true;
            }
            enclosures += adapter.hba->enclosures.size();
        }
    }
    EXPECT_TRUE(expanderChain);
    EXPECT_TRUE(sataAndSas[0] && sataAndSas[1]);
    EXPECT_GE(enclosures, 1u);
    bool logicalDriveVolumes = false;
    for (const auto& disk : machine.disks) {
        // Both conditions must hold for the same disk. A partitioned disk that is no logical
        // drive, or a logical drive without partitions, does not count.
        logicalDriveVolumes = logicalDriveVolumes || (disk.logicalDrive && !disk.partitions.empty());
    }
    EXPECT_TRUE(logicalDriveVolumes);
}

// A small valid description; each case breaks one thing in it.
std::string WithController(const std::string& controller)
{
    // The argument is added inside the controller object after its drives, so it has to begin with
    // a comma. Drives 0 to 2 have 100 GiB and drive 3 only 50, which the capacity cases use, and
    // there is no drive 9 for the cases that name a missing one.
    return R"({"name": "bad", "adapters": [{"controller": {"model": "MARROK", "ports": [{"name": "1I"}],
      "physicalDrives": [{"index": 0, "sizeGiB": 100}, {"index": 1, "sizeGiB": 100},
                         {"index": 2, "sizeGiB": 100}, {"index": 3, "sizeGiB": 50}])" +
           controller + "}}]}";
}

TEST(MachineDescriptionTest, BadDescriptionsAreRefusedNamingTheField)
{
    const struct {
        std::string text;
        // Only a part of the expected error, beginning with the path of the field. List positions
        // in the path count from 0, so arrays[1].drives[0] is the first drive of the second array.
        const char* message;
    } cases[] = {
        {"{\"name\": \"x\", \"colour\": 1}", "colour: unknown field"},
        // Two drives in one place would share one name.
        {R"({"name": "x", "adapters": [{"controller": {"model": "MARROK", "ports": [{"name": "1I"}],
            "physicalDrives": [{"index": 4, "port": "1I", "bay": 2, "sizeGiB": 1},
                               {"index": 7, "port": "1I", "bay": 2, "sizeGiB": 1}]}}]})",
         "adapters[0].controller.physicalDrives[1].bay: drives 4 and 7 are both in bay 2 of port 1I"},
        {R"({"name": "x", "adapters": [{"controller": {"model": "MARROK", "ports": [{"name": "1I"}],
            "boxes": [{"number": 1, "port": "1I", "bays": 4}],
            "physicalDrives": [{"index": 0, "box": 1, "bay": 3, "sizeGiB": 1},
                               {"index": 1, "box": 1, "bay": 3, "sizeGiB": 1}]}}]})",
         "adapters[0].controller.physicalDrives[1].bay: bay 3 of box 1 holds two drives"},
        {"[1, 2]", "(top level): expected an object"},
        {"{\"name\": \"x\", \"adapters\": [{\"controller\": {\"model\": 5}}]}", "adapters[0].controller.model: expected a text"},
        {"{\"name\": \"x\", \"adapters\": [{\"controller\": {\"model\": \"NOSUCHBOARD\"}}]}",
         "adapters[0].controller.model: the product data has no board"},
        {"{\"name\": \"x\", \"adapters\": [{\"controller\": {}}]}", "adapters[0].pci.vendorId: missing"},
        {"{\"name\": \"x\", \"adapters\": [{\"controller\": {\"model\": \"MARROK\", \"physicalDrives\": [{\"index\": 0, "
         "\"sizeGiB\": 1, \"speed\": 3}]}}]}",
         "adapters[0].controller.physicalDrives[0].speed: unknown field"},
        {WithController(R"(, "arrays": [{"drives": [0, 1, 2], "logicalDrives": [{"number": 0, "raid": "5", "sizeGiB": 250}]}])"),
         "adapters[0].controller.arrays[0].logicalDrives[0].sizeGiB: larger than its drives"},
        {WithController(R"(, "arrays": [{"drives": [0, 3], "logicalDrives": [{"number": 0, "raid": "1", "sizeGiB": 60}]}])"),
         "adapters[0].controller.arrays[0].logicalDrives[0].sizeGiB: larger than its drives"},
        {WithController(R"(, "arrays": [{"drives": [0, 1], "logicalDrives": [{"number": 0, "raid": "5"}]}])"),
         "adapters[0].controller.arrays[0].logicalDrives[0].raid: RAID 5 is not possible on 2 drives"},
        {WithController(R"(, "arrays": [{"drives": [0, 1], "logicalDrives": [{"number": 0, "raid": "1"}]},
                                         {"drives": [1, 2], "logicalDrives": [{"number": 1, "raid": "1"}]}])"),
         "adapters[0].controller.arrays[1].drives[0]: drive 1 is in two arrays"},
        {WithController(R"(, "arrays": [{"drives": [0, 9], "logicalDrives": [{"number": 0, "raid": "1"}]}])"),
         "adapters[0].controller.arrays[0].drives[1]: no physical drive 9"},
        {WithController(R"(, "arrays": [{"drives": [0, 1], "spares": [1], "logicalDrives": [{"number": 0, "raid": "1"}]}])"),
         "adapters[0].controller.arrays[0].logicalDrives[0].spares: drive 1 is a data drive of this array"},
        {WithController(R"(, "arrays": [{"drives": [0, 1], "logicalDrives": [{"number": 40, "raid": "1"}]}])"),
         "adapters[0].controller.arrays[0].logicalDrives[0].number: beyond the controller's 32 logical drives"},
        {WithController(R"(, "arrays": [{"drives": [0, 1], "logicalDrives": [{"number": 0, "raid": "1"}]}],
                            "ssdCaching": [{"cacheVolume": 0, "primaryVolume": 3}])"),
         "adapters[0].controller.ssdCaching[0].primaryVolume: no logical drive 3"},
        {WithController(R"(, "mode": "hba", "arrays": [{"drives": [0, 1], "logicalDrives": [{"number": 0, "raid": "1"}]}])"),
         "adapters[0].controller.arrays: a controller in HBA mode has no arrays"},
        {WithController(R"(, "features": ["hbaMode", "warpDrive"])"),
         "adapters[0].controller.features[1]: unknown feature \"warpDrive\""},
        {WithController(R"(, "identify": {"bNoSuchField": 1})"),
         "adapters[0].controller.identify.bNoSuchField: IDENTIFY CONTROLLER has no such field"},
        {WithController(R"(, "identify": {"bCurrentControllerMode": 300})"),
         "adapters[0].controller.identify.bCurrentControllerMode: the value does not fit the field"},
        {WithController(R"(, "pendingMode": "jbod")"), "adapters[0].controller.pendingMode: expected \"raid\""},
        {WithController(R"(, "arrays": [{"drives": [0, 1], "logicalDrives": [{"number": 0, "raid": "1", "configModuleVersion": 0}]}])"),
         "adapters[0].controller.arrays[0].logicalDrives[0].configModuleVersion"},
        {WithController(R"(, "arrays": [{"drives": [0, 1], "spares": [2], "logicalDrives": [{"number": 0, "raid": "1",
                            "activeSpares": [{"spare": 2, "replaces": 3}]}]}])"),
         "adapters[0].controller.arrays[0].logicalDrives[0].activeSpares[0].replaces: drive 3 is no data drive of it"},
        {WithController(R"(, "arrays": [{"drives": [0, 1], "logicalDrives": [{"number": 0, "raid": "1",
                            "activeSpares": [{"spare": 2, "replaces": 1}]}]}])"),
         "adapters[0].controller.arrays[0].logicalDrives[0].activeSpares[0].spare: drive 2 is no spare of it"},
        {WithController(R"(, "arrays": [{"drives": [0, 1], "logicalDrives": [{"number": 0, "raid": "1",
                            "originalDrives": [0, 9]}]}])"),
         "adapters[0].controller.arrays[0].logicalDrives[0].originalDrives[1]: expected the index of a physical drive"},
        {"{\"name\": \"x\",", "not a JSON document"},
        {"{}", "name: missing"},
        {"{\"name\": \"x\", \"adapters\": [{\"driver\": {\"service\": \"STORNVME\"}, \"controller\": "
         "{\"model\": \"MARROK\"}}]}",
         "adapters[0].driver.service: \"STORNVME\" does not drive adapters of kind arrayController"},
        {"{\"adapters\": []}", "name: missing"},
        {"{\"name\": \"x\", \"adapters\": [{\"failureCode\": 26, \"controller\": {\"model\": \"MARROK\"}}]}",
         "adapters[0].failureCode: only a controller that is not ok"},
        {"{\"name\": \"x\", \"adapters\": [{\"driver\": {\"version\": \"ten\"}, \"controller\": {\"model\": "
         "\"MARROK\"}}]}",
         "adapters[0].driver.version: numbers joined by dots"},
        {WithController(R"(, "maxLogicalDrives": 512, "arrays": [{"drives": [0, 1], "logicalDrives": [{"number": 256, "raid": "1"}]}])"),
         "adapters[0].controller.arrays[0].logicalDrives[0].number"},
        {"{\"name\": \"x\", \"removableDrives\": [{\"letter\": \"u\"}]}",
         "removableDrives[0].letter: expected one upper-case letter"},
        {"{\"name\": \"x\", \"removableDrives\": [{\"letter\": \"U\"}, {\"letter\": \"U\"}]}",
         "removableDrives[1].letter: drive U: is already in use"},
        {"{\"name\": \"x\", \"removableDrives\": [{\"letter\": \"U\", \"capacity\": 1}]}",
         "removableDrives[0].capacity: unknown field"},
    };
    for (const auto& test : cases) {
        // New for each case, so that nothing left by an earlier load can hide or cause a failure.
        Sim::MachineDescription machine;
        std::string error;
        EXPECT_FALSE(Sim::LoadMachineDescription(test.text, machine, error)) << test.message;
        EXPECT_NE(error.find(test.message), std::string::npos) << "got: " << error;
        // A refused description must leave no adapters behind, even when the fault lies deep
        // inside an adapter whose other fields were read without trouble.
        EXPECT_TRUE(machine.adapters.empty());
    }
    // The same description without the fault is fine.
    Sim::MachineDescription machine;
    std::string error;
    // RAID 5 on three drives of 100 GiB keeps one drive's worth for parity, which leaves (3 - 1) *
    // 100 = 200 GiB. The 150 here fit, while the 250 of the refused case do not. For RAID 1 on
    // drives 0 and 3 the smaller drive decides: 60 is more than its 50.
    EXPECT_TRUE(Sim::LoadMachineDescription(
        WithController(R"(, "arrays": [{"drives": [0, 1, 2], "logicalDrives": [{"number": 0, "raid": "5", "sizeGiB": 150}]}])"),
        machine, error))
        << error;
}

// A host bus adapter with an expander, and one disk table; each case breaks
// one thing.
std::string WithHba(const std::string& links, const std::string& disks = "[]")
{
    // With a phyCount of 4 the valid phys are 0 to 3, which is why a link on phy 4 is the first
    // refused case. The links and the disks are complete JSON lists, unlike the fragment that
    // WithController takes.
    return R"({"name": "bad", "adapters": [{"id": "hba", "kind": "csmiHba",
      "pci": {"vendorId": "1F3B", "deviceId": "0097", "subsystemVendorId": "1F3A", "subsystemId": "3090"},
      "hba": {"phyCount": 4, "links": )" + links + R"(}}], "disks": )" + disks + "}";
}

TEST(MachineDescriptionTest, BadTopologiesAndTablesAreRefused)
{
    // The topology that the disk cases share: an expander on two phys of the adapter, with one
    // drive "d" of 10 GiB behind it. The disk tables below name this drive, and their limits
    // follow from its size.
    const std::string good = R"([{"phys": [0, 1], "expander": {"id": "x", "phyCount": 8, "links": [
        {"phy": 0, "drive": {"id": "d", "sizeGiB": 10}}]}}])";
    // The partition cases rest on simple sums: two partitions of 6 GiB need 12 on a disk of 10,
    // and one from 1 to 101 MiB runs into the next, which begins at 50. In the MBR case five
    // partitions of 8 MiB would fit by size, so only their number can be the fault.
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {WithHba(R"([{"phy": 4, "drive": {"sizeGiB": 10}}])"), "adapters[0].hba.links[0]: phy 4 beyond the 4 phys"},
        {WithHba(R"([{"phys": [0, 1], "drive": {"sizeGiB": 10}}, {"phy": 1, "drive": {"sizeGiB": 10}}])"),
         "adapters[0].hba.links[1]: phy 1 is wired twice"},
        {WithHba(R"([{"phy": 0, "drive": {"id": "a", "sizeGiB": 10}}, {"phy": 1, "drive": {"id": "a", "sizeGiB": 10}}])"),
         "adapters[0].hba.links[1].drive.id: the id \"a\" is used twice"},
        {WithHba(R"([{"phy": 0, "drive": {"sizeGiB": 10, "sasAddress": "5000000000000001"}},
                     {"phy": 1, "drive": {"sizeGiB": 10, "sasAddress": "5000000000000001"}}])"),
         "adapters[0].hba.links[1].drive.sasAddress: SAS address 5000000000000001 is not unique"},
        {WithHba(R"([{"phy": 0, "virtual": true, "enclosure": {}}])"),
         "adapters[0].hba.links[0].virtual: only an expander's enclosure processor"},
        {WithHba(R"([{"phy": 0}])"), "adapters[0].hba.links[0]: a link reaches one drive"},
        {WithHba(R"([{"phy": 0, "enclosure": {"productId": "A PRODUCT ID LONGER THAN 16"}}])"),
         "adapters[0].hba.links[0].enclosure.productId: a product identification has at most 16 characters"},
        {WithHba(good, R"([{"adapter": "hba", "device": "nobody", "style": "mbr"}])"),
         "disks[0]: the adapter has no such disk"},
        {WithHba(good, R"([{"adapter": "hba", "device": "d", "style": "mbr", "partitions": [
            {"sizeGiB": 6, "mountPoints": ["D:\\"]}, {"sizeGiB": 6}]}])"),
         "disks[0].partitions: partition 2 does not fit the disk"},
        {WithHba(good, R"([{"adapter": "hba", "device": "d", "style": "gpt", "partitions": [
            {"offsetMiB": 1, "sizeMiB": 100}, {"offsetMiB": 50, "sizeMiB": 100}]}])"),
         "disks[0].partitions: partition 2 overlaps partition 1"},
        {WithHba(good, R"([{"adapter": "hba", "device": "d", "style": "gpt", "partitions": [
            {"kind": "reserved", "mountPoints": ["Q:\\"]}]}])"),
         "disks[0].partitions[0].volume: the reserved partition holds no volume"},
        {WithHba(good, R"([{"adapter": "hba", "device": "d", "style": "mbr", "partitions": [
            {"sizeMiB": 8}, {"sizeMiB": 8}, {"sizeMiB": 8}, {"sizeMiB": 8}, {"sizeMiB": 8}]}])"),
         "disks[0].partitions: an MBR disk holds at most 4 partitions"},
    };
    for (const auto& test : cases) {
        Sim::MachineDescription machine;
        std::string error;
        // The link faults are found without any disk table, and the disk faults come with links
        // known to be good, so each message can have only one cause.
        EXPECT_FALSE(Sim::LoadMachineDescription(test.text, machine, error)) << test.message;
        EXPECT_NE(error.find(test.message), std::string::npos) << "got: " << error;
    }
    Sim::MachineDescription machine;
    std::string error;
    // The partition gives neither an offset nor a size, so this also shows that both may be left
    // out. It loads the shared topology, without which the disk refusals above would prove little.
    EXPECT_TRUE(Sim::LoadMachineDescription(
        WithHba(good, R"([{"adapter": "hba", "device": "d", "style": "gpt", "partitions": [{"mountPoints": ["D:\\"]}]}])"),
        machine, error))
        << error;
}

TEST(MachineDescriptionTest, MachineDoesNotStartOnABadDescription)
{
    std::string error;
    // Opening reports a bad description by a null machine and a text, not by an exception. The
    // text is compared whole here because the loader's message gets a prefix on the way.
    EXPECT_EQ(Sim::SimulatedMachine::Open("{\"name\": \"x\", \"adapters\": 3}", "", error), nullptr);
    EXPECT_EQ(error, "machine description: adapters: expected a list");
    EXPECT_EQ(Sim::SimulatedMachine::OpenFile("/nonexistent/machine.json", "", error), nullptr);
    // A file that cannot be read has no field to name, so the path is what the caller needs to
    // find in the error.
    EXPECT_NE(error.find("/nonexistent/machine.json"), std::string::npos);
}

TEST(MachineDescriptionTest, AdaptersWithoutABusGetDistinctDefaultBuses)
{
    std::string text = "{\"name\": \"many\", \"adapters\": [";
    // 40 adapters are more than widely spaced bus numbers can serve, so the defaults also have to
    // fill the gaps between them.
    for (int i = 0; i < 40; ++i)
        text += std::string(i > 0 ? ", " : "") + "{\"controller\": {\"model\": \"MARROK\"}}";
    text += "]}";
    Sim::MachineDescription machine;
    std::string error;
    ASSERT_TRUE(Sim::LoadMachineDescription(text, machine, error)) << error;
    std::set<int> buses;
    for (const auto& adapter : machine.adapters)
        buses.insert(adapter.pci.bus);
    // The set drops duplicates, so 40 entries mean that no two adapters share a bus.
    EXPECT_EQ(buses.size(), 40u);
    EXPECT_EQ(machine.adapters[0].pci.bus, 0x10);
    // The first buses lie 0x10 apart: the fifteenth adapter gets 15 * 0x10 = 0xF0. One more step
    // would be 0x100, which a PCI bus number of 8 bits cannot hold, so the remaining 25 adapters
    // need numbers in between.
    EXPECT_EQ(machine.adapters[14].pci.bus, 0xF0);
}

// A drive without a box sits straight on its port: one without a bay takes
// the port's lowest free bay, in the order described, and keeps it when the
// controller is written back.
TEST(MachineDescriptionTest, DrivesWithoutABayTakeTheFreeBaysOfTheirPort)
{
    // Drive 3 claims bay 2 of port 1I but is listed after drive 2, which has no bay. Drives that
    // name no port go to the first one, 1I.
    const std::string text = R"({"name": "x", "adapters": [{"controller": {"model": "MARROK",
        "ports": [{"name": "1I"}, {"name": "2I"}],
        "physicalDrives": [{"index": 0, "sizeGiB": 1}, {"index": 1, "port": "2I", "sizeGiB": 1},
                           {"index": 2, "sizeGiB": 1}, {"index": 3, "port": "1I", "bay": 2, "sizeGiB": 1},
                           {"index": 4, "port": "2I", "sizeGiB": 1}]}}]})";
    Sim::MachineDescription machine;
    std::string error;
    ASSERT_TRUE(Sim::LoadMachineDescription(text, machine, error)) << error;
    std::vector<std::string> places;
    for (const Sim::PhysicalDrive& d : machine.adapters.at(0).controller->drives)
        places.push_back(d.port + ":" + std::to_string(d.box) + ":" + std::to_string(d.bay));
    // On 1I drive 0 takes bay 1, and drive 2 takes bay 3 because bay 2 is kept for drive 3,
    // although that one comes later. Port 2I counts by itself, so drives 1 and 4 get its bays 1
    // and 2. The middle number is the box, 0 for none.
    EXPECT_EQ(places, (std::vector<std::string>{"1I:0:1", "2I:0:1", "1I:0:3", "1I:0:2", "2I:0:2"}));
    const nlohmann::json written = Sim::WriteControllerDescription(*machine.adapters.at(0).controller);
    // The bay that was chosen is written out as if it had been described. Otherwise a later load
    // could choose another one after drives were added or removed.
    EXPECT_EQ(written.at("physicalDrives").at(2).at("bay"), 3);
    // Box 0 means that there is no box, so the field is left out and not written as 0.
    EXPECT_FALSE(written.at("physicalDrives").at(2).contains("box"));
}

TEST(MachineDescriptionTest, MoreDrivesBehindOneAdapterThanTheSystemCanNumberAreRefused)
{
    std::string drives;
    // 257 is one more than the limit. The drives have no ids or addresses of their own, so the
    // count is the only fault.
    for (int i = 0; i < 257; ++i)
        drives += std::string(i > 0 ? ", " : "") + "{\"sizeGiB\": 10}";
    // This kind of adapter lists its drives directly under hba, without links or phys, so no phy
    // limit is reached before the limit on drives.
    const std::string text = "{\"name\": \"x\", \"adapters\": [{\"kind\": \"otherHba\", \"pci\": {\"vendorId\": "
                             "\"1F3D\", \"deviceId\": \"A102\", \"subsystemVendorId\": \"1F3A\", \"subsystemId\": "
                             "\"0010\"}, \"hba\": {\"drives\": [" + drives + "]}}]}";
    Sim::MachineDescription machine;
    std::string error;
    EXPECT_FALSE(Sim::LoadMachineDescription(text, machine, error));
    EXPECT_NE(error.find("adapters[0].hba: at most 256 drives behind one adapter"), std::string::npos) << error;
}

} // namespace

namespace {

// Makes a record with just the kind and the opcode set. The opcode serves as a serial number, by
// which the tests see which records were kept.
Sim::CommandRecord ControllerCommand(std::uint8_t opcode)
{
    Sim::CommandRecord record;
    record.kind = Sim::RequestKind::Bmic;
    record.opcode = opcode;
    return record;
}

// A long run rereads its controllers again and again: the log keeps only
// the latest requests, as many as the description says.
TEST(CommandLogTest, KeepsTheLatestRequestsUpToItsLimit)
{
    // With room for three, the fourth and fifth records push out the first and second, and 3, 4
    // and 5 remain, oldest first.
    Sim::CommandLog log(3);
    for (std::uint8_t opcode = 1; opcode <= 5; ++opcode)
        log.Add(ControllerCommand(opcode));
    std::vector<std::uint8_t> kept;
    for (const Sim::CommandRecord& record : log.Entries())
        kept.push_back(record.opcode);
    EXPECT_EQ(kept, (std::vector<std::uint8_t>{3, 4, 5}));
    // The lookup by opcode must forget a dropped record too, not only the list of entries.
    EXPECT_TRUE(log.Bmic(1).empty());
    // A lower limit takes effect at once and not at the next record; again the newest record is
    // the one that stays.
    log.SetLimit(1);
    ASSERT_EQ(log.Size(), 1u);
    EXPECT_EQ(log.Entries().front().opcode, 5);

    nlohmann::json description = nlohmann::json::parse(SimTest::DefaultDescription());
    // The default description does not set the field, so the loader has to fill in the constant.
    EXPECT_EQ(Sim::ParseMachineDescription(description.dump()).commandLogLimit, Sim::kDefaultCommandLogLimit);
    description["commandLogLimit"] = 2;
    std::string error;
    auto machine = Sim::SimulatedMachine::Open(description.dump(), "", error);
    ASSERT_NE(machine, nullptr) << error;
    for (std::uint8_t opcode = 1; opcode <= 3; ++opcode)
        machine->Log().Add(ControllerCommand(opcode));
    // The same rule through a whole machine: three records against a described limit of 2 shows
    // that the limit reaches the log the machine uses.
    EXPECT_EQ(machine->Log().Size(), 2u);
    // Zero is refused with the field named; it means neither an unlimited log nor one that keeps
    // nothing.
    description["commandLogLimit"] = 0;
    EXPECT_EQ(Sim::SimulatedMachine::Open(description.dump(), "", error), nullptr);
    EXPECT_NE(error.find("commandLogLimit"), std::string::npos) << error;
}

} // namespace
