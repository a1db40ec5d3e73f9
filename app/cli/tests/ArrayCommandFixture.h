#pragma once
// The commands that change an array's drives, run through the executor on
// the spares machine, with a count of the controller commands of one opcode
// each line sent.
#include "app/cli/tests/ConfigCommandFixture.h"
#include "platform/sim/CommandLog.h"

#include <cstdint>
#include <string>

namespace CliTest {

class ArrayCommandFixture : public ConfigCommandFixture {
protected:
    // The machine with the opcode whose commands `sent_` counts.
    void StartCounting(std::uint8_t opcode,
                       const std::string& machine = "app/cli/tests/data/config_spares_machine.json")
    {
        countedOpcode_ = opcode;
        StartOn(machine);
    }

    // A line, or the answer to a question when it begins with "> ".
    Turn Run(const std::string& line)
    {
        sim_->machine().Log().Clear();
        Turn turn = line.rfind("> ", 0) == 0 ? Continue(line.substr(2)) : Begin(line);
        sent_ = sim_->machine().Log().Bmic(countedOpcode_).size();
        return turn;
    }

    std::size_t sent_ = 0;

private:
    std::uint8_t countedOpcode_ = 0;
};

} // namespace CliTest
