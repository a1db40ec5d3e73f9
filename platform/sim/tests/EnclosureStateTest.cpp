// Port modes and cables, box details, tape paths and tape-kind disks of the
// saved state.
#include "CissRequest.h"
#include "platform/sim/DescriptionLoader.h"
#include "platform/sim/StateStore.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace SimTest;

// Checks that port modes, cables, box details and the tape-kind mark of drives come back from a
// saved state, and that a description with a bad value is refused with a message naming the field.
// The first test saves one parsed machine, parses the same description again, wipes those details
// from the second copy, loads the state into it and compares the two by position. The second
// pastes JSON fragments into a small machine and reads the text of the parser's exception.
std::string LargeDescription()
{
    // Without the variable the path counts from the working directory, which must then lie three
    // levels below the source root. The null check comes first because a std::string may not be
    // built from a null pointer.
    const char* source = std::getenv("VW_SOURCE_DIR");
    return ReadFile(std::string(source != nullptr ? source : "../../..") + "/platform/sim/machines/large.json");
}

TEST(EnclosureStateTest, PortBoxAndTapeDetailsRoundTrip)
{
    const std::string dir = FreshStateDirectory();
    Sim::MachineDescription machine = Sim::ParseMachineDescription(LargeDescription());
    const std::string path = Sim::StateFilePath(dir, machine.name);
    std::string error;
    ASSERT_TRUE(Sim::SaveState(path, machine, error)) << error;
    Sim::MachineDescription reread = Sim::ParseMachineDescription(LargeDescription());
    // The second parse already holds the right values, so the comparisons below would pass even if
    // loading restored nothing. Wiping them first means that a match can only come from the state
    // file. The controller is dereferenced unchecked: each adapter of the large machine must have
    // one.
    for (auto& adapter : reread.adapters) {
        Sim::ArrayController& c = *adapter.controller;
        c.parameters.clear();
        for (auto& port : c.ports) {
            port.mode = 0;
            port.pendingMode = 0;
            // Removes the whole cable, so loading has to create it again and not just fill in its
            // fields.
            port.cable.reset();
        }
        for (auto& box : c.boxes) {
            box.details = Sim::BoxDetails();
        }
        for (auto& tape : c.tapes) {
            tape.paths = Sim::RedundantPaths();
        }
        for (auto& drive : c.drives) {
            drive.tapeKind = false;
        }
    }
    ASSERT_EQ(Sim::LoadState(path, reread, error), Sim::StateLoad::Loaded) << error;

    // These count what was really compared; a description without cables, box paths or tape-kind
    // drives would otherwise let the loops pass without checking anything.
    std::size_t cables = 0;
    std::size_t paths = 0;
    std::size_t tapeKind = 0;
    for (std::size_t i = 0; i < machine.adapters.size(); ++i) {
        const Sim::ArrayController& a = *machine.adapters[i].controller;
        const Sim::ArrayController& b = *reread.adapters[i].controller;
        EXPECT_EQ(a.parameters, b.parameters) << i; // the pending port modes among them
        for (std::size_t k = 0; k < a.ports.size(); ++k) {
            EXPECT_EQ(a.ports[k].mode, b.ports[k].mode);
            EXPECT_EQ(a.ports[k].pendingMode, b.ports[k].pendingMode);
            // Fatal on a mismatch, because the lines below dereference both cables after testing
            // only the first.
            ASSERT_EQ(a.ports[k].cable.has_value(), b.ports[k].cable.has_value());
            if (a.ports[k].cable) {
                EXPECT_EQ(a.ports[k].cable->linkFaults, b.ports[k].cable->linkFaults);
                EXPECT_EQ(a.ports[k].cable->partNumber, b.ports[k].cable->partNumber);
                ++cables;
            }
        }
        for (std::size_t k = 0; k < a.boxes.size(); ++k) {
            const Sim::BoxDetails& x = a.boxes[k].details;
            const Sim::BoxDetails& y = b.boxes[k].details;
            EXPECT_EQ(x.inquiryValid, y.inquiryValid);
            EXPECT_EQ(x.longConnectorName, y.longConnectorName);
            EXPECT_EQ(x.alarms.fan, y.alarms.fan);
            EXPECT_EQ(x.alarms.powerSupply, y.alarms.powerSupply);
            EXPECT_EQ(x.modules.fans, y.modules.fans);
            EXPECT_EQ(x.modules.powerSupplies, y.modules.powerSupplies);
            EXPECT_EQ(x.paths.active, y.paths.active);
            // Fatal as well: the loop runs to the first list's size and indexes the second with
            // it.
            ASSERT_EQ(x.paths.paths.size(), y.paths.paths.size());
            for (std::size_t p = 0; p < x.paths.paths.size(); ++p) {
                EXPECT_EQ(x.paths.paths[p].port, y.paths.paths[p].port);
                EXPECT_EQ(x.paths.paths[p].failed, y.paths.paths[p].failed);
            }
            paths += x.paths.paths.size();
        }
        for (std::size_t k = 0; k < a.drives.size(); ++k) {
            EXPECT_EQ(a.drives[k].tapeKind, b.drives[k].tapeKind);
            tapeKind += a.drives[k].tapeKind ? 1 : 0;
        }
    }
    // The large machine has each of them.
    EXPECT_GT(cables, 0u);
    EXPECT_GT(paths, 0u);
    EXPECT_GT(tapeKind, 0u);
}

TEST(EnclosureStateTest, BadDetailsAreRefusedNamingTheField)
{
    // Each fragment holds members of the controller object, and each message is the path expected
    // in the error, with indexes from 0. In the fans case "ok" passes as element 0 and "spinning"
    // is refused as fans[1]. The last case gives nine paths, and its message names the list, not
    // an element.
    const struct {
        const char* controller;
        const char* message;
    } cases[] = {
        {R"("ports": [{"name": "1I", "mode": "fast"}])", "adapters[0].controller.ports[0].mode"},
        {R"("ports": [{"name": "1I", "cable": {"length": -1}}])", "adapters[0].controller.ports[0].cable.length"},
        {R"("ports": [{"name": "1I"}], "boxes": [{"number": 1, "port": "1I", "bays": 2,
            "alarms": {"fan": "noisy"}}])",
         "adapters[0].controller.boxes[0].alarms.fan"},
        {R"("ports": [{"name": "1I"}], "boxes": [{"number": 1, "port": "1I", "bays": 2,
            "fans": ["ok", "spinning"]}])",
         "adapters[0].controller.boxes[0].fans[1]"},
        {R"("ports": [{"name": "1I"}], "boxes": [{"number": 1, "port": "1I", "bays": 2,
            "paths": [{"port": "1I"}, {"port": "1I"}, {"port": "1I"}, {"port": "1I"}, {"port": "1I"},
                      {"port": "1I"}, {"port": "1I"}, {"port": "1I"}, {"port": "1I"}]}])",
         "adapters[0].controller.boxes[0].paths"},
    };
    for (const auto& c : cases) {
        // The fragment follows the model member; the closing text then ends the controller, the
        // adapter, the adapter list and the machine, in that order.
        const std::string text = std::string(R"({"name": "t", "adapters": [{"id": "c1", "slot": 1, "pci": {"bus": 16},
            "driver": {"service": "QSCISSS3", "version": "1"}, "controller": {"model": "MARROK", )") +
                                 c.controller + "}}]}";
        try {
            Sim::ParseMachineDescription(text);
            // Reached only if the parser accepted the bad value. The failure is recorded and the
            // remaining cases still run.
            ADD_FAILURE() << c.message;
        } catch (const Sim::DescriptionError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

} // namespace
