// The one-time start-up and the operation sets of each front end.
#include "app/startup/LibraryStartup.h"
#include "app/startup/EnablingTables.h"
#include "app/startup/tests/StartupReset.h"
#include "devicemodel/operations/DeviceTypeRegistries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace StartupTest {
namespace {

using Names = std::vector<std::string>;
using Pair = std::pair<std::string, std::string>;
using VWDCOMMON::EnablingPair;

// Returns the names in list order and keeps duplicates, so callers can check both position and
// count. A type without a list gives an empty result, the same as a type whose list is empty.
Names OperationsOf(const std::string& deviceType)
{
    Names names;
    if (Core::OperationRegistryList* list = Operations::OperationListOfType(deviceType.c_str())) {
        for (const auto& operation : *list)
            names.push_back(operation->GetName());
    }
    return names;
}

// Gathers the device types that the given tables name. The set folds the many pairs of one type
// into a single entry.
std::set<std::string> TypesOf(std::initializer_list<std::span<const EnablingPair>> tables)
{
    std::set<std::string> types;
    for (auto table : tables)
        for (const EnablingPair& pair : table)
            types.insert(pair.deviceType);
    return types;
}

// Takes a snapshot by value, so a later start-up step can't change it. A type with no operations
// still gets an entry, which is why the sequence test can use lists.at() for any type of the
// tables.
std::map<std::string, Names> ListsOf(const std::set<std::string>& types)
{
    std::map<std::string, Names> lists;
    for (const std::string& type : types)
        lists[type] = OperationsOf(type);
    return lists;
}

// The pairs the registration rows offer, and those they run by themselves.
std::set<Pair> PairsOf(std::initializer_list<std::span<const Operations::RegistrationRow>> rowSets, bool autoRunOnly)
{
    // A row carries a creator and not the operation's name, so the name is read from an operation
    // created for the purpose. With autoRunOnly false each row counts; with true only those marked
    // autoRun do.
    std::set<Pair> pairs;
    for (auto rows : rowSets)
        for (const Operations::RegistrationRow& row : rows)
            if (row.autoRun || !autoRunOnly)
                pairs.insert({row.deviceType, row.newCreator()->Create()->GetName()});
    return pairs;
}

// The pairs of data/enabling_tables.txt, by enabling set, in their order.
std::map<std::string, std::vector<Pair>> WrittenEnablingPairs()
{
    std::map<std::string, std::vector<Pair>> sets;
    std::ifstream in("data/enabling_tables.txt");
    // The path is relative, so the test must run from the directory that holds data. The check
    // doesn't stop the test: without the file the loop reads nothing, the map stays empty and
    // AreTheWrittenPairs fails on its set count.
    EXPECT_TRUE(in.is_open()) << "data/enabling_tables.txt";
    for (std::string line; std::getline(in, line);) {
        // The comment sign counts only in the first column. A line with blanks before it would be
        // read as a pair.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string set, type, operation;
        // Fields are separated by white space and words after the third are ignored. A line with
        // fewer words leaves the remaining fields empty and still adds a pair.
        fields >> set >> type >> operation;
        sets[set].emplace_back(type, operation);
    }
    return sets;
}

// The keys must be spelled as the first word of the lines in data/enabling_tables.txt, because
// AreTheWrittenPairs looks the written pairs up by them.
std::map<std::string, std::span<const EnablingPair>> EnablingTablesBySet()
{
    return {{"discovery", VWDCOMMON::DiscoveryEnablingTable()},
            {"diagnostic", VWDCOMMON::DiagnosticEnablingTable()},
            {"offline", VWDCOMMON::OfflineEnablingTable()},
            {"configuration", VWDCOMMON::ConfigurationEnablingTable()}};
}

// Fixture for the tests that run start-up steps. Registration flags, operation lists and the
// structure dictionary outlive a single test, so they are reset before it, to start from nothing,
// and after it, to leave nothing behind for the next one.
class LibraryStartup : public testing::Test {
protected:
    void SetUp() override { ResetStartup(); }
    void TearDown() override { ResetStartup(); }
};

TEST(EnablingTables, HoldTheirPairsInOrder)
{
    using VWDCOMMON::ConfigurationEnablingTable;
    using VWDCOMMON::DiagnosticEnablingTable;
    using VWDCOMMON::DiscoveryEnablingTable;
    using VWDCOMMON::OfflineEnablingTable;
    // The sizes are pinned beside the text file, so adding or removing a pair means changing the
    // number here, the line in data/enabling_tables.txt and perhaps the positions checked below.
    EXPECT_EQ(DiscoveryEnablingTable().size(), 52u);
    EXPECT_EQ(DiagnosticEnablingTable().size(), 23u);
    EXPECT_EQ(OfflineEnablingTable().size(), 2u);
    EXPECT_EQ(ConfigurationEnablingTable().size(), 81u);

    // Joins type and operation with a blank. The result serves as expected text and also as the
    // key for finding duplicates further down.
    auto text = [](const EnablingPair& pair) { return std::string(pair.deviceType) + " " + pair.operationName; };
    EXPECT_EQ(text(DiscoveryEnablingTable()[2]),
              "ATTR_VALUE_TYPE_MOD_ROOT OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY");
    EXPECT_EQ(text(DiscoveryEnablingTable()[5]), "ATTR_VALUE_TYPE_MOD_ROOT OPERATION_WRITE_CACHE_SETTINGS");
    EXPECT_EQ(text(DiscoveryEnablingTable().back()), "ATTR_VALUE_TYPE_STORAGE_VOLUME OPERATION_DISCOVER_DISK_EXTENTS");
    EXPECT_EQ(text(DiagnosticEnablingTable()[6]),
              "ATTR_VALUE_TYPE_ARRAY_CONTROLLER OPERATION_WRITE_RECOVER_CACHE_MODULE");
    EXPECT_EQ(text(OfflineEnablingTable()[1]),
              "ATTR_VALUE_TYPE_ARRAY_CONTROLLER OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS");
    EXPECT_EQ(text(ConfigurationEnablingTable()[38]), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER OPERATION_WRITE_SET_PORT_MODE");
    EXPECT_EQ(text(ConfigurationEnablingTable().back()), "ATTR_VALUE_TYPE_PORT OPERATION_WRITE_SET_PORT_MODE");

    // No pair twice, and each type's pairs stand together.
    for (auto table :
         {DiscoveryEnablingTable(), DiagnosticEnablingTable(), OfflineEnablingTable(), ConfigurationEnablingTable()}) {
        // Declared inside the loop, so each table is judged by itself: the same pair may stand in
        // two tables, but not twice in one.
        std::set<std::string> pairs, closedTypes;
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_TRUE(pairs.insert(text(table[i])).second) << text(table[i]);
            // A change of type closes the type before it, and a closed type may not come back. For
            // the types A, A, B, A the third entry closes A, and the fourth closes B and then
            // finds A closed, which fails. The std::string makes this a comparison of text.
            if (i > 0 && std::string(table[i].deviceType) != table[i - 1].deviceType) {
                closedTypes.insert(table[i - 1].deviceType);
                EXPECT_EQ(closedTypes.count(table[i].deviceType), 0u) << text(table[i]);
            }
        }
    }
}

// Each table holds the pairs written down for its set, no more, in the same
// order.
TEST(EnablingTables, AreTheWrittenPairs)
{
    std::map<std::string, std::vector<Pair>> written = WrittenEnablingPairs();
    // Catches a misspelt set name in the file, which would show up as a fifth entry. The count has
    // to be taken before the loop, since written[set] adds an entry for a name it doesn't find.
    EXPECT_EQ(written.size(), 4u);
    for (const auto& [set, table] : EnablingTablesBySet()) {
        const std::vector<Pair>& pairs = written[set];
        EXPECT_EQ(table.size(), pairs.size()) << set;
        // The smaller size bounds the loop, so a table of 52 pairs against 51 written ones reports
        // the size and still compares the first 51. The message counts pairs from 1, the index
        // from 0.
        for (std::size_t i = 0; i < std::min(table.size(), pairs.size()); ++i)
            EXPECT_EQ(Pair(table[i].deviceType, table[i].operationName), pairs[i]) << set << " pair " << i + 1;
    }
}

// Start-up passes over a pair that no registration offers without a word,
// so such a pair in a table is an operation silently missing from a device.
TEST(EnablingTables, EveryPairIsOfferedByARegistration)
{
    // Passing false takes in the rows that don't run by themselves, since those are the ones that
    // depend on an enabling table to reach a list.
    const std::set<Pair> offered =
        PairsOf({Operations::DeviceOperationRows(), Operations::DiagnosticOperationRows(),
                 Operations::FirmwareOperationRows(), Operations::ConfigurationOperationRows()},
                false);
    for (const auto& [set, table] : EnablingTablesBySet()) {
        for (const EnablingPair& pair : table) {
            EXPECT_EQ(offered.count({pair.deviceType, pair.operationName}), 1u)
                << set << ": " << pair.deviceType << " " << pair.operationName;
        }
    }
}

// What each front end's sequence leaves in the lists: every registered pair
// of the sets it ran exactly once; the pairs a set enabled in the set's order,
// behind what the type ran by itself when they arrived; nothing of the sets
// it did not run.
TEST_F(LibraryStartup, EachFrontEndsSequenceLeavesItsSetsInTheLists)
{
    using namespace VWDCOMMON;
    // One front end's run: the steps in calling order, the tables those steps enable and the rows
    // they register. frontEnd only labels failures. A step added to a sequence needs its table and
    // its rows added too, or its operations are reported as strays.
    struct Sequence {
        const char* frontEnd;
        std::vector<std::function<void()>> steps;
        std::vector<std::span<const EnablingPair>> tables;
        std::vector<std::span<const Operations::RegistrationRow>> rows;
    };
    // The firmware rows stand in all three sequences because the core block registers them,
    // whichever step comes first.
    const std::vector<Sequence> sequences = {
        {"arvo",
         {EnableConfigurationOperations, EnableDiscoveryOperations, EnableOfflineOperations,
          EnableDiagnosticOperations},
         {ConfigurationEnablingTable(), DiscoveryEnablingTable(), OfflineEnablingTable(), DiagnosticEnablingTable()},
         {Operations::ConfigurationOperationRows(), Operations::DeviceOperationRows(),
          Operations::DiagnosticOperationRows(), Operations::FirmwareOperationRows()}},
        {"ris",
         {EnableDiscoveryOperations},
         {DiscoveryEnablingTable()},
         {Operations::DeviceOperationRows(), Operations::FirmwareOperationRows()}},
        {"any other name",
         {EnableDiscoveryOperations, EnableDiagnosticOperations},
         {DiscoveryEnablingTable(), DiagnosticEnablingTable()},
         {Operations::DeviceOperationRows(), Operations::DiagnosticOperationRows(),
          Operations::FirmwareOperationRows()}},
    };
    // The types come from all four tables even for a front end that enables one, so an operation
    // leaking in from a set it didn't run is seen as well.
    const std::set<std::string> types = TypesOf(
        {DiscoveryEnablingTable(), DiagnosticEnablingTable(), OfflineEnablingTable(), ConfigurationEnablingTable()});
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.frontEnd);
        // SetUp runs once for the whole test, so the reset is repeated here. Otherwise the second
        // sequence would start with the lists and flags of the first.
        ResetStartup();
        for (const auto& step : sequence.steps)
            step();
        const std::map<std::string, Names> lists = ListsOf(types);

