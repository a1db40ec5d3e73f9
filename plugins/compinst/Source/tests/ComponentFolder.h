#pragma once
// A component's folder for the plug-in's tests: a fresh folder with the
// plug-in file in it, a system drive and a program folder of its own (the
// "SystemDrive" and "ProgramFiles" variables), a private state folder for
// the installer's journal, and the fake host run in it.
#include "common/tests/ScopedFileSizeLimit.h"
#include "plugins/compinst/Source/tests/WideTestText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace CompInstTest {

class ComponentFolder {
public:
    ComponentFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("component-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "component");
        std::filesystem::create_directories(ProgramFiles());
        root_ = std::filesystem::canonical(root_);
        std::filesystem::copy_file(VW_COMPINST_PLUGIN, Folder() / "libcompinst.so");
        systemDrive_.Set(SystemDrive().string());
        programFiles_.Set(ProgramFiles().string());
        state_.Set((root_ / "state").string());
    }

    std::filesystem::path Folder() const { return root_ / "component"; }
    std::filesystem::path SystemDrive() const { return root_ / "drive"; }
    // A quote in the name: the installer's property string must escape it.
    std::filesystem::path ProgramFiles() const { return root_ / "drive" / "Program \"Files\""; }

    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(Folder() / name, std::ios::binary) << text;
    }

    // The host's printed answers, one a line; the host must end cleanly.
    std::vector<std::string> Run(const std::string& steps) const { return RunHost(steps, std::nullopt); }

    // The same, with no file of the host's growing past `bytes`, as on a
    // full disk (ScopedFileSizeLimit).
    std::vector<std::string> RunWithFileSizeLimit(const std::string& steps, rlim_t bytes) const
    {
        return RunHost(steps, bytes);
    }

    static std::string ReadText(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::filesystem::path StatePath() const { return root_ / "state" / "installed-files.json"; }
    std::string MainLog() const { return ReadText(SystemDrive() / "brdsystem" / "log" / "brdsetup.log"); }
    std::vector<std::string> Journal() const
    {
        std::vector<std::string> lines;
        std::ifstream file(root_ / "state" / "installer-journal.txt");
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return lines;
    }

private:
    std::vector<std::string> RunHost(const std::string& steps, std::optional<rlim_t> fileSizeLimit) const
    {
        const std::string command =
            "cd '" + Folder().string() + "' && '" + std::string(VW_COMPINST_HOST) + "' ./libcompinst.so " + steps;
        std::vector<std::string> lines;
        // The host inherits the limit; this process has it only while it
        // starts the host.
        std::optional<CommonTest::ScopedFileSizeLimit> limit;
        if (fileSizeLimit) {
            limit.emplace(*fileSizeLimit);
            EXPECT_TRUE(limit->IsSet());
        }
        FILE* pipe = ::popen(command.c_str(), "r");
        limit.reset();
        if (pipe == nullptr) {
            ADD_FAILURE() << "cannot run the host";
            return lines;
        }
        char buffer[8192];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') {
                line.pop_back();
            }
            lines.push_back(line);
        }
        const int status = ::pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "host status " << status << " for " << steps;
        return lines;
    }

    std::filesystem::path root_;
    ScopedVariable systemDrive_{"SystemDrive"};
    ScopedVariable programFiles_{"ProgramFiles"};
    ScopedVariable state_{"VW_STATE_DIR"};
};

// How often the text occurs in the other.
inline int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

} // namespace CompInstTest
