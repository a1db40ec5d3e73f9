#pragma once
// A machine for the send-path tests: device paths answer I/O controls from a
// handler, every request is recorded byte for byte, and the registry holds
// what a test puts there. A fake clock is installed alongside.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "platform/Machine.h"
#include "platform/WinErrors.h"

namespace SysModTest {

struct IoRequest {
    std::string path;
    win::DWORD code = 0;
    std::vector<std::uint8_t> input;
    win::DWORD outputSize = 0;
};

// Answers one request: writes into `output` (which starts as the caller's
// buffer), returns a Windows error or ERROR_SUCCESS.
using IoHandler = std::function<win::DWORD(const IoRequest&, std::span<std::uint8_t> output)>;

// The driver leaves the request as it came and accepts it, after `patch`
// wrote its answer into the copy.
inline IoHandler Answer(std::function<void(std::span<std::uint8_t>)> patch = {}) {
    return [patch](const IoRequest& request, std::span<std::uint8_t> output) {
        const std::size_t n = std::min(output.size(), request.input.size());
        if (n != 0)
            std::memcpy(output.data(), request.input.data(), n);
        if (patch)
            patch(output);
        return win::ERROR_SUCCESS;
    };
}

class ScriptedMachine : public win::Machine {
public:
    std::vector<IoRequest> requests;
    std::map<std::string, win::RegistryKey> registry;
    // Devices that return fewer bytes than their answer area, by path.
    std::map<std::string, win::DWORD> returnedLimit;

    void AddDevice(const std::string& path, IoHandler handler) { handlers_[path] = std::move(handler); }

    win::DWORD OpenDevice(const std::string& path, win::DWORD, std::shared_ptr<win::Device>& device) override {
        auto found = handlers_.find(path);
        if (found == handlers_.end())
            return win::ERROR_FILE_NOT_FOUND;
        device = std::make_shared<ScriptedDevice>(*this, path);
        return win::ERROR_SUCCESS;
    }

    std::optional<win::RegistryKey> GetRegistryKey(win::HKEY, const std::string& path) override {
        auto found = registry.find(path);
        if (found == registry.end())
            return std::nullopt;
        return found->second;
    }

    // The input bytes of the n-th request.
    const std::vector<std::uint8_t>& Sent(std::size_t n = 0) const { return requests.at(n).input; }

private:
    class ScriptedDevice : public win::Device {
    public:
        ScriptedDevice(ScriptedMachine& machine, std::string path) : machine_(machine), path_(std::move(path)) {}
        win::DWORD IoControl(win::DWORD code, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                             win::DWORD& bytesReturned) override {
            IoRequest request{path_, code, std::vector<std::uint8_t>(input.begin(), input.end()),
                              static_cast<win::DWORD>(output.size())};
            machine_.requests.push_back(request);
            const win::DWORD error = machine_.handlers_.at(path_)(request, output);
            bytesReturned = static_cast<win::DWORD>(output.size());
            if (const auto limit = machine_.returnedLimit.find(path_); limit != machine_.returnedLimit.end())
                bytesReturned = std::min(bytesReturned, limit->second);
            return error;
        }

    private:
        ScriptedMachine& machine_;
        std::string path_;
    };

    std::map<std::string, IoHandler> handlers_;
};

// A scripted machine and a fake clock, current for one test.
class ScriptedMachineScope {
public:
    ScriptedMachine machine;
    Common::FakeClock clock;

private:
    Common::ScopedClock clockScope_{clock};
    win::ScopedMachine machineScope_{machine};
};

// The address text of a device node path with the given kind and transport
// fields.
inline std::string MakeAddress(const std::string& node, const std::string& kind, const std::string& transport,
                               const std::string& second = "", const std::string& deviceKind = "",
                               const std::string& busType = "") {
    Interface::SysMod::DeviceAddressFields fields;
    namespace F = Interface::SysMod::AddressField;
    fields[F::Node] = node;
    fields[F::AddressKind] = kind;
    fields[F::TransportAddress] = transport;
    fields[F::SecondAddress] = second;
    fields[F::DeviceKind] = deviceKind;
    fields[F::BusType] = busType;
    return Interface::SysMod::JoinDeviceAddress(fields);
}

// Little-endian and big-endian readers of recorded bytes.
inline std::uint64_t Le(const std::vector<std::uint8_t>& bytes, std::size_t offset, unsigned width) {
    std::uint64_t value = 0;
    for (unsigned i = width; i-- > 0;)
        value = value << 8 | bytes.at(offset + i);
    return value;
}

inline void PutLe(std::span<std::uint8_t> bytes, std::size_t offset, unsigned width, std::uint64_t value) {
    for (unsigned i = 0; i < width; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t count) {
    return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                     bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

inline std::string Text(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t count) {
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                       bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// True when every byte in [offset, offset + count) is zero.
inline bool AllZero(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t count) {
    for (std::size_t i = offset; i < offset + count; ++i)
        if (bytes.at(i) != 0)
            return false;
    return true;
}

} // namespace SysModTest