        std::set<Pair> registered, autoRun;
        for (auto rows : sequence.rows) {
            for (const Pair& pair : PairsOf({rows}, false))
                registered.insert(pair);
            for (const Pair& pair : PairsOf({rows}, true))
                autoRun.insert(pair);
        }
        std::set<Pair> enabled;
        for (auto table : sequence.tables) {
            // Starts afresh for each table: the order is checked within one set and one type, not
            // between sets.
            std::map<std::string, std::size_t> lastPosition;
            for (const EnablingPair& pair : table) {
                const Names& list = lists.at(pair.deviceType);
                const auto count = std::count(list.begin(), list.end(), pair.operationName);
                // A pair can stand in an enabled table while its row belongs to a family this
                // sequence doesn't register. It must then be absent from the list.
                if (registered.count({pair.deviceType, pair.operationName}) == 0) {
                    EXPECT_EQ(count, 0) << pair.deviceType << " " << pair.operationName;
                    continue;
                }
                EXPECT_EQ(count, 1) << pair.deviceType << " " << pair.operationName;
                enabled.insert({pair.deviceType, pair.operationName});
                // An operation that runs by itself got its place at registration, and enabling it
                // doesn't move it, so its position says nothing about the order of the table.
                if (autoRun.count({pair.deviceType, pair.operationName}) != 0)
                    continue;
                const auto at =
                    static_cast<std::size_t>(std::find(list.begin(), list.end(), pair.operationName) - list.begin());
                // Positions are stored plus one, because the map gives 0 for a type not seen yet.
                // Positions 4 and then 6 pass as 5 > 0 and 7 > 5; 6 and then 4 fail, as 5 is not
                // above 7.
                EXPECT_GT(at + 1, lastPosition[pair.deviceType]) << pair.operationName << " out of order";
                lastPosition[pair.deviceType] = at + 1;
            }
        }
        // The opposite direction: whatever is in a list must come from an autoRun row or an
        // enabled pair of this sequence.
        for (const auto& [type, list] : lists)
            for (const std::string& name : list)
                EXPECT_TRUE(autoRun.count({type, name}) != 0 || enabled.count({type, name}) != 0)
                    << type << " " << name;
    }
}

