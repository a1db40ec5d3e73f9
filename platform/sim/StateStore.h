#pragma once
// Persistence of the simulated controllers' state. After every change the
// whole state is written to "<state dir>/sim-<machine>.state.json" through a
// temporary file and a rename, so a crash mid-write loses nothing; on start
// it is read back over the description. A state file that cannot be read,
// or that does not fit the machine, is reported and left as it is: the
// machine does not start on it, and it is never silently replaced.
#include "platform/sim/MachineModel.h"

#include <functional>
#include <optional>
#include <string>

namespace Sim {

std::string StateFilePath(const std::string& stateDirectory, const std::string& machineName);

enum class StateLoad {
    Missing,  // no state file: the description stands
    Loaded,   // the controllers were replaced by the saved state
    Failed,   // unreadable or not fitting; `error` says why
};

// Reads the saved controllers over those of the machine. On failure the
// machine is left as it was.
StateLoad LoadState(const std::string& path, MachineDescription& machine, std::string& error);

// Removes the temporaries "<path>.tmp.<pid>.<six characters>" (or
// "<path>.tmp.<pid>") that a process killed while writing left behind;
// those of a process still running are kept.
void RemoveStaleTemporaries(const std::string& path);

// Writes a file, mode 0600, through a new temporary file (FileReplacement.h),
// flushed, and a rename, so that a crash leaves the old or the new content;
// false with `error` on failure.
bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error);

// Writes the controllers' state atomically; false with `error` on failure.
bool SaveState(const std::string& path, const MachineDescription& machine, std::string& error);

// For tests: stands in for every write of WriteFileAtomically, the state
// files' and the block stores' (a full or read-only folder); an empty
// function restores the real write.
// It returns the write's result, or nothing to have the file written as usual.
using StateWriter =
    std::function<std::optional<bool>(const std::string& path, const std::string& content, std::string& error)>;
void SetStateWriterForTests(StateWriter writer);

} // namespace Sim
