#pragma once
// The browser interface over loopback HTTP with the console's executor hooks
// installed before the library starts, as the desktop program installs
// them; the machine is the test's.
#include "app/cli/engine/CliStartupHooks.h"
#include "app/cli/tests/ExecutorFixture.h"
#include "app/client/StartupHooks.h"
#include "app/webui/CliConsoleHooks.h"
#include "app/webui/tests/KeptStatePagesFixture.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>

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
        VWDCLIENT_PRIVATE::StartupHooks& hooks = VWDCLIENT_PRIVATE::GetStartupHooks();
        hooks.prepareCliExecutor = nullptr;
        hooks.stopCliExecutor = nullptr;
        VWDCLIENT_PRIVATE::ResetCliConsoleHooks();
        ResetCommandLine();
        KeptStatePages::TearDown();
    }

    nlohmann::json Answer(const std::string& target) { return nlohmann::json::parse(Call(target)); }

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
