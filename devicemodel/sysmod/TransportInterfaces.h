#pragma once
// The six transports through which command objects reach a device. A device
// class mixes in the ones it can carry; a command finds its transport by a
// run-time type query on the device and calls Send. Kept free of includes so
// that device classes can derive from these cheaply.
#include <cstdint>

namespace Interface::SysMod {

class BmicCommand;
class ScsiCommand;
class SMPCommand;
class LogicalIOCommand;
class ATACommand;
class NVMECommand;

namespace Command {
struct CSMIParameterBlock;
}

class BMICDevice {
public:
    // Drive limits of the controller: 32 and 128 until its identify data
    // reports more. They select the direct or the extended drive-map layout.
    virtual std::uint16_t GetMaxLogicalDevices() = 0;
    virtual std::uint16_t GetMaxPhysicalDevices() = 0;
    // One attempt; true when carried and the request's SCSI status is 0.
    virtual bool Send(BmicCommand& command) = 0;
    // Transfer size learnt for an opcode on this controller, 0 when none.
    virtual std::uint32_t GetTransferSize(std::uint8_t opcode) = 0;
    virtual void SetTransferSize(std::uint8_t opcode, std::uint32_t size) = 0;
    virtual ~BMICDevice() = default;
};

class SCSIDevice {
public:
    // True when carried and the request's SCSI status is 0.
    virtual bool Send(ScsiCommand& command) = 0;
    virtual bool RescanBus() = 0;
    virtual ~SCSIDevice() = default;
    virtual bool IsExpander() = 0;
    virtual bool SendSmp(SMPCommand& command) = 0;
};

class LogicalIODevice {
public:
    virtual bool Send(LogicalIOCommand& command) = 0;
    virtual ~LogicalIODevice() = default;
};

class ATADevice {
public:
    virtual bool Send(ATACommand& command) = 0;
    virtual ~ATADevice() = default;
};

class CSMIDevice {
public:
    virtual bool Send(Command::CSMIParameterBlock& block) = 0;
    virtual ~CSMIDevice() = default;
};

class NVMEDevice {
public:
    virtual bool Send(NVMECommand& command) = 0;
    virtual ~NVMEDevice() = default;
};

} // namespace Interface::SysMod
