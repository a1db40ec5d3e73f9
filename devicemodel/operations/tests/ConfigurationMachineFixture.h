#pragma once
// A simulated machine discovered down to its logical and physical drives,
// with every information read, for the configuration operations; the state
// can be kept in a folder so that a second run sees the first one's writes.
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/discovery/DiscoveryOperations.h"
#include "devicemodel/operations/read/ReadArrayInfo.h"
#include "devicemodel/operations/read/tests/SimulatedReadFixture.h"
#include "devicemodel/operations/tests/TreeDumpProcess.h"
#include "devicemodel/schema/DriveCage.h"
#include "devicemodel/schema/Expander.h"
#include "devicemodel/schema/HostBusAdapter.h"
#include "devicemodel/schema/SEP.h"
#include "devicemodel/schema/StorageEnclosure.h"
#include "platform/sim/FaultInjector.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {

class ConfigurationMachine : public ReadTest::SimulatedRead {
protected:
    // The description file, relative to this folder; `stateDirectory` empty
    // keeps the state in memory.
    void OpenMachine(const std::string& path, const std::string& stateDirectory = "")
    {
        sim_.reset();
        sim_ = std::make_unique<SimTest::MachineScope>(SimTest::DescriptionFile{path}, stateDirectory);
        ASSERT_TRUE(sim_->Opened());
        RegisterArraysAndLogicalDrives();
        RegisterPhysicalDrives();
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY", NewCreator<ReadArrayInfo>(), true);
        // The drives hang in their boxes' cages.
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
                                        Schema::StorageEnclosure::GetOperationList());
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_DRIVE_CAGE", Schema::DriveCage::GetOperationList());
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverStorageEnclosure>(),
                                       true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", NewCreator<DiscoverDriveCage>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_DRIVE_CAGE", NewCreator<DiscoverPhysicalDrive>(), true);
        root_ = BuildTree();
        // The controller's counts of arrays and logical drives need them in
        // the tree, as on every later pass of the front ends.
        BuildTree();
    }

    // The machine loses power at its next command (one of a read of the
    // tree) and is switched on again from its state folder.
    void LosePowerAndRestart(const std::string& path, const std::string& stateDirectory)
    {
        sim_->machine().Faults().Arm(Sim::FaultTarget::Any(), Sim::Fault::PowerLost());
        BuildTree();
        OpenMachine(path, stateDirectory);
    }

    // The host bus adapters with their enclosures and enclosure processors.
    void OpenMachineWithEnclosures(const std::string& path, const std::string& stateDirectory = "")
    {
        // Lists first: a creator registered before its type's list is not run.
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
                                        Schema::StorageEnclosure::GetOperationList());
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_HBA", Schema::HostBusAdapter::GetOperationList());
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_SEP", Schema::SEP::GetOperationList());
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_EXPANDER", Schema::Expander::GetOperationList());
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_MOD_ROOT", NewCreator<DiscoverHostBusAdapter>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_HBA", NewCreator<DiscoverStorageEnclosure>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", NewCreator<DiscoverSEP>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", NewCreator<DiscoverExpander>(), true);
        OpenMachine(path, stateDirectory);
    }

    // Runs a fresh `Operation` on `device` with its arguments set.
    template <class Operation>
    Core::OperationReturn Run(const Core::DevicePtr& device,
                              const std::vector<std::pair<std::string, std::string>>& arguments = {})
    {
        Core::DeviceOperationPtr operation(new Operation);
        for (const auto& [name, value] : arguments)
            operation->AddArgument(Core::DeviceOperation::ActionSet, name, Core::AttributeValue(value));
        return device->PerformOperation(operation);
    }

    Core::DevicePtr Controller(const std::string& slot) { return ControllerInSlot(root_, slot); }

    // The first device below `from` with that type and attribute text.
    static Core::DevicePtr Find(const Core::DevicePtr& from, const char* type, const char* name = nullptr,
                                const std::string& value = "")
    {
        Core::DeviceFinder finder(from);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
        if (name != nullptr)
            finder.AddCriterion(Core::NamedAttribute(name, value));
        return finder.FindFirst(Core::DeviceFinder::Subtree);
    }

    Core::DevicePtr LogicalDrive(const std::string& slot, int number)
    {
        return Find(Controller(slot), "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER",
                    std::to_string(number));
    }

    // The controller commands an adapter received: opcode, and "w" for a
    // write, with the logical drive of 0x50 and 0x51 ("51w:0").
    std::vector<std::string> Commands(const std::string& adapter)
    {
        std::vector<std::string> commands;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Entries()) {
            if (record.adapter != adapter || record.kind != Sim::RequestKind::Bmic)
                continue;
            char text[16];
            std::snprintf(text, sizeof text, "%02x%s", record.opcode, record.write ? "w" : "");
            std::string entry = text;
            if (record.opcode == 0x50 || record.opcode == 0x51)
                entry += ":" + std::to_string(record.target16);
            commands.push_back(entry);
        }
        return commands;
    }

    std::size_t Rescans(const std::string& adapter)
    {
        return sim_->machine()
            .Log()
            .Find([&adapter](const Sim::CommandRecord& r) {
                return r.kind == Sim::RequestKind::Rescan && r.adapter == adapter;
            })
            .size();
    }

    // The simulated controller's state of one logical drive.
    Sim::LogicalDrive SimLogicalDrive(std::size_t adapter, std::uint16_t number)
    {
        const Sim::MachineDescription state = sim_->machine().Snapshot();
        const Sim::LogicalDrive* ld = state.adapters.at(adapter).controller->FindLogicalDrive(number);
        return ld != nullptr ? *ld : Sim::LogicalDrive();
    }

    Core::DevicePtr root_;
};

// The choices of a one-parameter tree, each as its value followed by
// " default" and " current" where marked; empty when the tree holds no
// parameter of that name.
inline std::vector<std::string> ChoiceMarks(const Common::shared_ptr<Core::Capability>& root, const char* name)
{
    std::vector<std::string> marks;
    if (!root || root->SubCapabilitiesBegin() == root->SubCapabilitiesEnd())
        return marks;
    const Common::shared_ptr<Core::Capability> parameter = *root->SubCapabilitiesBegin();
    if (parameter->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME") != name)
        return marks;
    for (auto it = parameter->SubCapabilitiesBegin(); it != parameter->SubCapabilitiesEnd(); ++it) {
        std::string mark = (*it)->GetValueFor(name);
        if ((*it)->HasAttributeWithValue("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"))
            mark += " default";
        if ((*it)->HasAttributeWithValue("ATTR_NAME_CURRENT_VALUE", "ATTR_VALUE_CURRENT_VALUE_TRUE"))
            mark += " current";
        marks.push_back(mark);
    }
    return marks;
}

} // namespace Operations::Test
