#pragma once
// Adapter address records as the OS layer writes them, and a controller
// channel that answers IDENTIFY CONTROLLER from a script.
#include "devicemodel/operations/discovery/ControllerDiscoveryMask.h"
#include "devicemodel/operations/discovery/ControllerIdentityTables.h"
#include "devicemodel/sysmod/BmicCommand.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace DiscoveryTest {

namespace Field = Interface::SysMod::AddressField;

using FieldValues = std::vector<std::pair<std::size_t, std::string>>;

inline std::string Record(FieldValues values)
{
    Interface::SysMod::DeviceAddressFields fields;
    for (const auto& [index, text] : values)
        fields[index] = text;
    return Interface::SysMod::JoinDeviceAddress(fields);
}

// A working array controller in slot 3 of a known board (subsystem
// 1F3A1A10, of the DUNMERE family), with the given fields changed.
inline std::string ControllerRecord(FieldValues changes = {})
{
    Interface::SysMod::DeviceAddressFields fields;
    fields[Field::PciId] = "1F3A01A0";
    fields[Field::SubsystemId] = "1F3A1A10";
    fields[Field::BaseId] = "PCI\\VEN_1F3A&DEV_01A0\\3&11583659&0&18";
    fields[Field::SlotText] = "S:3";
    fields[Field::SerialNumber] = "OAC0001";
    fields[Field::ControllerStatus] = "OK";
    fields[Field::DriverName] = "qscisss3.sys";
    fields[Field::DriverVersion] = "10.4.0.12";
    fields[Field::YarwickPath] = "NO";
    fields[Field::PciLocation] = "0000030000";
    fields[Field::DeviceKind] = "ARRAY_CONTROLLER";
    for (const auto& [index, text] : changes)
        fields[index] = text;
    return Interface::SysMod::JoinDeviceAddress(fields);
}

// 512 bytes of IDENTIFY CONTROLLER.
struct IdentifyAnswer {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(512, 0);

    IdentifyAnswer& Firmware(const char (&text)[5])
    {
        std::memcpy(bytes.data() + 5, text, 4);
        return *this;
    }
    IdentifyAnswer& Word(std::size_t offset, std::uint16_t value)
    {
        bytes[offset] = static_cast<std::uint8_t>(value);
        bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
        return *this;
    }
    IdentifyAnswer& Byte(std::size_t offset, std::uint8_t value)
    {
        bytes[offset] = value;
        return *this;
    }
};

// Answers every controller command with the script's identify data, or
// fails it as a driver error.
class ScriptedIdentify : public Interface::SysMod::BMICDevice {
public:
    IdentifyAnswer answer;
    bool fail = false;
    int sends = 0;

    std::uint16_t GetMaxLogicalDevices() override { return 32; }
    std::uint16_t GetMaxPhysicalDevices() override { return 128; }
    bool Send(Interface::SysMod::BmicCommand& command) override
    {
        ++sends;
        auto& request = command.Request();
        if (fail) {
            request.lowLevelStatus = 31;
            return false;
        }
        if (request.opcode == 0x11 && request.data != nullptr)
            std::memcpy(request.data, answer.bytes.data(), std::min<std::size_t>(request.dataLength, answer.bytes.size()));
        return true;
    }
    std::uint32_t GetTransferSize(std::uint8_t) override { return 512; }
    void SetTransferSize(std::uint8_t, std::uint32_t) override {}
};

// Identity tables and discovery mask as at start, before and after.
class DiscoveryStateTest : public testing::Test {
protected:
    void SetUp() override { ResetState(); }
    void TearDown() override { ResetState(); }

    static void ResetState()
    {
        Operations::ControllerBoardIdTable::ResetForTests();
        Operations::ResetControllerDiscoveryMaskForTests();
    }
};

} // namespace DiscoveryTest
