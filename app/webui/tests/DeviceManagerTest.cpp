// The operation layer on the simulated machine: type names, the top-level
// lists, selection and the master device, the controller lock, the held-off
// reenumerations on the fake clock, and devices that disappear.
#include "app/webui/DeviceDetails.h"
#include "app/webui/DeviceTypeNames.h"
#include "app/webui/tests/OPLFixture.h"
#include "devicemodel/core/DeviceAssociation.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

namespace WebUiTest {
namespace {

using VWDOPL::EnumerateDevices;
using VWDOPL::SelectDevice;

// Runs `body` in a child process with a lock map of its own; its answer.
bool InChild(const std::function<bool()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        VWDCOMMON::ResetDeviceLocksForTests();
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class DeviceManager : public OPLFixture {
protected:
    // The controllers in slot order, and a drive of each.
    // Drives in boxes belong to cages, which this machine avoids.
    void StartDefault()
    {
        Start("data/two_controllers.json");
        RecordWholeTree();
        controllers_ = EnumerateDevices("TypeOrrinArrayController");
        ASSERT_EQ(controllers_.size(), 2u);
        for (const std::string& id : controllers_) {
            Core::DeviceList drives = Find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", Manager().GetDevice(id));
            ASSERT_FALSE(drives.IsEmpty());
            drives_.push_back(IdOf(*drives.Begin()));
        }
    }

    Ids controllers_;
    Ids drives_;
};

TEST_F(DeviceManager, ListsTheTypeNamesAndVariables)
{
    Start();
    EXPECT_EQ(VWDOPL::EnumerateAvailableDeviceTypes(),
              (Ids{"TypeOrrinArrayController", "TypeHostBusAdapter", "TypeLogicalArray", "TypeLogicalDrive",
                   "TypeSolidStateDevice", "TypeUnassignedDrive", "TypeAssignedDrive", "TypeConfiguredDrive",
                   "TypeCacheManager", "TypeOrrinCacheArray", "TypeOrrinCache", "TypeEncryptionManager"}));
    ASSERT_EQ(VWDOPL::DeviceTypeNames().size(), 20u);
    EXPECT_STREQ(VWDOPL::DeviceTypeNames()[2].name, "TypeStorageEnclosure");
    EXPECT_STREQ(VWDOPL::DeviceTypeNames().back().name, "TypePort");

    const auto variables = VWDOPL::GetVariables();
    Ids names;
    for (const auto& [name, value] : variables)
        names.push_back(name);
    EXPECT_EQ(names, (Ids{"BuildType", "Personality", "OperationMode", "Version", "DAVADODVersion", "SystemName",
                          "OSVersion", "OSName", "ApplicationTitle", "OrrinCachingSupport", "EncryptionSupport",
                          "DiagnosticsSupport", "SASZoningSupport", "PerformanceAnalysisSupport", "SanitizeSupport"}));
    EXPECT_EQ(variables[2].second, "Online");
    EXPECT_EQ(variables[4].second, Manager().GetRootDevice()->GetValueFor("ATTR_NAME_ZORVMOD_VERSION"));
    EXPECT_FALSE(variables[4].second.empty());
    EXPECT_EQ(variables[8].second, "QSN Volume Warden");

    // A second registration changes nothing.
    VWDOPL::RegisterOPLOperations("arvocli", false, true, false);
    EXPECT_EQ(VWDOPL::GetVariables()[2].second, "Online");
    EXPECT_NE(LogText().find("OPL: Register Operations\r\n"), std::string::npos);
    EXPECT_EQ(LogText().find("OPL: Register Offline Operations"), std::string::npos);
}

TEST_F(DeviceManager, ListsControllersInSlotOrderWithTheFailedOne)
{
    Start("data/three_controllers.json");
    const Ids ids = EnumerateDevices("TypeOrrinArrayController");
    ASSERT_EQ(ids.size(), 3u);
    Ids slots;
    for (const std::string& id : ids)
        slots.push_back(Manager().GetDevice(id)->GetValueFor("ATTR_NAME_SLOT"));
    EXPECT_EQ(slots, (Ids{"1", "3", "5"}));
    EXPECT_EQ(Manager().GetDevice(ids[1])->GetValueFor("ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER");
    EXPECT_NE(LogText().find("OPL: Devices Enumerated"), std::string::npos);
    // Names that list nothing (yet) still log.
    for (const char* name : {"TypeOrrinCache", "TypeControllerCache", "NoSuchType"})
        EXPECT_TRUE(EnumerateDevices(name).empty()) << name;
}

TEST_F(DeviceManager, ArraysLeaveOutTheCachingArrayButRecordIt)
{
    StartDefault();
    Core::DeviceList all = Find("ATTR_VALUE_TYPE_ARRAY");
    ASSERT_EQ(all.Size(), 2u);
    const Core::DevicePtr data = *all.Begin();
    const Core::DevicePtr caching = *++all.Begin();
    // Discovery does not mark caching arrays yet; the test marks one.
    caching->SetAttribute(Core::NamedAttribute("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"));
    Manager().AddDevice(IdOf(caching), Core::DevicePtr());

    EXPECT_EQ(EnumerateDevices("TypeLogicalArray"), Ids{IdOf(data)});
    EXPECT_EQ(Manager().GetDevice(IdOf(caching)).get(), caching.get());
    EXPECT_EQ(VWDOPL_PRIVATE::GetDeviceTypeName(IdOf(caching)), "TypeOrrinCacheArray");
    EXPECT_EQ(VWDOPL_PRIVATE::GetDeviceTypeName(IdOf(data)), "TypeLogicalArray");

    // With an array selected, its controller alone.
    ASSERT_TRUE(SelectDevice(IdOf(data)));
    EXPECT_EQ(EnumerateDevices("TypeOrrinArrayController"), Ids{controllers_.front()});
    EXPECT_EQ(EnumerateDevices("TypeLogicalArray"), Ids{IdOf(data)});
    EXPECT_TRUE(EnumerateDevices("TypeHostBusAdapter").empty());
}

TEST_F(DeviceManager, WithNothingSelectedEveryControllersArraysAndLogicalDrivesAreListed)
{
    // A fresh start: nothing selected, nothing below the controllers seen yet.
    Start();
    const Ids arrays = EnumerateDevices("TypeLogicalArray");
    const Ids logicalDrives = EnumerateDevices("TypeLogicalDrive");

    // What the whole tree holds, found without the enumerators.
    RecordWholeTree();
    Ids expectedArrays;
    Ids expectedDrives;
    for (const std::string& controller : EnumerateDevices("TypeOrrinArrayController")) {
        for (const Core::DevicePtr& array : Find("ATTR_VALUE_TYPE_ARRAY", Manager().GetDevice(controller)))
            if (!array->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"))
                expectedArrays.push_back(IdOf(array));
        for (const Core::DevicePtr& drive : Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", Manager().GetDevice(controller)))
            if (!drive->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"))
                expectedDrives.push_back(IdOf(drive));
    }
    ASSERT_GE(expectedArrays.size(), 2u);
    ASSERT_GE(expectedDrives.size(), 4u);
    EXPECT_EQ(arrays, expectedArrays);
    EXPECT_EQ(logicalDrives, expectedDrives);
}

TEST_F(DeviceManager, SelectingUnderAnotherControllerMovesTheMasterDeviceAndItsLock)
{
    StartDefault();
    ASSERT_TRUE(SelectDevice(drives_[0]));
    ASSERT_TRUE(Manager().CheckDeviceLock(Core::DevicePtr(), true));
    const Core::DevicePtr first = Manager().GetMasterDevice();
    EXPECT_FALSE(InChild([&] { return VWDCOMMON::AcquireDeviceLock(first); }));

    sim_->machine().Log().Clear();
    sim_->clock().Advance(20000);
    ASSERT_TRUE(SelectDevice(drives_[1]));
    EXPECT_NE(LogText().find("OPL: Device(s) Selected (1): " + drives_[1] + "\r\n"), std::string::npos);
    EXPECT_NE(LogText().find("OPL: Master Device Changed\r\n"), std::string::npos);
    EXPECT_EQ(Manager().GetMasterDeviceId(), controllers_[1]);
    EXPECT_TRUE(InChild([&] { return VWDCOMMON::AcquireDeviceLock(first); }));
    EXPECT_GT(Identifies("second"), 0u);
    EXPECT_EQ(Identifies("first"), 0u);

    // The same id again: reselected, nothing reenumerated.
    sim_->machine().Log().Clear();
    ASSERT_TRUE(SelectDevice(drives_[1]));
    EXPECT_NE(LogText().find("OPL: Device ReSelected"), std::string::npos);
    EXPECT_EQ(sim_->machine().Log().Bmic(0x11).size(), 0u);
}

TEST_F(DeviceManager, HoldsOffRepeatedReenumerations)
{
    StartDefault();
    ASSERT_TRUE(SelectDevice(drives_[1]));
    ASSERT_TRUE(SelectDevice(drives_[0]));

    // Back to controller 2 within 10 s: none of its identify commands.
    sim_->machine().Log().Clear();
    sim_->clock().Advance(9000);
    ASSERT_TRUE(SelectDevice(drives_[1]));
    EXPECT_EQ(Identifies("second"), 0u);

    // After 10 s it is read again.
    ASSERT_TRUE(SelectDevice(drives_[0]));
    sim_->clock().Advance(10000);
    sim_->machine().Log().Clear();
    ASSERT_TRUE(SelectDevice(drives_[1]));
    EXPECT_GT(Identifies("second"), 0u);

    // Two top-level reenumerations within 3 s reenumerate once; both reset.
    sim_->clock().Advance(3000);
    sim_->machine().Log().Clear();
    Manager().ReenumerateTopLevel();
    const std::size_t once = sim_->machine().Log().Bmic(0x11).size();
    EXPECT_GT(once, 0u);
    ASSERT_TRUE(SelectDevice(controllers_[0]));
    sim_->machine().Log().Clear();
    Manager().ReenumerateTopLevel();
    EXPECT_EQ(sim_->machine().Log().Bmic(0x11).size(), 0u);
    EXPECT_EQ(Manager().GetMasterDeviceId(), "MR:0");
    EXPECT_TRUE(VWDOPL_PRIVATE::GetOPLState().selection.empty());
}

TEST_F(DeviceManager, RootSelectionRediscoversNothingBelowControllers)
{
    StartDefault();
    sim_->clock().Advance(20000);
    const std::size_t before = Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE").Size();
    sim_->machine().Change([](Sim::MachineDescription& machine) {
        Sim::ArrayController& controller = *machine.adapters[0].controller;
        Sim::LogicalDrive added = controller.logicalDrives.back();
        added.number = 20;
        controller.logicalDrives.push_back(added);
    });
    ASSERT_TRUE(SelectDevice("MR:0"));
    EXPECT_EQ(Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE").Size(), before);
    EXPECT_EQ(Manager().GetMasterDeviceId(), "MR:0");
    EXPECT_TRUE(Manager().GetDevice(controllers_[0]));

    ASSERT_TRUE(SelectDevice(controllers_[0]));
    EXPECT_EQ(Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE").Size(), before + 1);
    // The emptied drive is found again by reenumerating its master device.
    EXPECT_TRUE(SelectDevice(drives_[0]));
}

TEST_F(DeviceManager, ForgetsALogicalDriveDeletedOnTheMachine)
{
    StartDefault();
    ASSERT_TRUE(SelectDevice(controllers_[0]));
    Core::DeviceList logical = Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", Manager().GetMasterDevice());
    ASSERT_FALSE(logical.IsEmpty());
    const Core::DevicePtr gone = *logical.Begin();
    const std::string id = IdOf(gone);
    const std::string number = gone->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_NUMBER");
    sim_->machine().Change([&](Sim::MachineDescription& machine) {
        auto& drives = machine.adapters[0].controller->logicalDrives;
        drives.erase(drives.begin());
    });
    Manager().ReenumerateAfterOperation(Manager().GetMasterDevice(), "OPERATION_WRITE_SOMETHING");
    EXPECT_FALSE(SelectDevice(id));
    EXPECT_FALSE(Manager().GetDevice(id));
    EXPECT_FALSE(SelectDevice(id)); // no alias left either
    EXPECT_EQ(VWDOPL_PRIVATE::GetDeviceTypeName(id), "");
}

TEST_F(DeviceManager, ReenumeratesAroundOperationsAndRefreshes)
{
    StartDefault();
    ASSERT_TRUE(SelectDevice(drives_[0]));
    const Core::DevicePtr master = Manager().GetMasterDevice();
    Core::DeviceList logical = Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", master);
    ASSERT_FALSE(logical.IsEmpty());

    // After an erase of a logical drive the next operation reads the
    // controller once more first; after anything else it does not.
    sim_->machine().Log().Clear();
    Manager().ReenumerateAfterOperation(*logical.Begin(), "OPERATION_WRITE_ERASE_DRIVE");
    const std::size_t oneRead = Identifies("first");
    ASSERT_GT(oneRead, 0u);
    sim_->machine().Log().Clear();
    Manager().ReenumerateBeforeOperation(master);
    EXPECT_EQ(Identifies("first"), oneRead);
    EXPECT_NE(LogText().find("OPL: Reenumerate Device Before operation: " + controllers_[0]), std::string::npos);
    sim_->machine().Log().Clear();
    Manager().ReenumerateBeforeOperation(master);
    Manager().ReenumerateAfterOperation(master, "OPERATION_WRITE_ERASE_DRIVE");
    Manager().ReenumerateBeforeOperation(master);
    EXPECT_EQ(Identifies("first"), oneRead); // the after-operation read alone

    // The master device's own details are read again at most every 3 s.
    sim_->machine().Log().Clear();
    Manager().RefreshDevice(master);
    EXPECT_EQ(Identifies("first"), 0u);
    sim_->clock().Advance(3000);
    Manager().RefreshDevice(master);
    EXPECT_GT(Identifies("first"), 0u);
}

// A change made behind the manager's back (a console line) is read before
// the next operation, once: a whole reading of the master device begun
// after the change stands for that reading; one of another controller, of
// a part of the master device, or one under way when the change came does
// not.
TEST_F(DeviceManager, AChangeBehindItsBackIsReadOnceBeforeTheNextOperation)
{
    using namespace std::chrono_literals;
    StartDefault();
    ASSERT_TRUE(SelectDevice(drives_[0]));
    const Core::DevicePtr master = Manager().GetMasterDevice();
    const Core::DevicePtr other = Manager().GetDevice(controllers_[1]);
    ASSERT_TRUE(other);
    const Core::DeviceList arrays = Find("ATTR_VALUE_TYPE_ARRAY", master);
    ASSERT_FALSE(arrays.IsEmpty());
    const Core::DevicePtr array = *arrays.Begin();
    const auto readOverAChange = [&] {
        auto hold = std::make_shared<Sim::CommandHold>();
        sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x11, "first"), Sim::Fault::Hold(hold));
        std::thread reading([&] { Manager().RefreshDevice(master); });
        ASSERT_TRUE(hold->WaitUntilReached(60s));
        Manager().ExpireHoldOffs();
        hold->Release();
        reading.join();
    };
    const struct {
        const char* what;
        std::function<void()> between;
        bool readsFirst;
    } cases[] = {
        {"nothing", [] {}, true},
        {"the master device read", [&] { Manager().RefreshDevice(master); }, false},
        {"another controller read", [&] { Manager().RefreshDevice(other); }, true},
        {"an array of the master device read", [&] { Manager().RefreshDevice(array); }, true},
        {"a reading of the master device over a change", readOverAChange, true},
    };
    for (const auto& c : cases) {
        Manager().ExpireHoldOffs();
        c.between();
        sim_->machine().Log().Clear();
        Manager().ReenumerateBeforeOperation(master);
        EXPECT_EQ(Identifies("first") != 0, c.readsFirst) << c.what;
        // An operation's own reading after it leaves nothing to read.
        Manager().ReenumerateAfterOperation(master, "OPERATION_WRITE_DELETE_LOGICAL_DRIVE");
        sim_->machine().Log().Clear();
        Manager().ReenumerateBeforeOperation(master);
        EXPECT_EQ(Identifies("first"), 0u) << c.what;
    }
}

// A move that ends just after, or while, the controller is read: the page's
// poll finds the end and reads the branch, its controller first, within 3 s
// of that reading. The controller is read all the same: it showed work when
// its reading began, and a part of it was read since. Else the drives the
// move left would stay listed as the array's, and with nothing at work
// nothing would read them again.
class MoveEnd : public DeviceManager {
protected:
    void SetUp() override
    {
        DeviceManager::SetUp();
        Start("data/move_end.json");
        RecordWholeTree();
        controllers_ = EnumerateDevices("TypeOrrinArrayController");
        ASSERT_EQ(controllers_.size(), 1u);
    }

    // As the page's RefreshDeviceDetails call reads them.
    static void Refresh(const Ids& ids)
    {
        ASSERT_TRUE(VWDOPL::SelectDevices(ids));
        VWDOPL::GetDeviceDetails("", 0, true);
    }

    std::size_t Unassigned()
    {
        EXPECT_TRUE(SelectDevice(controllers_[0]));
        return EnumerateDevices("TypeUnassignedDrive").size();
    }

    // The move takes 1 s of the machine's clock.
    void EndTheMove() { sim_->clock().Advance(2000); }
};

TEST_F(MoveEnd, JustAfterTheControllerWasRead)
{
    ASSERT_TRUE(SelectDevice(controllers_[0]));
    const Ids arrays = EnumerateDevices("TypeLogicalArray");
    ASSERT_EQ(arrays.size(), 1u);
    ASSERT_EQ(Unassigned(), 0u);

    EndTheMove();
    Refresh(arrays);
    EXPECT_TRUE(VWDOPL::GetControllerActivities().empty());
    Refresh(controllers_);
    EXPECT_EQ(Unassigned(), 3u);

    // Read with nothing at work before or after, it is held off again.
    sim_->machine().Log().Clear();
    Refresh(controllers_);
    EXPECT_EQ(Identifies("moving"), 0u);
}

TEST_F(MoveEnd, WhileTheControllerIsRead)
{
    using namespace std::chrono_literals;
    // The controller's reading holds at the last drive of its first pass
    // over the drives; the move ends meanwhile, and the array and its volume
    // are read after the end.
    auto hold = std::make_shared<Sim::CommandHold>();
    constexpr std::uint8_t kSenseDriveStatus = 0x15;
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(kSenseDriveStatus), Sim::Fault::Hold(hold).After(11));
    std::thread reading([&] { EXPECT_TRUE(SelectDevice(controllers_[0])); });
    ASSERT_TRUE(hold->WaitUntilReached(60s));
    EndTheMove();
    hold->Release();
    reading.join();
    EXPECT_TRUE(VWDOPL::GetControllerActivities().empty());

    Refresh(controllers_);
    EXPECT_EQ(Unassigned(), 3u);
}

// The end falling into the page's own reading of the controller: the
// reading, begun with the move at work and ended with none, is made again.
TEST_F(MoveEnd, WhileThePageReadsTheController)
{
    using namespace std::chrono_literals;
    ASSERT_TRUE(SelectDevice(controllers_[0]));
    // A console line changed something: the page's refresh is not held off.
    Manager().ExpireHoldOffs();
    auto hold = std::make_shared<Sim::CommandHold>();
    constexpr std::uint8_t kSenseDriveStatus = 0x15;
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(kSenseDriveStatus), Sim::Fault::Hold(hold).After(11));
    std::thread reading([&] { Refresh(controllers_); });
    ASSERT_TRUE(hold->WaitUntilReached(60s));
    EndTheMove();
    hold->Release();
    reading.join();
    EXPECT_TRUE(VWDOPL::GetControllerActivities().empty());
    EXPECT_EQ(Unassigned(), 3u);
}

// The move's end falls into the controller's reading while an expansion of
// another array goes on: the reading is made again all the same, so the
// drives the move left are listed unassigned, though the page, which reads
// the controller again only when the activities change, never asks again.
TEST_F(MoveEnd, WhileAnotherWorkGoesOn)
{
    using namespace std::chrono_literals;
    nlohmann::json machine = nlohmann::json::parse(std::ifstream(SourcePath("app/webui/tests/data/move_end.json")));
    nlohmann::json& controller = machine["adapters"][0]["controller"];
    for (int index = 6; index < 12; ++index)
        controller["physicalDrives"].push_back({{"index", index}, {"port", "1I"}, {"sizeGiB", 600}});
    controller["arrays"].push_back(
        {{"drives", {6, 7, 8, 9, 10, 11}},
         {"logicalDrives",
          {{{"number", 1}, {"raid", "5"}, {"stripBlocks", 512}, {"blocks", 1024000}, {"label", "Expanding"},
            {"status", "expanding"}, {"volume", {{"blocksLeft", 900000000}}}}}}});
    const std::string description = lockDirectory_ + "/two_works.json";
    std::ofstream(description) << machine.dump();
    Reset();
    sim_.reset();
    Start(description);
    RecordWholeTree();
    controllers_ = EnumerateDevices("TypeOrrinArrayController");
    ASSERT_EQ(controllers_.size(), 1u);

    auto hold = std::make_shared<Sim::CommandHold>();
    constexpr std::uint8_t kSenseDriveStatus = 0x15;
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(kSenseDriveStatus), Sim::Fault::Hold(hold).After(23));
    std::thread reading([&] { EXPECT_TRUE(SelectDevice(controllers_[0])); });
    ASSERT_TRUE(hold->WaitUntilReached(60s));
    EndTheMove();
    hold->Release();
    reading.join();

    const auto working = [] {
        std::vector<std::string> ids;
        for (const VWDOPL::ActiveTask& task : VWDOPL::GetControllerActivities())
            ids.push_back(task.DeviceId);
        return ids;
    };
    std::vector<std::string> shown = working();
    ASSERT_EQ(shown.size(), 1u);
    for (int poll = 0; poll < 5; ++poll) {
        sim_->clock().Advance(3000);
        Refresh(shown);
        if (const std::vector<std::string> now = working(); now != shown) {
            Refresh(controllers_);
            shown = now;
        }
        EXPECT_EQ(Unassigned(), 3u) << "poll " << poll;
    }
}

// While a rebuild runs, the page's refreshes of the controller within its
// 3 s hold-off send nothing: work going on changes nothing that the poll
// does not read on its own. Once the rebuild has ended, a refresh is not
// held off.
TEST_F(DeviceManager, RefreshesOfAControllerAtWorkKeepTheirHoldOffUntilAWorkEnds)
{
    nlohmann::json machine = nlohmann::json::parse(std::ifstream(SourcePath("app/webui/tests/data/activities.json")));
    nlohmann::json& controller = machine["adapters"][0]["controller"];
    controller["transformation"]["blocksPerSecond"] = 1000;
    // The rebuild ends after a second of the machine's clock.
    controller["arrays"][1]["logicalDrives"][0]["volume"]["blocksLeft"] = 1000;
    const std::string description = lockDirectory_ + "/activities.json";
    std::ofstream(description) << machine.dump();
    Start(description);
    RecordWholeTree();
    const Ids controllers = EnumerateDevices("TypeOrrinArrayController");
    ASSERT_EQ(controllers.size(), 1u);
    const auto refresh = [](const Ids& ids) {
        ASSERT_TRUE(VWDOPL::SelectDevices(ids));
        VWDOPL::GetDeviceDetails("", 0, true);
    };
    refresh(controllers);
    Ids rebuilding;
    for (const VWDOPL::ActiveTask& task : VWDOPL::GetControllerActivities())
        if (task.TaskType == VWDOPL::kTaskTypeRebuild)
            rebuilding.push_back(task.DeviceId);
    ASSERT_EQ(rebuilding.size(), 1u);

    sim_->machine().Log().Clear();
    for (int n = 0; n < 5; ++n)
        refresh(controllers);
    EXPECT_EQ(sim_->machine().Log().Size(), 0u);

    // The poll finds the rebuild's end; the controller is read at once.
    sim_->clock().Advance(2000);
    refresh(rebuilding);
    ASSERT_EQ(Manager().GetDevice(rebuilding[0])->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    sim_->machine().Log().Clear();
    refresh(controllers);
    EXPECT_GT(Identifies("busy"), 0u);
    // That reading found the other works still going: held off again.
    sim_->machine().Log().Clear();
    refresh(controllers);
    EXPECT_EQ(sim_->machine().Log().Size(), 0u);
}

TEST_F(DeviceManager, RefreshingADriveKeepsItsArrayLinks)
{
    StartDefault();
    const Core::DevicePtr controller = Manager().GetDevice(controllers_[0]);
    Core::DeviceList arrays = Find("ATTR_VALUE_TYPE_ARRAY", controller);
    ASSERT_FALSE(arrays.IsEmpty());
    const Core::DevicePtr array = *arrays.Begin();
    // Each drive of the mirror's array, data and spare alike, keeps the
    // link its array made, through its own refresh.
    for (const char* name : {"ASSOCIATION_DATA_DRIVE", "ASSOCIATION_SPARE_DRIVE"}) {
        SCOPED_TRACE(name);
        const Core::DeviceAssociationPtr members = array->GetAssociation(name);
        ASSERT_TRUE(members && members->GetDeviceCount() > 0);
        const Core::DevicePtr drive = *members->DevicesBegin();
        ASSERT_TRUE(SelectDevice(IdOf(drive)));
        sim_->clock().Advance(3000);
        Manager().RefreshDevice(drive);
        const Core::DeviceAssociationPtr link = drive->GetAssociation(name);
        ASSERT_TRUE(link);
        ASSERT_EQ(link->GetDeviceCount(), 1u);
        EXPECT_EQ(link->DevicesBegin()->get(), array.get());
    }
}

// The page's activity poll reads its devices at work in one call. A volume
// rebuilding or transforming has its status and progress read alone, one
// command, until its work ends; then it is read whole. Other work (a parity
// initialisation) is read whole every time.
TEST_F(DeviceManager, RefreshingVolumesAtWorkReadsTheirProgressAlone)
{
    nlohmann::json machine = nlohmann::json::parse(std::ifstream(SourcePath("app/webui/tests/data/activities.json")));
    machine["adapters"][0]["controller"]["transformation"]["blocksPerSecond"] = 1000;
    const std::string description = lockDirectory_ + "/activities.json";
    std::ofstream(description) << machine.dump();
    Start(description);
    RecordWholeTree();
    Ids expanding, rebuilding, initialising;
    for (const Core::DevicePtr& drive : Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
        const std::string status = drive->GetValueFor("ATTR_NAME_STATUS");
        (status == "ATTR_VALUE_STATUS_EXPANDING"     ? expanding
         : status == "ATTR_VALUE_STATUS_RECOVERING" ? rebuilding
                                                     : initialising)
            .push_back(IdOf(drive));
    }
    ASSERT_EQ(expanding.size(), 1u);
    ASSERT_EQ(rebuilding.size(), 1u);
    ASSERT_EQ(initialising.size(), 1u);
    constexpr std::uint8_t kLogicalDriveStatus = 0x12;
    const auto refresh = [](const Ids& ids) {
        ASSERT_TRUE(VWDOPL::SelectDevices(ids));
        VWDOPL::GetDeviceDetails("", 0, true);
    };
    refresh(expanding);

    sim_->machine().Log().Clear();
    refresh({expanding[0], rebuilding[0]});
    EXPECT_EQ(sim_->machine().Log().Size(), 2u);
    EXPECT_EQ(sim_->machine().Log().Bmic(kLogicalDriveStatus).size(), 2u);

    sim_->machine().Log().Clear();
    refresh(initialising);
    EXPECT_GT(sim_->machine().Log().Size(), 2u);

    // Both works end: each is read whole, and no longer reports progress.
    sim_->clock().Advance(1000 * 1000);
    sim_->machine().Log().Clear();
    refresh({expanding[0], rebuilding[0]});
    EXPECT_GT(sim_->machine().Log().Size(), 4u);
    for (const std::string& id : {expanding[0], rebuilding[0]}) {
        const Core::DevicePtr drive = Manager().GetDevice(id);
        EXPECT_EQ(drive->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK") << id;
        EXPECT_FALSE(drive->HasAttribute("ATTR_NAME_BLOCKS_LEFT_TO_EXPAND")) << id;
        EXPECT_FALSE(drive->HasAttribute("ATTR_NAME_BLOCKS_LEFT_TO_REBUILD")) << id;
    }
}

TEST_F(DeviceManager, TasksOfAControllerAnotherProcessLocked)
{
    StartDefault();
    const Core::DevicePtr controller = Manager().GetDevice(controllers_[1]);
    EXPECT_EQ(VWDOPL::EnumerateAllowedDeviceTasks(controllers_[1]),
              (Ids{"OPLTaskConfiguration", "OPLTaskDiagnostics"}));
    EXPECT_EQ(VWDOPL::EnumerateAllowedDeviceTasks(drives_[1]), Ids{"OPLTaskDiagnostics"});
    EXPECT_EQ(VWDOPL::EnumerateAllowedDeviceTasks("no such id"), Ids{"OPLTaskDiagnostics"});

    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        VWDCOMMON::ResetDeviceLocksForTests();
        const char answer = VWDCOMMON::AcquireDeviceLock(controller) ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        char byte;
        (void)!::read(release[0], &byte, 1);
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    EXPECT_EQ(VWDOPL::EnumerateAllowedDeviceTasks(controllers_[1]), Ids{"OPLTaskDiagnostics"});
    EXPECT_FALSE(Manager().CheckDeviceLock(controller, true));
    (void)!::write(release[1], "x", 1);
    ::waitpid(child, nullptr, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
}

TEST_F(DeviceManager, SelectionOfSeveralDevices)
{
    StartDefault();
    EXPECT_FALSE(SelectDevice("never recorded"));
    EXPECT_FALSE(VWDOPL::SelectDevices({}));
    ASSERT_TRUE(VWDOPL::SelectDevices({drives_[0], drives_[0]}));
    EXPECT_EQ(VWDOPL_PRIVATE::GetOPLState().selection, Ids{drives_[0]});
    // Drives of two controllers: refused, selection kept.
    EXPECT_FALSE(VWDOPL::SelectDevices({drives_[0], drives_[1]}));
    EXPECT_EQ(VWDOPL_PRIVATE::GetOPLState().selection, Ids{drives_[0]});

    Core::DeviceList same = Find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", Manager().GetMasterDevice());
    ASSERT_GE(same.Size(), 2u);
    const Ids two{IdOf(*same.Begin()), IdOf(*++same.Begin())};
    ASSERT_TRUE(VWDOPL::SelectDevices(two));
    EXPECT_EQ(VWDOPL_PRIVATE::GetOPLState().selection, two);
    EXPECT_NE(LogText().find("OPL: Device(s) Selected (2): " + two[0] + ", " + two[1]), std::string::npos);

    VWDOPL::ClearDeviceSelection(false);
    EXPECT_TRUE(VWDOPL_PRIVATE::GetOPLState().selection.empty());
    EXPECT_EQ(Manager().GetMasterDeviceId(), controllers_[0]);
    VWDOPL::ClearDeviceSelection(true);
    EXPECT_EQ(Manager().GetMasterDeviceId(), "MR:0");
    EXPECT_FALSE(Manager().GetDevice(two[0]));
}

} // namespace
} // namespace WebUiTest
