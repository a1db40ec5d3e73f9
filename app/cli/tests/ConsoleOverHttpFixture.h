#pragma once
// The browser interface over loopback HTTP with the console's executor hooks
// installed before the library starts, as the desktop program installs
// them; the machine is the test's.
#include "app/cli/engine/CliStartupHooks.h"
#include "app/cli/tests/ExecutorFixture.h"
#include "app/webui/tests/KeptStatePagesFixture.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace CliTest {

class ConsoleOverHttp : public WebUiTest::KeptStatePages {
protected:
    void SetUp() override
    {
        ResetCommandLine();
        VWDCML::InstallCliExecutorHooks();
        KeptStatePages::SetUp();
    }
    void TearDown() override
    {
        VWDCML_PRIVATE::StopCliExecutor();
        RemoveCliExecutorHooks();
        ResetCommandLine();
        KeptStatePages::TearDown();
    }

    nlohmann::json Answer(const std::string& target) { return nlohmann::json::parse(Call(target)); }

    // What a change would show: every file of the saved state and the whole
    // configuration as the console prints it, but for the cache statistics,
    // which count every read, this one's too.
    std::string MachineState()
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_ / "state")) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[entry.path().string()] = bytes.str();
        }
        std::string state;
        for (const auto& [name, bytes] : files)
            state += name + "\n" + bytes + "\n";
        const nlohmann::json shown = Answer("/BeginCLICommand.json?PV0=" + Encoded("ctrl all show config detail"));
        std::istringstream listing(shown.value("OutputBuffer", ""));
        for (std::string line; std::getline(listing, line);) {
            if (line.find("Cache Hit") == std::string::npos && line.find("Cache Misses") == std::string::npos)
                state += line + "\n";
        }
        return state;
    }

    // A console line as a query value: every byte but letters and digits
    // as %XX.
    static std::string Encoded(const std::string& text)
    {
        std::string encoded;
        for (const char c : text) {
            if (std::isalnum(static_cast<unsigned char>(c))) {
                encoded += c;
            } else {
                char escape[4];
                std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
                encoded += escape;
            }
        }
        return encoded;
    }
};

} // namespace CliTest
