#pragma once
// The tree dump of another process on the same simulated state: what a
// restarted program sees of the changes a test made.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace Operations::Test {

// Every file of a state folder with its name, in a fixed order: two equal
// texts mean the same kept state.
inline std::string StateFingerprint(const std::string& folder)
{
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        if (entry->is_regular_file())
            files.push_back(entry->path());
    }
    std::sort(files.begin(), files.end());
    std::string text;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        text += file.string() + '\0' + std::to_string(content.str().size()) + '\0' + content.str();
    }
    return text;
}

// VW_TREEDUMP names the built dump program (see this folder's CMakeLists).
// A new process costs a start-up and a full discovery, so the dump of a kept
// state that has not changed since the last call is reused: the process would
// see the same files. Leak checking stays with the test binary and the dump
// program's own test.
inline std::string TreeDumpOf(const std::string& machine, const std::string& state)
{
    static std::string lastKey;
    static std::string lastDump;
    // What the new process reads: the description, the kept state and the
    // settings folder.
    const auto keyNow = [&] {
        std::ifstream description(machine, std::ios::binary);
        std::stringstream text;
        text << description.rdbuf();
        const char* settings = std::getenv("VW_CONFIG_DIR");
        return machine + '\0' + text.str() + '\0' + state + '\0' + StateFingerprint(state) + '\0' +
               (settings ? StateFingerprint(settings) : std::string());
    };
    const std::string key = keyNow();
    if (!lastKey.empty() && key == lastKey)
        return lastDump;
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(sanitizerOptions ? sanitizerOptions : "") + ":detect_leaks=0";
    const std::string command = "ASAN_OPTIONS='" + options + "' VW_MACHINE='" + machine + "' VW_STATE_DIR='" + state +
                                "' " VW_TREEDUMP " 2>/dev/null";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) != 0)
            output.append(buffer, read);
        ::pclose(pipe);
    }
    // The dump may itself write the state (a first discovery saves it).
    lastKey = keyNow();
    lastDump = output;
    return output;
}

// Every file of a state folder as one text: what a machine keeps, for
// the tests that look for secrets in it.
inline std::string StateFolderText(const std::string& folder)
{
    std::string text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        text += content.str();
    }
    return text;
}

// The dump's element of the controller in `slot`; empty when there is none.
inline std::string ControllerInDump(const std::string& dump, const std::string& slot)
{
    const std::string open = "<ATTR_VALUE_TYPE_ARRAY_CONTROLLER>";
    const std::string close = "</ATTR_VALUE_TYPE_ARRAY_CONTROLLER>";
    for (std::size_t at = dump.find(open); at != std::string::npos; at = dump.find(open, at + 1)) {
        const std::size_t end = dump.find(close, at);
        if (end == std::string::npos)
            break;
        const std::string element = dump.substr(at, end - at);
        if (element.find("ATTR_NAME_SLOT=\"" + slot + "\"") != std::string::npos)
            return element;
    }
    return std::string();
}

// An attribute of the device element that holds `marker` (its own start
// tag or one of its attributes) in a tree dump; "" when absent.
inline std::string DumpedDeviceAttribute(const std::string& dump, const std::string& marker, const std::string& name)
{
    const std::size_t at = dump.find(marker);
    const std::size_t start = at == std::string::npos ? at : dump.rfind("<ATTR_VALUE_TYPE_", at);
    if (start == std::string::npos)
        return "";
    const std::size_t child = dump.find("<ATTR_VALUE_TYPE_", start + 1);
    const std::string key = "<Attribute " + name + "=\"";
    const std::size_t attribute = dump.find(key, start);
    if (attribute == std::string::npos || attribute > child)
        return "";
    const std::size_t value = attribute + key.size();
    return dump.substr(value, dump.find('"', value) - value);
}

} // namespace Operations::Test
