#pragma once
// A registry change made by another process, as another program would make
// it: the test binary starts itself again with the change in its
// environment, and makes it before any test runs. A forked copy of the test
// process would do without the exec, but it inherits every lock a watcher
// or monitor thread held at the fork, and waits for that lock forever.
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace RegistryTest {

inline constexpr const char* kChangeVariable = "VW_TEST_REGISTRY_CHANGE";

// In the started copy: "key" creates the key, "key|name|number" sets a
// DWORD value under it (creating the key). The copy ends once it is made.
inline const bool changedOnStart = [] {
    const char* change = std::getenv(kChangeVariable);
    if (change == nullptr)
        return false;
    const std::string text = change;
    const std::size_t bar = text.find('|');
    win::HKEY key = nullptr;
    if (win::RegCreateKeyExA(win::HKEY_LOCAL_MACHINE, text.substr(0, bar).c_str(), 0, nullptr, 0, win::KEY_WRITE,
                             nullptr, &key, nullptr) != 0)
        ::_exit(1);
    if (bar != std::string::npos) {
        const std::size_t second = text.find('|', bar + 1);
        const std::string name = text.substr(bar + 1, second - bar - 1);
        const auto number = static_cast<win::DWORD>(std::stoul(text.substr(second + 1)));
        const win::BYTE bytes[4] = {static_cast<win::BYTE>(number), static_cast<win::BYTE>(number >> 8),
                                    static_cast<win::BYTE>(number >> 16), static_cast<win::BYTE>(number >> 24)};
        if (win::RegSetValueExA(key, name.c_str(), 0, win::REG_DWORD, bytes, sizeof bytes) != 0)
            ::_exit(1);
    }
    win::RegCloseKey(key);
    ::_exit(0);
}();

// Makes the change (as above) in another process and waits for it.
inline void ChangeInOtherProcess(const std::string& change)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
        environment.emplace_back(*variable);
    environment.push_back(std::string(kChangeVariable) + "=" + change);
    std::vector<char*> pointers;
    for (std::string& variable : environment)
        pointers.push_back(variable.data());
    pointers.push_back(nullptr);
    char program[] = "/proc/self/exe";
    char* arguments[] = {program, nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, program, nullptr, nullptr, arguments, pointers.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the change " << change << " was not made";
}

inline void SetDwordInOtherProcess(const std::string& key, const std::string& name, unsigned value)
{
    ChangeInOtherProcess(key + "|" + name + "|" + std::to_string(value));
}

} // namespace RegistryTest
