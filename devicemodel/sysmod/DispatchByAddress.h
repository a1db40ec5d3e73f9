#pragma once
// From a device's address text to one send on its device node: split the
// address, open the node it names, choose the send path from the address
// kind (field 20) and the transport address (field 21), copy the answers
// back into the request, close the node.
//
// An address text that is not exactly 27 fields is refused before anything
// is opened: the request's low-level status (where it has one) becomes
// ERROR_INVALID_PARAMETER.
#include <cstdint>
#include <string>

#include "devicemodel/sysmod/CommandRequestDeclarations.h"
#include "devicemodel/sysmod/DeviceAddress.h"

namespace Interface::SysMod {

struct DeviceNodeHandle;

// Command status left by an address that names no usable send path.
inline constexpr std::uint16_t kInvalidAddressCommandStatus = 0x7F00;

bool SendBMICByAddress(const std::string& address, Command::BMICRequest& request);
bool SendSCSIByAddress(const std::string& address, Command::SCSIRequest& request);
// True when the drive completed the command without its error bit.
bool SendATAByAddress(const std::string& address, Command::ATARequest& request);
bool SendNVMEByAddress(const std::string& address, Command::NVMERequest& request);
bool SendLogicalIOByAddress(const std::string& address, Command::LogicalIORequest& request);
// Pause or resume (byte 0 of the block) for the device's SAS address; the
// driver's return code goes to the block.
bool SendCSMIByAddress(const std::string& address, Command::CSMIParameterBlock& block);
bool SendSMPByAddress(const std::string& address, Command::SMPRequest& request);
bool RescanBusByAddress(const std::string& address);
// Address kind 1 and device kind "EXPANDER"; opens nothing.
bool IsExpanderAddress(const std::string& address);

// The steps below the frame, on a node the caller opened.
bool SendSCSIOnNode(const DeviceNodeHandle& node, const DeviceAddressFields& fields, Command::SCSIRequest& request);
// A controller command as the 10-byte CDB on the road of the address kind;
// writes the request's SCSI status (and command status on kind 0).
bool SendBmicRequest(std::uint32_t& lowLevelError, const DeviceNodeHandle& node, int addressKind,
                     const std::string& transportAddress, Command::BMICRequest& request);

} // namespace Interface::SysMod
