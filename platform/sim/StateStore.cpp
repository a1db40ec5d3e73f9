#include "platform/sim/StateStore.h"

#include "platform/sim/ControllerDescription.h"
#include "platform/sim/DescriptionLoader.h"
#include "platform/sim/JsonFields.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace Sim {

namespace {

constexpr const char* kFormat = "volumewarden-simulated-controllers";
constexpr int kVersion = 1;

// Writes all bytes and flushes them to the disk before the rename makes
// them the state.
bool WriteDurably(const std::string& path, const std::string& content, std::string& error)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = "cannot write " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        error = "cannot flush " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = "cannot close " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

std::string StateFilePath(const std::string& stateDirectory, const std::string& machineName)
{
    return (std::filesystem::path(stateDirectory) / ("sim-" + machineName + ".state.json")).string();
}

StateLoad LoadState(const std::string& path, MachineDescription& machine, std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        if (ec) {
            error = "state file " + path + " cannot be looked at: " + ec.message();
            return StateLoad::Failed;
        }
        return StateLoad::Missing;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "state file " + path + " cannot be read: " + std::strerror(errno);
        return StateLoad::Failed;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string hint = "; remove it to start the machine from its description";
    try {
        nlohmann::json document;
        try {
            document = nlohmann::json::parse(text.str());
        } catch (const nlohmann::json::parse_error& e) {
            throw DescriptionError(std::string("not a JSON document: ") + e.what());
        }
        Json::ExpectObject(document, "", {"format", "version", "machine", "controllers"});
        if (Json::GetString(document, "", "format", "") != kFormat) {
            Json::Fail("format", "not a state file of the simulated machine");
        }
        if (Json::GetUInt(document, "", "version", 0, 1000, 0) != kVersion) {
            Json::Fail("version", "unknown version");
        }
        if (Json::GetString(document, "", "machine", "") != machine.name) {
            Json::Fail("machine", "saved for another machine than \"" + machine.name + "\"");
        }
        if (!document.contains("controllers") || !document.at("controllers").is_object()) {
            Json::Fail("controllers", "expected an object");
        }
        // Read everything first: a state that fails half-way changes nothing.
        MachineDescription updated = machine;
        const auto& saved = document.at("controllers");
        for (auto it = saved.begin(); it != saved.end(); ++it) {
            bool found = false;
            for (std::size_t i = 0; i < updated.adapters.size(); ++i) {
                Adapter& adapter = updated.adapters[i];
                if (adapter.id == it.key() && adapter.controller) {
                    adapter.controller = ReadControllerDescription(it.value(), "controllers." + it.key(), adapter, i);
                    found = true;
                }
            }
            if (!found) {
                Json::Fail("controllers." + it.key(), "the machine has no array controller of that id");
            }
        }
        machine = std::move(updated);
    } catch (const std::exception& failure) {
        error = "state file " + path + " is not usable: " + failure.what() + hint;
        return StateLoad::Failed;
    }
    return StateLoad::Loaded;
}

bool SaveState(const std::string& path, const MachineDescription& machine, std::string& error)
{
    nlohmann::json document = {{"format", kFormat}, {"version", kVersion}, {"machine", machine.name}};
    document["controllers"] = nlohmann::json::object();
    for (const auto& adapter : machine.adapters) {
        if (adapter.controller) {
            document["controllers"][adapter.id] = WriteControllerDescription(*adapter.controller);
        }
    }
    const std::filesystem::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) {
            error = "cannot create " + target.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    const std::string temporary = path + ".tmp." + std::to_string(::getpid());
    if (!WriteDurably(temporary, document.dump(2) + "\n", error)) {
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace Sim