TEST_F(LibraryStartup, RisRootListIsItsDiscoveriesThenTheEnabledSettings)
{
    VWDCOMMON::EnableDiscoveryOperations();
    const Names root = OperationsOf("ATTR_VALUE_TYPE_MOD_ROOT");
    // Needs at least four entries in the list. The first and last of the expected names are
    // entries 2 and 5 of the discovery table, as pinned in HoldTheirPairsInOrder.
    const Names tail(root.end() - 4, root.end());
    EXPECT_EQ(tail, (Names{"OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY", "OPERATION_WRITE_BUS_RESCAN_TYPE",
                           "OPERATION_WRITE_SET_CAPABILITY_MASK", "OPERATION_WRITE_CACHE_SETTINGS"}));
    EXPECT_EQ(std::count(root.begin(), root.end(), "OPERATION_DISCOVER_ARRAY_CONTROLLERS"), 1);
}

TEST_F(LibraryStartup, CoreBlockRunsOnceFromTheFirstRegistrationStep)
{
    EXPECT_EQ(StructureDictionary::StructureCount(), 0u);
    // Configuration goes first here to show that the core block doesn't depend on discovery being
    // the first step.
    VWDCOMMON::EnableConfigurationOperations();
    EXPECT_GT(StructureDictionary::StructureCount(), 0u);
    // Firmware updates are registered by the core block, on demand only.
    EXPECT_TRUE(Operations::GetRegistrationFlags().flashErrorStatus);

    // A later step finds the core done and does not run it again.
    StructureDictionary::ResetForTests();
    VWDCOMMON::EnableDiscoveryOperations();
    VWDCOMMON::EnableDiagnosticOperations();
    // The dictionary was emptied while the start-up flags stayed set, so a second run of the core
    // block would have filled it again. The flags below show that the two steps did do their own
    // registration.
    EXPECT_EQ(StructureDictionary::StructureCount(), 0u);
    EXPECT_TRUE(Operations::GetRegistrationFlags().deviceOperations);
    EXPECT_TRUE(Operations::GetRegistrationFlags().diagnosticOperations);
}

