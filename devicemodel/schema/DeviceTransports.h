#pragma once
// The transport parts that device classes mix in: each keeps the address text
// of its device (and the controller's part its drive limits and the transfer
// size learnt per opcode), is copied with the device, and carries one family
// of commands.
//
// The operating-system send paths are not connected yet: Send answers false
// (nothing carried) until they are, so every command through these parts
// fails in the command layer, which reports it in the operation's result.
#include "common/Map.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <cstdint>
#include <string>

namespace Schema {

// The controller's own channel for controller commands.
class BmicTransport : public Interface::SysMod::BMICDevice {
public:
    BmicTransport(const std::string& address, std::uint16_t maxLogicalDevices, std::uint16_t maxPhysicalDevices);

    std::uint16_t GetMaxLogicalDevices() override { return maxLogicalDevices_; }
    std::uint16_t GetMaxPhysicalDevices() override { return maxPhysicalDevices_; }
    bool Send(Interface::SysMod::BmicCommand& command) override;
    // An opcode asked for before any size was stored gets an entry of 0.
    std::uint32_t GetTransferSize(std::uint8_t opcode) override;
    void SetTransferSize(std::uint8_t opcode, std::uint32_t size) override;

    const std::string& GetBmicAddress() const { return address_; }

private:
    std::string address_;
    std::uint16_t maxLogicalDevices_;
    std::uint16_t maxPhysicalDevices_;
    Common::map<unsigned char, unsigned int> transferSizes_;
};

class ScsiTransport : public Interface::SysMod::SCSIDevice {
public:
    explicit ScsiTransport(const std::string& address) : address_(address) {}

    bool Send(Interface::SysMod::ScsiCommand& command) override;
    bool RescanBus() override;
    bool IsExpander() override;
    bool SendSmp(Interface::SysMod::SMPCommand& command) override;

    const std::string& GetScsiAddress() const { return address_; }

private:
    std::string address_;
};

class AtaTransport : public Interface::SysMod::ATADevice {
public:
    explicit AtaTransport(const std::string& address) : address_(address) {}

    bool Send(Interface::SysMod::ATACommand& command) override;

    const std::string& GetAtaAddress() const { return address_; }

private:
    std::string address_;
};

class CsmiTransport : public Interface::SysMod::CSMIDevice {
public:
    explicit CsmiTransport(const std::string& address) : address_(address) {}

    bool Send(Interface::SysMod::Command::CSMIParameterBlock& block) override;

    const std::string& GetCsmiAddress() const { return address_; }

private:
    std::string address_;
};

class NvmeTransport : public Interface::SysMod::NVMEDevice {
public:
    explicit NvmeTransport(const std::string& address) : address_(address) {}

    bool Send(Interface::SysMod::NVMECommand& command) override;

    const std::string& GetNvmeAddress() const { return address_; }

private:
    std::string address_;
};

// Block reads and writes on the operating system's disk of a logical drive.
class LogicalIOTransport : public Interface::SysMod::LogicalIODevice {
public:
    explicit LogicalIOTransport(const std::string& address) : address_(address) {}

    bool Send(Interface::SysMod::LogicalIOCommand& command) override;

    const std::string& GetLogicalIOAddress() const { return address_; }

private:
    std::string address_;
};

} // namespace Schema
