#include "platform/CommandInterpreter.h"

#include "platform/Services.h"

#include <chrono>
#include <thread>
#include <vector>

namespace win {

namespace {

constexpr int kNotRun = -1;
constexpr int kNetFailed = 2;
// How long the net command waits for a pending state to end.
constexpr auto kPendingLimit = std::chrono::seconds(30);
constexpr auto kPollInterval = std::chrono::milliseconds(50);


// Waits while the service is in the pending state; true when it ends in the
// wanted one.
bool WaitForState(SC_HANDLE service, DWORD pending, DWORD wanted)
{
    const auto deadline = std::chrono::steady_clock::now() + kPendingLimit;
    SERVICE_STATUS status{};
    while (QueryServiceStatus(service, &status) && status.dwCurrentState == pending &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPollInterval);
    return status.dwCurrentState == wanted;
}

bool StopOrStart(const std::string& verb, SC_HANDLE service)
{
    if (verb == "stop") {
        SERVICE_STATUS status{};
        return ControlService(service, SERVICE_CONTROL_STOP, &status) &&
               WaitForState(service, SERVICE_STOP_PENDING, SERVICE_STOPPED);
    }
    return StartServiceA(service, 0, nullptr) && WaitForState(service, SERVICE_START_PENDING, SERVICE_RUNNING);
}

} // namespace

std::vector<std::string> CommandLineWords(const std::string& commandLine)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (const char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

int RunCommandInterpreter(const std::string& commandLine)
{
    const std::vector<std::string> words = CommandLineWords(commandLine);
    if (words.size() != 4 || words[0] != "net" || (words[1] != "stop" && words[1] != "start") || words[3] != "/Y")
        return kNotRun;
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (manager == nullptr)
        return kNetFailed;
    SC_HANDLE service = OpenServiceA(manager, words[2].c_str(), SERVICE_START | SERVICE_STOP | SERVICE_QUERY_STATUS);
    const bool done = service != nullptr && StopOrStart(words[1], service);
    if (service != nullptr)
        CloseServiceHandle(service);
    CloseServiceHandle(manager);
    return done ? 0 : kNetFailed;
}

} // namespace win
