// The dumpers' frame on a simulated controller: a structure as answered, and
// the error record of a refused command.
#include "devicemodel/structures/dumpers/StructureDumpFrame.h"
#include "devicemodel/core/tests/AttributeTreePrinter.h"
#include "devicemodel/structures/StructureDictionary.h"
#include "devicemodel/structures/TypeProxy.h"
#include "devicemodel/structures/tests/DiagnosticOperationStandIn.h"
#include "devicemodel/sysmod/CommandCacheControl.h"
#include "devicemodel/sysmod/ConcreteTransports.h"
#include "devicemodel/sysmod/ControllerStatusCommands.h"
#include "devicemodel/sysmod/tests/ScriptedMachine.h"
#include "platform/sim/AnswerRewrite.h"
#include "platform/sim/SimulatedMachine.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

namespace StructureDumpFrameTesting {

using Sim::AnswerRewrite;
using Sim::Fault;
using Sim::FaultTarget;

class StructureDumpFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both tests send the same command to the same address, so an answer kept from one must
        // not stand in for the fault armed in the other.
        Interface::SysMod::ResetCommandCacheForTests();
        StructureDictionary::ResetForTests();
        StructureDictionary::Build(false);
        ResetTypeProxiesForTests();
        RegisterStandardTypeProxies();
        // A fatal failure in SetUp makes the framework skip the test body, so no command is sent
        // to a machine that didn't open.
        ASSERT_TRUE(sim_.Opened());
    }
    void TearDown() override
    {
        Interface::SysMod::ResetCommandCacheForTests();
        StructureDictionary::ResetForTests();
        ResetTypeProxiesForTests();
    }

    // The power mode of slot 1's controller, recorded below a fresh root.
    std::string DumpPowerMode(bool answered)
    {
        Interface::SysMod::ConcreteBMICDevice transport(
            SysModTest::MakeAddress(sim_.Path("slot1"), "0", "CISS:0000000000000000", "", "ARRAY_CONTROLLER"), 32, 128);
        Interface::SysMod::GetPowerMode command;
        // A new root for each call, so the printed tree holds just what this one dump added.
        const Core::SharedAttributeComposite root(
            new Core::AttributeComposite("ATTR_NAME_DIAGNOSTIC_DATA", Core::AttributeMap()));
        StructuresTest::DiagnosticOperationStandIn operation;
        const Core::SharedAttributeComposite entry =
            SendAndDumpStructure(operation, transport, command, "GET_POWER_MODE", root);
        // The entry is null for a refused command, although the tree still gets a STRUCTURE node
        // with the error record. This is an EXPECT because ASSERT can't be used in a function that
        // returns a value; the tree is printed either way.
        EXPECT_EQ(static_cast<bool>(entry), answered);
        return CoreTest::PrintTree(root);
    }

    // Constructed with the fixture, before SetUp asks whether it opened, and destroyed after
    // TearDown, so the path to slot1 holds for the whole test.
    SimTest::MachineScope sim_{SimTest::DescriptionFile{Sim::DefaultMachinePath()}};
};

TEST_F(StructureDumpFrameTest, RecordsTheAnsweredStructure)
{
    // The fault must be armed before DumpPowerMode sends the command.
    sim_.machine().Faults().Arm(FaultTarget::Bmic(0xEE), Fault::Rewrite(AnswerRewrite("GET_POWER_MODE")
                                                                            .Field("dwPowerModeOperational", 1)
                                                                            .Field("dwPowerModeConfigured", 2)
                                                                            .Field("dwWarningMap", 0x104)));
    // Three DWORDs at offsets 0, 4 and 8 make the size of 12. Values are padded to the width of
    // the type, so 0x104 prints as 0x00000104. The printer drops the root's ATTR_NAME_ prefix.
    EXPECT_EQ(DumpPowerMode(true),
              "DIAGNOSTIC_DATA\n"
              "  STRUCTURE NAME=\"GET_POWER_MODE\" SIZE=u64:12\n"
              "    MEMBER NAME=\"dwPowerModeOperational\" OFFSET=u64:0 SIZE=u64:4 TYPE=\"DWORD\" VALUE=\"0x00000001\"\n"
              "    MEMBER NAME=\"dwPowerModeConfigured\" OFFSET=u64:4 SIZE=u64:4 TYPE=\"DWORD\" VALUE=\"0x00000002\"\n"
              "    MEMBER NAME=\"dwWarningMap\" OFFSET=u64:8 SIZE=u64:4 TYPE=\"DWORD\" VALUE=\"0x00000104\"\n");
}

TEST_F(StructureDumpFrameTest, RecordsTheStatusOfARefusedCommand)
{
    // The three arguments come back as sense key, ASC and ASCQ.
    sim_.machine().Faults().Arm(FaultTarget::Bmic(0xEE), Fault::CheckCondition(5, 0x24, 0));
    // The command status stays 0 here, and the refusal shows in the SCSI status, where 0x02 is
    // CHECK CONDITION. With no answer to describe, the node has neither a SIZE nor MEMBER
    // children.
    EXPECT_EQ(DumpPowerMode(false), "DIAGNOSTIC_DATA\n"
                                    "  STRUCTURE NAME=\"GET_POWER_MODE\"\n"
                                    "    ERROR NAME=\"wCommandStatus\" TYPE=\"WORD\" VALUE=\"0x0000\"\n"
                                    "    ERROR NAME=\"bScsiStatus\" TYPE=\"BYTE\" VALUE=\"0x02\"\n"
                                    "    ERROR NAME=\"bSenseKey\" TYPE=\"BYTE\" VALUE=\"0x05\"\n"
                                    "    ERROR NAME=\"bASC\" TYPE=\"BYTE\" VALUE=\"0x24\"\n"
                                    "    ERROR NAME=\"bASCQ\" TYPE=\"BYTE\" VALUE=\"0x00\"\n");
}

} // namespace StructureDumpFrameTesting
