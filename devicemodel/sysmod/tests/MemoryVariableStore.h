#pragma once
// Firmware variables kept in memory, for tests of what is stored in them;
// writes can be made to fail.
#include "devicemodel/sysmod/BootOrderTable.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace SysModTest {

class MemoryVariableStore : public Core::SysMod::FirmwareVariableStore {
public:
    std::map<std::string, std::vector<std::uint8_t>> variables;
    bool writesFail = false;
    int writes = 0;

    bool IsSupported() override { return true; }
    bool Read(const std::string& name, void* buffer, std::int32_t& size) override {
        const auto found = variables.find(name);
        if (found == variables.end())
            return false;
        size = std::min<std::int32_t>(size, static_cast<std::int32_t>(found->second.size()));
        std::memcpy(buffer, found->second.data(), static_cast<std::size_t>(size));
        return true;
    }
    bool Write(const std::string& name, const void* buffer, std::int32_t& size) override {
        ++writes;
        if (writesFail)
            return false;
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        variables[name].assign(bytes, bytes + size);
        return true;
    }
};

} // namespace SysModTest