TEST_F(LibraryStartup, RepeatsChangeNothing)
{
    using namespace VWDCOMMON;
    const std::set<std::string> types = TypesOf(
        {DiscoveryEnablingTable(), DiagnosticEnablingTable(), OfflineEnablingTable(), ConfigurationEnablingTable()});
    EnableConfigurationOperations();
    EnableDiscoveryOperations();
    EnableOfflineOperations();
    EnableDiagnosticOperations();
    const auto lists = ListsOf(types);
    // The repeats run in the reverse order of the first calls, and the discovery registration is
    // also called directly. The comparison at the end covers names, order and duplicates, so an
    // operation added twice or moved would fail it.
    RegisterDiscoveryOperations();
    EnableDiagnosticOperations();
    EnableOfflineOperations();
    EnableDiscoveryOperations();
    EnableConfigurationOperations();
    EXPECT_EQ(ListsOf(types), lists);
}

TEST_F(LibraryStartup, OfflineAloneRegistersDiscoveryButEnablesOnlyItsPairs)
{
    VWDCOMMON::EnableOfflineOperations();
    EXPECT_TRUE(Operations::GetRegistrationFlags().deviceOperations);
    const Names controller = OperationsOf("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    EXPECT_EQ(std::count(controller.begin(), controller.end(), "OPERATION_DISCOVER_REMOTE_VOLUMES"), 1);
    // Present already by itself: not a second time.
    EXPECT_EQ(std::count(controller.begin(), controller.end(), "OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS"), 1);
    EXPECT_EQ(std::count(controller.begin(), controller.end(), "OPERATION_READ_DEVICE_LED_INFO"), 0);
    const Names root = OperationsOf("ATTR_VALUE_TYPE_MOD_ROOT");
    // This pair is entry 5 of the discovery table. Registering the discovery rows isn't enough to
    // list it; that takes EnableDiscoveryOperations.
    EXPECT_EQ(std::count(root.begin(), root.end(), "OPERATION_WRITE_CACHE_SETTINGS"), 0);
}

} // namespace
} // namespace StartupTest
