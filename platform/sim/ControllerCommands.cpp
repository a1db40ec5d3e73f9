/*
 * Holds what the command handlers share: decoding a CDB, building replies and sense data, forming
 * LUN addresses, and the table of handlers. The opcode and write flag that ReadControllerCdb fills
 * in have the form of the table's key, and the ControllerReply makers build on each other, Invalid
 * on CheckCondition and that on FixedSense.
 */
#include "platform/sim/ControllerCommands.h"

#include "platform/sim/ByteFields.h"
#include "platform/sim/SplitMirrorCommands.h"
#include "platform/sim/StructureBlock.h"
#include "platform/sim/TransformationCommands.h"

namespace Sim {

std::vector<std::uint8_t> FixedSense(std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq)
{
    std::vector<std::uint8_t> sense(18, 0);
    sense[0] = 0x70;
    sense[2] = senseKey & 0x0F;
    // Counts the bytes that follow byte 7, so 18 - 8 = 10; it must change with the size of the
    // vector.
    sense[7] = 10;  // additional length
    sense[12] = asc;
    sense[13] = ascq;
    return sense;
}

ControllerReply ControllerReply::Data(std::vector<std::uint8_t> bytes)
{
    ControllerReply reply;
    reply.data = std::move(bytes);
    return reply;
}

ControllerReply ControllerReply::Done(bool changed)
{
    ControllerReply reply;
    reply.stateChanged = changed;
    return reply;
}

ControllerReply ControllerReply::CheckCondition(std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq)
{
    ControllerReply reply;
    reply.scsiStatus = 2;
    reply.sense = FixedSense(senseKey, asc, ascq);
    return reply;
}

ControllerReply ControllerReply::Invalid(std::uint8_t asc, std::uint8_t ascq)
{
    // Sense key 5 is ILLEGAL REQUEST. The reply keeps SCSI status 2 from CheckCondition and gets
    // the command status on top, so a caller can see the refusal in either.
    ControllerReply reply = CheckCondition(0x05, asc, ascq);
    reply.commandStatus = 4;
    return reply;
}

ControllerRequest ReadControllerCdb(std::span<const std::uint8_t> cdb)
{
    ControllerRequest request;
    // A CDB that is too short gives the default request, with opcode 0 and write false, and no
    // error.
    if (cdb.size() < 10) {
        return request;
    }
    request.opcode = cdb[6];
    request.write = cdb[0] == 0x27;
    request.target32 = static_cast<std::uint32_t>(Bytes::GetBig(cdb, 2, 4));
    // The two halves lie apart in the CDB: 0x05 in byte 1 and 0x01 in byte 9 give 0x0105.
    request.target16 = static_cast<std::uint16_t>(cdb[1] | (cdb[9] << 8));
    request.transferField = static_cast<std::uint16_t>(Bytes::GetBig(cdb, 7, 2));
    return request;
}

std::uint32_t Allocation6(std::span<const std::uint8_t> cdb)
{
    return cdb.size() >= 5 ? static_cast<std::uint32_t>(Bytes::GetBig(cdb, 3, 2)) : 0;
}

ControllerReply DataCut(std::vector<std::uint8_t> data, std::size_t allocation)
{
    // Shorter data is not padded up to the allocation.
    if (data.size() > allocation) {
        data.resize(allocation);
    }
    return ControllerReply::Data(std::move(data));
}

ControllerReply AnswerBlock(StructureBlock& block, const ArrayController& controller)
{
    // Finish must come before the move, which takes the bytes out of the block.
    block.Finish(controller);
    return ControllerReply::Data(std::move(block.Bytes()));
}

const ControllerHandlerTable& ControllerHandlers()
{
    // Built on the first call and shared from then on. The families fill one map, so where two
    // assign the same key the way AddConfigurationClearHandlers does, the later call wins.
    static const ControllerHandlerTable table = [] {
        ControllerHandlerTable t;
        AddIdentityHandlers(t);
        AddLogicalDriveHandlers(t);
        AddPhysicalDriveHandlers(t);
        AddDriveDiagnosticsHandlers(t);
        AddMonitoringHandlers(t);
        AddCacheHandlers(t);
        AddCacheModuleHandlers(t);
        AddEncryptionHandlers(t);
        AddEventHandlers(t);
        AddMaintenanceHandlers(t);
        AddPerformanceMonitorHandlers(t);
        AddDebugLogHandlers(t);
        AddLocalNvramHandlers(t);
        AddFirmwareHandlers(t);
        AddTransformationHandlers(t);
        AddVolumeLabelHandlers(t);
        AddReorderHandlers(t);
        AddConfigurationClearHandlers(t);
        AddBackgroundDelayHandlers(t);
        AddDeferredUpdateHandlers(t);
        AddSplitMirrorHandlers(t);
        AddDriveEraseHandlers(t);
        AddDriveFailHandlers(t);
        AddVolumeRecoveryHandlers(t);
        return t;
    }();
    return table;
}

std::vector<std::uint8_t> PhysicalLunAddress(std::uint16_t driveIndex)
{
    // Bytes 6 and 7 carry the device number: (byte 7 & 0x3F) - 1 is its high
    // byte, byte 6 its low byte; byte 3 stays clear for a device reached directly.
    std::vector<std::uint8_t> lun(8, 0);
    lun[6] = static_cast<std::uint8_t>(driveIndex & 0xFF);
    // The high byte is stored plus one: drive 5 gives bytes 6 and 7 as 05 01, and drive 0x0105
    // gives 05 02.
    lun[7] = static_cast<std::uint8_t>(((driveIndex >> 8) + 1) & 0x3F);
    return lun;
}

std::vector<std::uint8_t> LogicalLunAddress(std::uint16_t logicalDrive)
{
    // The number goes in low byte first, and the 0x40 in byte 3 sets the address apart from a
    // physical one: logical drive 1 gives 01 00 00 40 and four zeros.
    return {static_cast<std::uint8_t>(logicalDrive & 0xFF), static_cast<std::uint8_t>(logicalDrive >> 8), 0, 0x40, 0, 0, 0, 0};
}

} // namespace Sim
