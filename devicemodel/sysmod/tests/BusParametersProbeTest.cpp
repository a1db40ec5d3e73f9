// The first bus-parameters sense on a controller learns its transfer size
// from the answer's total length; the simulated controller's answer is
// lengthened, or its length made absurd, by an answer rewrite.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "devicemodel/sysmod/CommandCacheControl.h"
#include "devicemodel/sysmod/ConcreteTransports.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/tests/ScriptedMachine.h"
#include "platform/sim/AnswerRewrite.h"
#include "platform/sim/SimulatedMachine.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

namespace BusParametersProbeTesting {

using namespace Interface::SysMod;
using Sim::AnswerRewrite;
using Sim::Fault;
using Sim::FaultTarget;

class BusParametersProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCommandCacheForTests();
        ASSERT_TRUE(sim_.Opened());
    }
    void TearDown() override { ResetCommandCacheForTests(); }

    std::string Controller() {
        return SysModTest::MakeAddress(sim_.Path("slot1"), "0", "CISS:0000000000000000", "", "ARRAY_CONTROLLER");
    }

    // The data areas of the 0x65 commands sent since the last call.
    std::vector<std::uint32_t> Sends() {
        std::vector<std::uint32_t> areas;
        for (const Sim::CommandRecord& record : sim_.machine().Log().Bmic(0x65))
            areas.push_back(record.dataLength);
        sim_.machine().Log().Clear();
        return areas;
    }

    SimTest::MachineScope sim_{SimTest::DescriptionFile{Sim::DefaultMachinePath()}};
};

TEST_F(BusParametersProbeTest, FirstSenseSendsAgainOnlyForALongerAnswer) {
    struct Case {
        const char* name;
        std::optional<AnswerRewrite> rewrite;
        std::vector<std::uint32_t> firstSends;
        std::uint32_t learnt;
    };
    const Case cases[] = {
        // The simulated boxes answer a module area behind the structure.
        {"answer fits the structure", AnswerRewrite("SENSE_BUS_PARAMETERS").Length(1536), {1536}, 1536},
        {"answer with its module area", std::nullopt, {1536, 1584}, 1584},
        {"answer of 2000 bytes", AnswerRewrite("SENSE_BUS_PARAMETERS").Length(2000), {1536, 2000}, 2000},
        // Neither allocated nor remembered: the structure's own size stays.
        {"total length FFFFFFFFh",
         AnswerRewrite("SENSE_BUS_PARAMETERS").Field("dwTotalStructureLength", 0xFFFFFFFF),
         {1536},
         1536},
    };
    ConcreteBMICDevice transport(Controller(), 32, 128);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transport.SetTransferSize(0x65, 0);
        sim_.machine().Faults().Clear();
        sim_.machine().Log().Clear();
        if (c.rewrite)
            sim_.machine().Faults().Arm(FaultTarget::Bmic(0x65), Fault::Rewrite(*c.rewrite, -1));

        SenseControllerCommand<SenseBusParametersTrait> first(0);
        first.SetNoCacheStore(true);
        EXPECT_TRUE(first.SendWithRetry(&transport));
        EXPECT_EQ(Sends(), c.firstSends);
        EXPECT_EQ(transport.GetTransferSize(0x65), c.learnt);
        EXPECT_EQ(first.Data().Size(), c.learnt);

        SenseControllerCommand<SenseBusParametersTrait> later(0);
        later.SetNoCacheStore(true);
        EXPECT_TRUE(later.SendWithRetry(&transport));
        EXPECT_EQ(Sends(), std::vector<std::uint32_t>{c.learnt});
    }
}

} // namespace BusParametersProbeTesting
