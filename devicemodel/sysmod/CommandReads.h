#pragma once
// Whether a command only reads: it brings the device's data or state back
// and changes nothing there. Decided from the request alone, by each
// protocol's own split between reads and the rest, so a command the library
// learns to send later (or one a caller hands to the pass-through) is judged
// like any other. Anything a protocol does not mark as a read counts as a
// change: taking one for a change costs the front end one reading, the
// other way round it would show what is no longer so.
#include "devicemodel/sysmod/CommandRequestDeclarations.h"

namespace Interface::SysMod {

// The controller's read form (data to the host), sent as CDB 0x26.
bool IsReadCommand(const Command::BMICRequest& request);
// Data to the host only, or TEST UNIT READY. A sanitize, a start or stop,
// a bus scan and every command that sends data are changes.
bool IsReadCommand(const Command::SCSIRequest& request);
// Data to the host only, or a question answered in the registers: CHECK
// POWER MODE, SMART RETURN STATUS, and SANITIZE STATUS EXT unless it clears
// a failed sanitize.
bool IsReadCommand(const Command::ATARequest& request);
// The opcode's transfer bits (1:0) say controller to host.
bool IsReadCommand(const Command::NVMERequest& request);
// A report or discover function (0x00 to 0x7F); the configure functions
// start at 0x80.
bool IsReadCommand(const Command::SMPRequest& request);
// A block read of the logical drive.
bool IsReadCommand(const Command::LogicalIORequest& request);

} // namespace Interface::SysMod
