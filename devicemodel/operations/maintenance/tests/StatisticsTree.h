#pragma once
// A simulated machine of one array controller in slot 1, discovered and
// read as at start-up (logical and physical drives included), for the
// statistics and log operations.
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/read/tests/SimulatedReadFixture.h"
#include "platform/sim/CommandLog.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MaintenanceTest {

// A controller of the VARROW family (it monitors its performance and keeps
// debug logs) with four SAS drives and two logical drives; `more` adds
// members to the controller object.
inline std::string StatisticsMachine(const std::string& more = "", unsigned maxLogical = 32, unsigned maxPhysical = 128)
{
    return R"({"name": "statistics", "adapters": [{"id": "c1", "slot": 1, "pci": {"bus": 16},
        "driver": {"service": "QSCISSS3", "version": "10.4.0.12"},
        "controller": {"model": "LORDRIFT", "serialNumber": "OACSTATS",
          "maxLogicalDrives": )" +
           std::to_string(maxLogical) + R"(, "maxPhysicalDrives": )" + std::to_string(maxPhysical) + R"(,
          "ports": [{"name": "1I"}],
          "physicalDrives": [
            {"index": 0, "port": "1I", "sizeGiB": 600},
            {"index": 1, "port": "1I", "sizeGiB": 600},
            {"index": 2, "port": "1I", "sizeGiB": 600},
            {"index": 5, "port": "1I", "sizeGiB": 600}],
          "arrays": [{"drives": [0, 1], "logicalDrives": [
            {"number": 0, "raid": "1", "sizeGiB": 100}, {"number": 3, "raid": "1", "sizeGiB": 100}]}])" +
           more + "}}]}";
}

// (name, value) pairs of an operation's arguments.
using Arguments = std::vector<std::pair<const char*, const char*>>;

class StatisticsTree : public ReadTest::SimulatedRead {
protected:
    void SetUp() override
    {
        SimulatedRead::SetUp();
        RegisterArraysAndLogicalDrives();
        RegisterPhysicalDrives();
    }

    // Opens the machine (its text or a SimTest::DescriptionFile; state kept
    // in `stateDirectory` when given) and builds its tree; the command log
    // starts empty.
    template <class Description>
    void Open(const Description& description, const std::string& stateDirectory = "")
    {
        Core::DeviceFactory::ResetRootForTests();
        sim_.reset();
        sim_ = std::make_unique<SimTest::MachineScope>(description, stateDirectory);
        ASSERT_TRUE(sim_->Opened());
        root_ = BuildTree();
        controller_ = ControllerInSlot(root_, "1");
        ASSERT_TRUE(controller_);
        sim_->machine().Log().Clear();
    }

    Core::OperationReturn Run(Core::DeviceOperation* operation, const Core::DevicePtr& device,
                              const Arguments& arguments = {})
    {
        Common::shared_ptr<Core::DeviceOperation> shared(operation);
        for (const auto& [name, value] : arguments)
            shared->AddArgument(Core::DeviceOperation::ActionSet, name, Core::AttributeValue(value));
        return device->PerformOperation(shared);
    }

    std::vector<Sim::CommandRecord> Sent(std::uint8_t opcode) { return sim_->machine().Log().Bmic(opcode); }
    std::size_t ControllerCommands()
    {
        return sim_->machine()
            .Log()
            .Find([](const Sim::CommandRecord& r) { return r.kind == Sim::RequestKind::Bmic; })
            .size();
    }

    Core::DevicePtr root_;
    Core::DevicePtr controller_;
};

} // namespace MaintenanceTest
