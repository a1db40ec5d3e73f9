#pragma once
// The request records that the send paths carry, declared for headers that
// only pass them by reference.
namespace Interface::SysMod::Command {

struct BMICRequest;
struct SCSIRequest;
struct ATARequest;
struct NVMERequest;
struct LogicalIORequest;
struct CSMIParameterBlock;
struct SMPRequest;

} // namespace Interface::SysMod::Command
