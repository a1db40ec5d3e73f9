#pragma once
// A controller device on a small simulated machine (data/
// controller_status_machine.json: "small" keeps 32 logical and 128 physical
// drives, "large" 64 and 256), for the dumpers of a controller's status.
// Answers are rewritten per test; the trees are compared in golden form.
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/tests/AttributeTreePrinter.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/structures/StructureDictionary.h"
#include "devicemodel/structures/TypeProxy.h"
#include "devicemodel/structures/tests/DiagnosticOperationStandIn.h"
#include "devicemodel/sysmod/CommandCacheControl.h"
#include "devicemodel/sysmod/tests/ScriptedMachine.h"
#include "platform/sim/AnswerRewrite.h"
#include "platform/sim/SimulatedMachine.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>

namespace StructuresTest {

class ControllerStatusFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Interface::SysMod::ResetCommandCacheForTests();
        StructureDictionary::ResetForTests();
        StructureDictionary::Build(false);
        ResetTypeProxiesForTests();
        RegisterStandardTypeProxies();
        ASSERT_TRUE(sim_.Opened());
        sim_.machine().Faults().Clear();
    }
    void TearDown() override
    {
        tree_ = Core::DevicePtr();
        Schema::ModRoot::ReleaseUnusedRoots();
        Interface::SysMod::ResetCommandCacheForTests();
        StructureDictionary::ResetForTests();
        ResetTypeProxiesForTests();
    }

    // The controller of the adapter with the given drive limits, below a
    // root, with the logical drives of those numbers below it.
    Schema::ArrayController& Controller(const char* adapter, std::uint16_t logical = 32, std::uint16_t physical = 128,
                                        std::initializer_list<std::uint16_t> logicalDrives = {})
    {
        tree_ = Schema::ModRoot::Create();
        const Core::DevicePtr controller(new Schema::ArrayController(
            SysModTest::MakeAddress(sim_.Path(adapter), "0", "CISS:0000000000000000", "", "ARRAY_CONTROLLER"), logical,
            physical, adapter));
        tree_->AddChild(controller);
        for (const std::uint16_t number : logicalDrives)
            controller->AddChild(Core::DevicePtr(new Schema::LogicalDrive(number, "")));
        return dynamic_cast<Schema::ArrayController&>(*controller);
    }

    static Core::SharedAttributeComposite NewRoot()
    {
        return Core::SharedAttributeComposite(
            new Core::AttributeComposite("ATTR_NAME_DIAGNOSTIC_DATA", Core::AttributeMap()));
    }

    // Rewrites the answers to the opcode; twice, for the commands that size
    // their buffer with a first send.
    void Rewrite(std::uint8_t opcode, Sim::AnswerRewrite rewrite)
    {
        sim_.machine().Faults().Arm(Sim::FaultTarget::Bmic(opcode), Sim::Fault::Rewrite(std::move(rewrite), 2));
    }
    void Refuse(std::uint8_t opcode)
    {
        sim_.machine().Faults().Arm(Sim::FaultTarget::Bmic(opcode), Sim::Fault::CheckCondition(5, 0x24, 0, 2));
    }

    // The golden line of the first entry named so, and the lines below it
    // that are indented further; empty when there is none.
    static std::string EntryLines(const std::string& tree, const std::string& name)
    {
        std::istringstream lines(tree);
        std::string line;
        std::string found;
        std::size_t depth = std::string::npos;
        while (std::getline(lines, line)) {
            const std::size_t indent = line.find_first_not_of(' ');
            if (depth == std::string::npos) {
                if (line.find("NAME=\"" + name + "\"") != std::string::npos) {
                    depth = indent;
                    found = line.substr(indent) + "\n";
                }
            } else if (indent > depth) {
                found += line.substr(depth) + "\n";
            } else {
                break;
            }
        }
        return found;
    }

    DiagnosticOperationStandIn operation_;
    Core::DevicePtr tree_;
    SimTest::MachineScope sim_{SimTest::DescriptionFile{"data/controller_status_machine.json"}};
};

} // namespace StructuresTest
