#pragma once
// The controller's own command set as the simulated array controller answers
// it: one handler per opcode and direction, grouped by family in the
// *Commands.cpp files, all answering from the controller's state.
#include "platform/sim/MachineModel.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace Sim {

// One controller command as it arrived in the 10-byte CDB.
struct ControllerRequest {
    std::uint8_t opcode = 0;
    bool write = false;             // CDB byte 0 was 0x27
    std::uint32_t target32 = 0;     // CDB bytes 2-5, most significant first
    std::uint16_t target16 = 0;     // CDB byte 1 | CDB byte 9 << 8
    std::span<const std::uint8_t> dataOut;  // what a write carries
    std::size_t dataInLength = 0;   // room for what a read returns
    std::uint16_t transferField = 0;  // CDB bytes 7-8: the transfer, or the request's extra word

    // A physical-drive command's drive index: CDB byte 2 and CDB byte 9.
    std::uint16_t DriveIndex() const
    {
        return static_cast<std::uint16_t>((target32 >> 24) | (target16 & 0xFF00));
    }
    std::uint16_t LogicalDrive() const { return target16; }
};

// The controller command that a controller CDB carries (26h reads, 27h
// writes; the first 10 bytes); the caller adds the data areas.
ControllerRequest ReadControllerCdb(std::span<const std::uint8_t> cdb);

struct ControllerReply {
    std::uint8_t scsiStatus = 0;
    std::uint16_t commandStatus = 0;
    std::vector<std::uint8_t> sense;  // fixed-format sense data
    std::vector<std::uint8_t> data;   // what a read returns (may exceed the room; it is cut)
    bool stateChanged = false;        // the controller's state must be saved
    bool blocksChanged = false;       // the block store must be saved
    // (from, to) logical drive numbers: `to` is to hold what `from` holds
    // once the handler's change is in place. The handlers do not reach the
    // block store; the request that routed them does.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> volumeCopies;

    static ControllerReply Data(std::vector<std::uint8_t> bytes);
    static ControllerReply Done(bool changed = false);
    // CHECK CONDITION with fixed-format sense.
    static ControllerReply CheckCondition(std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq);
    // The controller refuses the request (command status 4, invalid request)
    // and says why in the sense data.
    static ControllerReply Invalid(std::uint8_t asc, std::uint8_t ascq = 0);
};

// Helpers of all SCSI answers: the allocation length of a 6-byte CDB
// (bytes 3-4) and the answer cut to it.
std::uint32_t Allocation6(std::span<const std::uint8_t> cdb);
ControllerReply DataCut(std::vector<std::uint8_t> data, std::size_t allocation);

class StructureBlock;
// Finishes the block (lengths and limits) and answers it; its bytes move
// into the answer, which leaves the block empty.
ControllerReply AnswerBlock(StructureBlock& block, const ArrayController& controller);

// Fixed-format sense data of 18 bytes.
std::vector<std::uint8_t> FixedSense(std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq);

using ControllerHandler = ControllerReply (*)(Adapter& adapter, const ControllerRequest& request);

// (opcode, write) -> handler.
using ControllerHandlerTable = std::map<std::pair<std::uint8_t, bool>, ControllerHandler>;

const ControllerHandlerTable& ControllerHandlers();

// The families, each adding its handlers.
void AddIdentityHandlers(ControllerHandlerTable& table);
void AddLogicalDriveHandlers(ControllerHandlerTable& table);
// The LOGICAL_DRIVE_CONFIG a sense of the volume answers: what was last
// written to it, or, for a volume only described, its description; the
// empty configuration for no volume.
std::vector<std::uint8_t> LogicalDriveConfiguration(const ArrayController& controller, const LogicalDrive* ld);
void AddPhysicalDriveHandlers(ControllerHandlerTable& table);
void AddDriveDiagnosticsHandlers(ControllerHandlerTable& table);
void AddMonitoringHandlers(ControllerHandlerTable& table);
void AddCacheHandlers(ControllerHandlerTable& table);
void AddCacheModuleHandlers(ControllerHandlerTable& table);
void AddEncryptionHandlers(ControllerHandlerTable& table);
void AddEventHandlers(ControllerHandlerTable& table);
void AddMaintenanceHandlers(ControllerHandlerTable& table);
void AddPerformanceMonitorHandlers(ControllerHandlerTable& table);
void AddDebugLogHandlers(ControllerHandlerTable& table);
void AddFirmwareHandlers(ControllerHandlerTable& table);
void AddLocalNvramHandlers(ControllerHandlerTable& table);
void AddVolumeLabelHandlers(ControllerHandlerTable& table);
void AddReorderHandlers(ControllerHandlerTable& table);
void AddConfigurationClearHandlers(ControllerHandlerTable& table);
void AddBackgroundDelayHandlers(ControllerHandlerTable& table);
void AddDriveEraseHandlers(ControllerHandlerTable& table);
void AddDriveFailHandlers(ControllerHandlerTable& table);
void AddVolumeRecoveryHandlers(ControllerHandlerTable& table);
void AddDeferredUpdateHandlers(ControllerHandlerTable& table);

// A refusal of SET CONTROLLER PARAMETERS for a tuning value the controller
// does not know; none when the structure can be taken.
std::optional<ControllerReply> RefuseControllerParameters(const ArrayController& controller,
                                                          std::span<const std::uint8_t> parameters);

// SCSI commands addressed to the controller itself (LUN address 0): the
// reports of physical and logical LUNs and INQUIRY.
ControllerReply AnswerControllerScsi(Adapter& adapter, std::span<const std::uint8_t> cdb, std::size_t dataInLength);

// The 8-byte LUN addresses under which the controller reports its devices.
std::vector<std::uint8_t> PhysicalLunAddress(std::uint16_t driveIndex);
std::vector<std::uint8_t> LogicalLunAddress(std::uint16_t logicalDrive);

} // namespace Sim
