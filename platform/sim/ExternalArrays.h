#pragma once
// The external array controllers of a simulated array controller and their
// remote volumes: their description, their entries in the physical and
// logical LUN reports, the controller's IDENTIFY PHYSICAL DRIVE answer for
// them, their own SCSI answers (INQUIRY with the device identification
// page), and how a remote volume presents itself as a disk.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/DeviceIdentity.h"
#include "platform/sim/MachineModel.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Sim {

// The controller's "externalControllers" list.
void ReadExternalControllers(const nlohmann::json& controllerObject, const std::string& path,
                             ArrayController& controller, std::size_t adapterIndex);
void WriteExternalControllers(const ArrayController& controller, nlohmann::json& controllerObject);

const ExternalController* FindExternalController(const ArrayController& controller, std::uint16_t index);
// The remote volume of that number, and the controller serving it.
const RemoteVolume* FindRemoteVolume(const ArrayController& controller, std::uint16_t number,
                                     const ExternalController** server = nullptr);

// An external controller's LUN address: its device number in byte 0, its
// box index in the low 6 bits of byte 3. The position in the controller's
// list of the one at `lun`, if any.
std::vector<std::uint8_t> ExternalControllerLun(const ExternalController& external);
std::optional<std::size_t> ExternalControllerAtLun(const ArrayController& controller,
                                                   std::span<const std::uint8_t> lun);

// The 24-byte entries of the physical LUN report (device type 7) and of the
// logical LUN report (byte 4 = 1: an external logical device).
std::vector<std::vector<std::uint8_t>> ExternalControllerLunEntries(const ArrayController& controller);
std::vector<std::vector<std::uint8_t>> RemoteVolumeLunEntries(const ArrayController& controller);

ControllerReply IdentifyExternalController(const ArrayController& controller, const ExternalController& external);
ControllerReply AnswerExternalControllerScsi(const ExternalController& external, std::span<const std::uint8_t> cdb);

ScsiIdentity IdentifyRemoteVolume(const Adapter& adapter, const ExternalController& server, const RemoteVolume& volume);

} // namespace Sim
