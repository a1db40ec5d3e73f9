#pragma once
// The simulated controllers of the array transformation tests: the
// operations run on an array with drives chosen by number, the configuration
// commands they sent, and the tree read again afterwards.
#include "devicemodel/core/Capability.h"
#include "devicemodel/operations/tests/CreationMachine.h"
#include "devicemodel/operations/transform/VirtualArray.h"
#include "devicemodel/operations/transform/WriteExpandArray.h"
#include "devicemodel/operations/transform/WriteShrinkArray.h"
#include "devicemodel/schema/Array.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace Operations::Test {

using Commands_ = std::vector<std::string>;

class ArrayTransform : public CreationMachine {
protected:
    static std::string MachinePath() { return "data/transform_machine.json"; }

    void TearDown() override
    {
        EXPECT_EQ(VirtualArrayRegistrySize(), 0u);
        ResetVirtualArrayRegistryForTests();
        CreationMachine::TearDown();
    }

    // The configuration commands, with the logical drive they name.
    Commands_ ConfigurationCommands(const std::string& adapter)
    {
        Commands_ commands;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Entries()) {
            if (record.adapter != adapter || record.kind != Sim::RequestKind::Bmic ||
                (record.opcode != 0x50 && record.opcode != 0x51 && record.opcode != 0x54))
                continue;
            char text[16];
            std::snprintf(text, sizeof text, "%02x:%u", record.opcode, unsigned(record.target16));
            commands.push_back(text);
        }
        return commands;
    }

    static Core::DeviceOperationPtr Expand(const char* type)
    {
        Core::DeviceOperationPtr operation(new WriteExpandArray);
        if (type != nullptr)
            operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_EXPAND_TYPE", type);
        return operation;
    }

    static Core::DeviceOperationPtr Shrink(const char* type)
    {
        Core::DeviceOperationPtr operation(new WriteShrinkArray);
        if (type != nullptr)
            operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_SHRINK_TYPE", type);
        return operation;
    }

    // Runs the operation on the array with the drives of its controller.
    Core::OperationReturn Run(const Core::DevicePtr& controller, Core::DeviceOperationPtr operation,
                              const std::vector<unsigned>& drives)
    {
        for (unsigned number : drives)
            operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID",
                                   Drive(controller, number)->GetValueFor("ATTR_NAME_UNIQUE_ID"));
        sim_->machine().Log().Clear();
        return ArrayOf(controller)->PerformOperation(operation);
    }
};

// The drive choices under one type of a transformation's tree ("minimum
// maximum increment"), or why there are none.
inline std::string DriveCounts(const Common::shared_ptr<Core::Capability>& root, const char* typeName,
                               const std::string& type)
{
    if (!root || root->SubCapabilitiesBegin() == root->SubCapabilitiesEnd())
        return "no types";
    const Common::shared_ptr<Core::Capability> types = *root->SubCapabilitiesBegin();
    for (auto it = types->SubCapabilitiesBegin(); it != types->SubCapabilitiesEnd(); ++it) {
        if (!(*it)->HasAttributeWithValue(typeName, type) ||
            (*it)->SubCapabilitiesBegin() == (*it)->SubCapabilitiesEnd())
            continue;
        const Common::shared_ptr<Core::Capability> drives = *(*it)->SubCapabilitiesBegin();
        return drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM") + " " +
               drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM") + " " +
               drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT");
    }
    return "not offered";
}

} // namespace Operations::Test
