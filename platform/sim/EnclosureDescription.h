#pragma once
// The description's form of port modes and cables, box health, redundant
// paths, backplane processors and tape-kind disks (the state writer writes
// them back the same way).
#include "platform/sim/JsonFields.h"
#include "platform/sim/MachineModel.h"

#include <string>
#include <vector>

namespace Sim {

// The keys read below, added to a reader's own.
std::vector<const char*> PortDetailNames(std::initializer_list<const char*> more);
std::vector<const char*> BoxDetailNames(std::initializer_list<const char*> more);
std::vector<const char*> PathNames(std::vector<const char*> more);

// "mode" and "pendingMode" ("raid", "hba", "mixed"; the controller's mode and
// the port's mode when absent), "modeSupport" (the modes the port can take,
// bit 0 array, bit 1 HBA, bit 2 mixed; all three when absent) and "cable"
// (an object).
void ReadPortDetails(const nlohmann::json& object, const std::string& path, std::uint8_t controllerMode, Port& port);
void WritePortDetails(const ArrayController& controller, const Port& port, nlohmann::json& object);

// "inquiryValid", "expanders", "targetId", "cablingNotRecommended",
// "longConnectorName", "alarms", "paths", "activePath" and "pic".
void ReadBoxDetails(const nlohmann::json& object, const std::string& path, BoxDetails& details);
void WriteBoxDetails(const BoxDetails& details, nlohmann::json& object);

// "paths" ([{"port", "box", "failed"}], at most 8) and "activePath".
void ReadPaths(const nlohmann::json& object, const std::string& path, RedundantPaths& paths);
void WritePaths(const RedundantPaths& paths, nlohmann::json& object);

// The connection number of each port: internal ports first, then external
// ones, each group in description order.
std::uint8_t ConnectionNumber(const ArrayController& controller, const Port& port);

// Writes each port's pending mode into bConnectorMode of the controller's
// parameters, and reads it back from there.
void StorePendingPortModes(ArrayController& controller);
std::uint8_t PendingPortMode(const ArrayController& controller, const Port& port);

} // namespace Sim
