#pragma once
// The operation layer registered on a simulated machine with a fake clock:
// every process-wide table the layer and the start-up fill is reset before
// and after, the library log is captured, and controller locks live in a
// private folder.
#include "app/client/LibLog.h"
#include "app/reports/ReportGlobals.h"
#include "app/reports/ReportJob.h"
#include "app/startup/DeviceLocks.h"
#include "app/startup/tests/StartupReset.h"
#include "app/webui/OPLState.h"
#include "app/webui/OperationLayer.h"
#include "common/OutputStreamToBuffer.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/discovery/ControllerDiscoveryMask.h"
#include "devicemodel/operations/discovery/ControllerIdentityTables.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/sysmod/BootOrderTable.h"
#include "devicemodel/sysmod/StorageAdapterIterator.h"
#include "platform/sim/SimulatedMachine.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace WebUiTest {

using Ids = std::vector<std::string>;

inline std::string SourcePath(const std::string& relative)
{
    const char* source = std::getenv("VW_SOURCE_DIR");
    return std::string(source != nullptr ? source : "../../..") + "/" + relative;
}

class OPLFixture : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vw-webui-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        lockDirectory_ = pattern;
        ::setenv("VW_LOCK_DIR", lockDirectory_.c_str(), 1);
        Reset();
        VWDCLIENT_PRIVATE::AddLibLogSink(Common::shared_ptr<Common::OutputStream>(log_));
    }
    void TearDown() override
    {
        Reset();
        sim_.reset();
        ::unsetenv("VW_LOCK_DIR");
        std::filesystem::remove_all(lockDirectory_);
    }

    static void Reset()
    {
        // A report job still running ends before the machine goes.
        VWDRPL_PRIVATE::ResetReportJobForTests();
        VWDRPL_PRIVATE::ResetReportGlobalsForTests();
        VWDOPL_PRIVATE::ResetOPLStateForTests();
        VWDCOMMON::ResetDeviceLocksForTests();
        VWDCLIENT_PRIVATE::ResetLibLogForTests();
        StartupTest::ResetStartup();
        Operations::ControllerBoardIdTable::ResetForTests();
        Operations::ResetControllerDiscoveryMaskForTests();
        Interface::SysMod::ResetControllerAdmissionForTests();
        Operations::Encryption::ResetSessionsForTests();
        // The boot orders are read once per process from the firmware.
        Core::SysMod::IPLTable::ResetForTests();
    }

    // The machine and the layer registered as the browser interface does;
    // the machine keeps its state in `stateDirectory` when one is given.
    void Start(const std::string& description = SourcePath("platform/sim/machines/default.json"),
               const std::string& stateDirectory = "")
    {
        sim_ = std::make_unique<SimTest::MachineScope>(SimTest::DescriptionFile{description}, stateDirectory);
        ASSERT_TRUE(sim_->Opened());
        VWDOPL::RegisterOPLOperations("arvo", false, false, true);
    }

    VWDOPL_PRIVATE::_OPLDeviceManager& Manager() { return VWDOPL_PRIVATE::GetOPLState().deviceManager; }

    // Devices of a type in the manager's tree below a start (the root when
    // empty), depth first.
    Core::DeviceList Find(const char* type, Core::DevicePtr start = Core::DevicePtr())
    {
        Core::DeviceList found;
        Core::DeviceFinder finder(start ? start : Manager().GetRootDevice());
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
        finder.Find(found, Core::DeviceFinder::Subtree);
        return found;
    }

    static std::string IdOf(const Core::DevicePtr& device) { return device->GetValueFor("ATTR_NAME_UNIQUE_ID"); }

    // Everything below every controller recorded: the root selected and a
    // type below controllers enumerated, then nothing selected.
    void RecordWholeTree()
    {
        ASSERT_TRUE(VWDOPL::SelectDevice("MR:0"));
        VWDOPL::EnumerateDevices("TypeUnassignedDrive");
        VWDOPL::ClearDeviceSelection(false);
    }

    // IDENTIFY CONTROLLER commands sent to an adapter since the log was
    // cleared.
    std::size_t Identifies(const std::string& adapter)
    {
        std::size_t count = 0;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Bmic(0x11))
            count += record.adapter == adapter ? 1 : 0;
        return count;
    }

    std::string LogText() { return log_->GetText(); }

    std::string lockDirectory_;
    std::unique_ptr<SimTest::MachineScope> sim_;
    Common::OutputStreamToBuffer* log_ = new Common::OutputStreamToBuffer;
};

} // namespace WebUiTest
