#pragma once
// The transports that device classes mix in: each keeps its device's
// address text and carries one family of commands to the command entry
// points; the controller's own transport also keeps its drive limits and
// the transfer size learnt per opcode. Copied with the device.
#include <cstdint>
#include <memory>
#include <string>

#include "common/Map.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

namespace Interface::SysMod {

// A device's address text, held once however many of its transports carry
// its commands: a drive reached by SCSI and ATA (and CSMI) kept a copy of
// some 300 bytes in each. Never changed once made, so copies of a device
// may share it too.
class SharedAddress {
public:
    // Not explicit: a transport given a plain text makes its own.
    SharedAddress(const std::string& text) : text_(std::make_shared<const std::string>(text)) {}

    const std::string& Text() const { return *text_; }

private:
    std::shared_ptr<const std::string> text_;
};

class ConcreteBMICDevice : public BMICDevice {
public:
    ConcreteBMICDevice(const std::string& address, std::uint16_t maxLogicalDevices, std::uint16_t maxPhysicalDevices);
    ConcreteBMICDevice(const ConcreteBMICDevice& other);
    ConcreteBMICDevice& operator=(const ConcreteBMICDevice& other);

    std::uint16_t GetMaxLogicalDevices() override { return maxLogicalDevices_; }
    std::uint16_t GetMaxPhysicalDevices() override { return maxPhysicalDevices_; }
    bool Send(BmicCommand& command) override;
    // An opcode asked for before any size was stored gets an entry of 0.
    // The sizes are shared by every thread that sends to the controller.
    std::uint32_t GetTransferSize(std::uint8_t opcode) override;
    void SetTransferSize(std::uint8_t opcode, std::uint32_t size) override;

    const std::string& GetBmicAddress() const { return address_; }

private:
    std::string address_;
    std::uint16_t maxLogicalDevices_;
    std::uint16_t maxPhysicalDevices_;
    Common::map<unsigned char, unsigned int> transferSizes_;
};

class ConcreteSCSIDevice : public SCSIDevice {
public:
    explicit ConcreteSCSIDevice(const SharedAddress& address) : address_(address) {}

    bool Send(ScsiCommand& command) override;
    bool RescanBus() override;
    bool IsExpander() override;
    bool SendSmp(SMPCommand& command) override;

    const std::string& GetScsiAddress() const { return address_.Text(); }
    // For the device's other transports, which then hold no copy of their own.
    const SharedAddress& GetSharedScsiAddress() const { return address_; }

private:
    SharedAddress address_;
};

class ConcreteATADevice : public ATADevice {
public:
    explicit ConcreteATADevice(const SharedAddress& address) : address_(address) {}

    bool Send(ATACommand& command) override;

private:
    SharedAddress address_;
};

class ConcreteCSMIDevice : public CSMIDevice {
public:
    explicit ConcreteCSMIDevice(const SharedAddress& address) : address_(address) {}

    bool Send(Command::CSMIParameterBlock& block) override;

private:
    SharedAddress address_;
};

class ConcreteNVMEDevice : public NVMEDevice {
public:
    explicit ConcreteNVMEDevice(const std::string& address) : address_(address) {}

    bool Send(NVMECommand& command) override;

    const std::string& GetNvmeAddress() const { return address_; }

private:
    std::string address_;
};

// Block reads and writes on the operating system's disk of a logical drive.
class ConcreteLogicalIODevice : public LogicalIODevice {
public:
    explicit ConcreteLogicalIODevice(const std::string& address) : address_(address) {}

    bool Send(LogicalIOCommand& command) override;

private:
    std::string address_;
};

} // namespace Interface::SysMod
