#pragma once
// The simulated controller's encryption engine: the set side of command
// 0x1E (roles, passwords and their attempts, the key cache, the key
// manager's name, password recovery) and the status pages that show its
// state. Secrets are held only as digests; an answer never carries one.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/ControllerStatusModel.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace Sim {

class StructureBlock;

struct VolumeDetail;

// A volume's encryption flags now: an encode waits, runs, then leaves the
// volume encrypted, on the machine's clock.
std::uint8_t VolumeEncryptionFlags(const VolumeDetail& detail);
// The status an encrypted volume reads with: without its key when the
// mode's master key is missing, encryption off when switched off; a volume
// being encoded reads with the encode's, requested, then migrating.
std::optional<std::uint8_t> EncryptedVolumeStatus(const EncryptionState& state, const VolumeDetail& detail);
// What a running encode has still to do of a volume of `blocks`: its time
// left set against its run; nothing while it waits or once it is done.
std::optional<std::uint64_t> VolumeEncodeBlocksLeft(const VolumeDetail& detail, std::uint64_t blocks);
// A failed volume is written to no more: its rekey, its encode and its way
// back to plaintext end where they are, and one already done is kept.
void EndVolumeEncryptionWork(VolumeDetail& detail);

// One set command of the engine (sub-function in the target index).
ControllerReply SetEncryption(Adapter& adapter, const ControllerRequest& request);

// Pages 1, 2, 9 and 10 as the engine keeps them, over what the plain status
// answer filled.
void FillEncryptionEngineStatus(StructureBlock& answer, const EncryptionState& state, std::uint32_t page);

// Power-on after a loss of power: a controller password that is set, and
// neither suspended nor skipped through the key cache, is asked for again.
void WaitForBootPasswordAtPowerOn(EncryptionState& state);

// The engine's description keys: role words, test passwords (digested as
// they are read), attempt limit and lock-out, key cache ranges, recovery
// answer and server name. The writer keeps digests only.
void ReadEncryptionEngine(const nlohmann::json& e, const std::string& path, EncryptionState& state);
void WriteEncryptionEngine(const EncryptionState& state, nlohmann::json& e);

} // namespace Sim
