#include "devicemodel/sysmod/DispatchByAddress.h"

#include <algorithm>
#include <cstring>

#include "common/Log.h"
#include "common/TextConversion.h"
#include "devicemodel/structures/HexText.h"
#include "devicemodel/sysmod/AacInterface.h"
#include "devicemodel/sysmod/ATACommand.h"
#include "devicemodel/sysmod/AtaPassThrough.h"
#include "devicemodel/sysmod/CSMICommand.h"
#include "devicemodel/sysmod/CissPassThrough.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/CommandTrace.h"
#include "devicemodel/sysmod/CsmiRequests.h"
#include "devicemodel/sysmod/DeviceNode.h"
#include "devicemodel/sysmod/IoControl.h"
#include "devicemodel/sysmod/LogicalBlockIo.h"
#include "devicemodel/sysmod/LogicalIOCommand.h"
#include "devicemodel/sysmod/NVMECommand.h"
#include "devicemodel/sysmod/NvmePassThrough.h"
#include "devicemodel/sysmod/SMPCommand.h"
#include "devicemodel/sysmod/ScsiPassThrough.h"
#include "platform/WinErrors.h"

namespace Interface::SysMod {

namespace {

constexpr int kDispatchLogMask = 0x20;
constexpr std::uint8_t kScsiCheckCondition = 0x02;
constexpr std::uint32_t kAtaSenseSize = 64;
constexpr std::uint32_t kAtaPassThroughSenseSize = 32;
constexpr std::int32_t kRefusedAddressStatus = static_cast<std::int32_t>(win::ERROR_INVALID_PARAMETER);

int AddressKindOf(const DeviceAddressFields& fields) {
    short kind = 0;
    Common::ParseInt16(fields[AddressField::AddressKind], kind);
    return kind;
}

// Splits the address and opens its node; false (and a log line) for a text
// that is not a whole address.
bool OpenAddressedNode(const std::string& address, DeviceAddressFields& fields, DeviceNodeHandle& node) {
    if (!SplitDeviceAddress(address, fields)) {
        Common::LogWithLevel(kDispatchLogMask, "Invalid device address. Command failed.");
        return false;
    }
    OpenDeviceNode(node, fields, false);
    return true;
}

// "CSMI:<phy>:<16 hex digits>" as the 9-byte CSMI address. Returns false
// without the second colon; `phyGiven` tells whether the phy part had text.
bool ReadCsmiTransportAddress(const std::string& field, CsmiAddress& address, bool& phyGiven) {
    std::memset(address, 0, sizeof address);
    phyGiven = false;
    const std::string after = field.size() > 5 ? field.substr(5) : std::string();
    const std::size_t colon = after.find(':');
    if (colon == std::string::npos)
        return false;
    phyGiven = colon != 0;
    address[0] = static_cast<std::uint8_t>(Common::StringToInt8(after.substr(0, colon)));
    ::CopyHexPairsToBuffer(after.substr(colon + 1), address + 1, 8);
    return true;
}

// The 8-byte LUN address of a "CISS:" or "BMIC:" transport address.
void ReadLunAddress(const std::string& field, std::uint8_t (&lun)[8]) {
    std::memset(lun, 0, sizeof lun);
    const std::string after = field.substr(5);
    if (field.starts_with("CISS")) {
        ::CopyHexPairsToBuffer(after, lun, sizeof lun);
        return;
    }
    int number = 0;
    Common::ParseInt32(after, number);
    lun[0] = static_cast<std::uint8_t>(number & 0xFF);
    lun[1] = static_cast<std::uint8_t>((number >> 8) & 0xFF);
    lun[3] = 0x40;
}

bool SendScsiOnNodeStep(const DeviceNodeHandle& node, const DeviceAddressFields& fields,
                        Command::SCSIRequest& request) {
    request.dataTransferred = request.dataLength;  // until a road tells less
    const int kind = AddressKindOf(fields);
    const std::string& transport = fields[AddressField::TransportAddress];
    if (kind == kKindOsDisk || kind == kKindAacController) {
        std::uint32_t lowLevel = 0;
        std::uint32_t dataLength = request.dataLength;
        const bool sent = SendScsiPassThrough(lowLevel, node, kind, transport, fields[AddressField::SecondAddress],
                                              request.direction, request.cdb, request.cdbLength, request.data,
                                              dataLength, request.timeout, request.sense, request.senseLength,
                                              request.scsiStatus);
        request.commandStatus = 0;
        request.lowLevelStatus = static_cast<std::int32_t>(lowLevel);
        if (sent && dataLength < request.dataLength)
            request.dataTransferred = dataLength;
        return sent;
    }
    const std::string prefix = transport.substr(0, 4);
    if (prefix == "CISS" || prefix == "BMIC") {
        if (transport.size() <= 5) {
            Common::LogWithLevel(kDispatchLogMask, "Invalid or empty CISS address. Command failed.");
            request.commandStatus = kInvalidAddressCommandStatus;
            return false;
        }
        std::uint8_t lun[8];
        ReadLunAddress(transport, lun);
        IoControlContext context(1);
        bool sent = false;
        // Directions 1 and 3 carry no data: the short request form.
        if (request.direction == 1 || request.direction == Command::kDirectionScan) {
            sent = SendCissNoDataRequest(context, node, lun, request.cdb, request.cdbLength, request.timeout,
                                         request.commandStatus);
            request.scsiStatus = 0;
        } else {
            sent = SendCissRequest(context, node, lun, request.direction, request.cdb, request.cdbLength,
                                   request.timeout, request.data, request.dataLength, request.sense,
                                   request.senseLength, request.scsiStatus, request.commandStatus);
        }
        request.lowLevelStatus = static_cast<std::int32_t>(context.lastError);
        return sent;
    }
    if (prefix == "CSMI") {
        CsmiAddress address;
        bool phyGiven = false;
        if (!ReadCsmiTransportAddress(transport, address, phyGiven))
            return false;
        if (!phyGiven) {
            Common::LogWithLevel(kDispatchLogMask, "Invalid or empty CSMI address. Command failed.");
            request.commandStatus = kInvalidAddressCommandStatus;
            return false;
        }
        IoControlContext context(0);
        std::uint32_t dataLength = request.dataLength;
        const bool sent = SendCsmiSspPassThrough(context, node, request.direction, address, request.cdb,
                                                 request.cdbLength, request.data, dataLength, request.sense,
                                                 request.senseLength, request.scsiStatus);
        request.commandStatus = 0;
        request.lowLevelStatus = static_cast<std::int32_t>(context.lastError);
        if (sent && dataLength < request.dataLength)
            if (sent && dataLength < request.dataLength)
            request.dataTransferred = dataLength;
        return sent;
    }
    return false;
}

// An ATA command inside ATA PASS-THROUGH(16) to a drive behind a controller
// or a CSMI adapter; the registers come back in the sense data.
bool SendAtaInScsiRequest(const DeviceNodeHandle& node, const DeviceAddressFields& fields,
                          Command::ATARequest& request) {
    const std::string prefix = fields[AddressField::TransportAddress].substr(0, 4);
    if (prefix != "CISS" && prefix != "CSMI")
        return false;
    std::uint8_t cdb[16];
    if (!BuildAtaPassThrough16Cdb(request, cdb, sizeof cdb))
        return false;
    std::uint8_t sense[kAtaSenseSize] = {};
    Command::SCSIRequest scsi{};
    scsi.direction = request.direction;
    scsi.timeout = request.timeout;
    scsi.cdb = cdb;
    scsi.cdbLength = sizeof cdb;
    scsi.data = request.data;
    scsi.dataLength = request.dataLength;
    scsi.sense = sense;
    scsi.senseLength = sizeof sense;
    const bool sent = SendSCSIOnNode(node, fields, scsi);
    request.scsiStatus = scsi.scsiStatus;
    request.lowLevelStatus = scsi.lowLevelStatus;
    const bool success = sent && scsi.scsiStatus != 0 && CheckAtaPassThroughSense(sense, sizeof sense);
    if (request.answer != nullptr)
        std::memcpy(request.answer, sense, std::min<std::uint32_t>(request.answerLength, sizeof sense));
    FillAtaRegistersFromSense(request, sense, sizeof sense);
    return success;
}

// The same CDB through the Windows SCSI pass-through of the drive's node.
// The status rides in the sense data as above, so a drive that failed the
// command is a failure here too.
bool SendAtaInScsiPassThrough(const DeviceNodeHandle& node, const DeviceAddressFields& fields,
                              Command::ATARequest& request) {
    std::uint8_t cdb[16];
    if (!BuildAtaPassThrough16Cdb(request, cdb, sizeof cdb))
        return false;
    std::uint8_t sense[kAtaPassThroughSenseSize] = {};
    std::uint32_t senseLength = sizeof sense;
    std::uint32_t dataLength = request.dataLength;
    std::uint32_t lowLevel = 0;
    SendScsiPassThrough(lowLevel, node, kKindOsDisk, fields[AddressField::TransportAddress],
                        fields[AddressField::SecondAddress], request.direction, cdb, sizeof cdb, request.data,
                        dataLength, request.timeout, sense, senseLength, request.scsiStatus);
    request.lowLevelStatus = static_cast<std::int32_t>(lowLevel);
    const bool sent = node.IsOpen() && lowLevel == 0;
    if (request.answer != nullptr)
        std::memcpy(request.answer, sense, std::min<std::uint32_t>(request.answerLength, sizeof sense));
    FillAtaRegistersFromSense(request, sense, sizeof sense);
    return sent && (request.scsiStatus == 0 ||
                    (request.scsiStatus == kScsiCheckCondition && CheckAtaPassThroughSense(sense, sizeof sense)));
}

// A Windows ATA pass-through; the returned task files give the registers,
// and a status with the error bit is a failure.
bool SendAtaDirect(const DeviceNodeHandle& node, Command::ATARequest& request) {
    std::uint32_t lowLevel = 0;
    std::uint8_t taskFiles[16] = {};
    const bool sent = SendAtaPassThroughDirect(lowLevel, node, request.direction, request.previous, request.current,
                                               request.data, request.dataLength, request.timeout, request.answer,
                                               request.answerLength, &taskFiles);
    request.scsiStatus = 0;
    request.lowLevelStatus = static_cast<std::int32_t>(lowLevel);
    if (!sent)
        return false;
    FillAtaRegistersFromTaskFiles(request, taskFiles);
    return (request.returned[Command::kReturnedStatus] & 0x01) == 0;
}

} // namespace

bool SendBmicRequest(std::uint32_t& lowLevelError, const DeviceNodeHandle& node, int addressKind,
                     const std::string& transportAddress, Command::BMICRequest& request) {
    lowLevelError = 0;
    if (!ControllerCdbExpresses(request)) {
        // The CDB would announce a shorter transfer than the data area holds.
        Common::LogWithLevel(kDispatchLogMask,
                             "Controller command 0x%02X: %u data bytes exceed the CDB's transfer length. "
                             "Command failed.",
                             static_cast<unsigned>(request.opcode), request.dataLength);
        lowLevelError = win::ERROR_INVALID_PARAMETER;
        return false;
    }
    std::uint8_t cdb[10];
    BuildControllerCommandCdb(request, cdb);
    std::uint32_t dataLength = request.dataLength;
    if (addressKind == kKindCissController) {
        IoControlContext context(1);
        const std::uint8_t controller[8] = {};
        const bool sent = SendCissRequest(context, node, controller, request.direction, cdb, sizeof cdb,
                                          request.timeout, request.data, request.dataLength, request.sense,
                                          request.senseLength, request.scsiStatus, request.commandStatus);
        lowLevelError = context.lastError;
        return sent;
    }
    if (addressKind == kKindPqiController) {
        IoControlContext context(0);
        const CsmiAddress controller = {};
        const bool sent = SendCsmiSspPassThrough(context, node, request.direction, controller, cdb, sizeof cdb,
                                                 request.data, dataLength, request.sense, request.senseLength,
                                                 request.scsiStatus);
        lowLevelError = context.lastError;
        return sent;
    }
    return SendScsiPassThrough(lowLevelError, node, addressKind, transportAddress, transportAddress,
                               request.direction, cdb, sizeof cdb, request.data, dataLength, request.timeout,
                               request.sense, request.senseLength, request.scsiStatus);
}

bool SendSCSIOnNode(const DeviceNodeHandle& node, const DeviceAddressFields& fields, Command::SCSIRequest& request) {
    if (IsTraceEnabled())
        TraceScsiRequest(request);
    const bool success = SendScsiOnNodeStep(node, fields, request);
    if (IsTraceEnabled())
        TraceScsiResult(success, request);
    return success;
}

bool SendBMICByAddress(const std::string& address, Command::BMICRequest& request) {
    DeviceAddressFields fields;
    DeviceNodeHandle node;
    if (!OpenAddressedNode(address, fields, node)) {
        request.lowLevelStatus = kRefusedAddressStatus;
        return false;
    }
    if (IsTraceEnabled())
        TraceBmicRequest(request);
    std::uint32_t lowLevel = 0;
    const bool success = SendBmicRequest(lowLevel, node, AddressKindOf(fields),
                                         fields[AddressField::TransportAddress], request);
    request.lowLevelStatus = static_cast<std::int32_t>(lowLevel);
    if (IsTraceEnabled())
        TraceBmicResult(success, request);
    CloseDeviceNode(node);
    return success;
}

bool SendSCSIByAddress(const std::string& address, Command::SCSIRequest& request) {
    DeviceAddressFields fields;
    DeviceNodeHandle node;
    if (!OpenAddressedNode(address, fields, node)) {
        request.lowLevelStatus = kRefusedAddressStatus;
        return false;
    }
    const bool success = SendSCSIOnNode(node, fields, request);
    CloseDeviceNode(node);
    return success;
}

bool SendATAByAddress(const std::string& address, Command::ATARequest& request) {
    DeviceAddressFields fields;
    DeviceNodeHandle node;
    if (!OpenAddressedNode(address, fields, node)) {
        request.lowLevelStatus = kRefusedAddressStatus;
        return false;
    }
    std::memset(request.returned, 0, sizeof request.returned);
    request.responseCode = 0;
    bool success = false;
    const std::string& busType = fields[AddressField::BusType];
    if (!fields[AddressField::TransportAddress].empty())
        success = SendAtaInScsiRequest(node, fields, request);
    else if (busType == "SCSI" || busType == "SCSIPT")
        success = SendAtaInScsiPassThrough(node, fields, request);
    else
        success = SendAtaDirect(node, request);
    CloseDeviceNode(node);
    return success;
}

bool SendNVMEByAddress(const std::string& address, Command::NVMERequest& request) {
    DeviceAddressFields fields;
    DeviceNodeHandle node;
    if (!OpenAddressedNode(address, fields, node))
        return false;
    std::uint32_t lowLevel = 0;
    const bool sent = SendNvmeRequest(lowLevel, node, request);
    CloseDeviceNode(node);
    return sent;
}

bool SendLogicalIOByAddress(const std::string& address, Command::LogicalIORequest& request) {
    DeviceAddressFields fields;
    DeviceNodeHandle node;
    if (!OpenAddressedNode(address, fields, node)) {
        request.osError = win::ERROR_INVALID_PARAMETER;
        return false;
    }
    std::uint32_t lowLevel = 0;
    const bool success = SendLogicalBlockIo(lowLevel, node, AddressKindOf(fields),
                                            fields[AddressField::TransportAddress],
                                            fields[AddressField::SecondAddress], request.direction,
                                            request.firstBlock, request.data, request.length, request.blockSize);
    request.osError = lowLevel;
    CloseDeviceNode(node);
    return success;
}

bool SendCSMIByAddress(const std::string& address, Command::CSMIParameterBlock& block) {
    DeviceAddressFields fields;
    DeviceNodeHandle node;
    if (!OpenAddressedNode(address, fields, node))
        return false;
    const std::string& transport = fields[AddressField::TransportAddress];
    CsmiAddress csmi;
    bool phyGiven = false;
    bool sent = false;
    if (transport.starts_with("CSMI") && ReadCsmiTransportAddress(transport, csmi, phyGiven)) {
        IoControlContext context(0);
        std::uint32_t returnCode = 0;
        sent = SendCsmiPauseResume(context, node, csmi, block.pause != 0, returnCode);
        block.returnCode = returnCode;
    }
    CloseDeviceNode(node);
    return sent;
}

bool SendSMPByAddress(const std::string& address, Command::SMPRequest& request) {
    DeviceAddressFields fields;
    DeviceNodeHandle node;
    if (!OpenAddressedNode(address, fields, node)) {
        request.status = win::ERROR_INVALID_PARAMETER;
        return false;
    }
    std::uint32_t lowLevel = 0;
    const bool success = SendSmpThroughController(lowLevel, node, AddressKindOf(fields),
                                                  fields[AddressField::TransportAddress],
                                                  fields[AddressField::SecondAddress],
                                                  fields[AddressField::DeviceKind], request);
    request.status = static_cast<std::uint32_t>(node.openError);
    CloseDeviceNode(node);
    return success;
}

bool RescanBusByAddress(const std::string& address) {
    DeviceAddressFields fields;
    DeviceNodeHandle node;
    if (!OpenAddressedNode(address, fields, node))
        return false;
    const bool sent = RescanBus(node);
    CloseDeviceNode(node);
    return sent;
}

bool IsExpanderAddress(const std::string& address) {
    DeviceAddressFields fields;
    if (!SplitDeviceAddress(address, fields))
        return false;
    return AddressKindOf(fields) == kKindAacController && fields[AddressField::DeviceKind] == "EXPANDER";
}

} // namespace Interface::SysMod
