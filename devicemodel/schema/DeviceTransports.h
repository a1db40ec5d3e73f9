#pragma once
// The transport parts that device classes mix in: the OS layer's concrete
// transports. Each keeps the address text of its device (the SCSI, ATA and
// CSMI parts of one device share one copy; the controller's part keeps its
// drive limits and the transfer size learnt per opcode too), is copied with
// the device, and carries one family of commands to the command entry
// points.
#include "devicemodel/sysmod/ConcreteTransports.h"

namespace Schema {

// The controller's own channel for controller commands.
using BmicTransport = Interface::SysMod::ConcreteBMICDevice;
using ScsiTransport = Interface::SysMod::ConcreteSCSIDevice;
using AtaTransport = Interface::SysMod::ConcreteATADevice;
using CsmiTransport = Interface::SysMod::ConcreteCSMIDevice;
using NvmeTransport = Interface::SysMod::ConcreteNVMEDevice;
// Block reads and writes on the operating system's disk of a logical drive.
using LogicalIOTransport = Interface::SysMod::ConcreteLogicalIODevice;

} // namespace Schema
