#include "devicemodel/sysmod/ScsiMaintenanceCommands.h"

#include <algorithm>

#include "devicemodel/sysmod/ByteOrder.h"

namespace Interface::SysMod {

bool SCSIRequestSense::Execute(SCSIDevice& transport) {
    SetNoCacheStore(true);
    SetBypassCache(true);
    // The allocation length of REQUEST SENSE is one byte.
    const std::uint8_t allocation = static_cast<std::uint8_t>(std::min<std::uint32_t>(allocationLength_, 0xFF));
    const std::uint8_t cdb[6] = {0x03, 0, 0, 0, allocation, 0};
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, buffer_, allocationLength_);
}

bool SCSIReportSupportedOpCodes::Execute(SCSIDevice& transport) {
    SetNoCacheStore(true);
    SetBypassCache(true);
    std::uint8_t cdb[12] = {0xA3, 0x0C, static_cast<std::uint8_t>(reportingOptions_ & 0x07),
                            operationCode_, 0, serviceAction_};
    StoreBigEndian(cdb + 6, 4, allocationLength_);
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, buffer_, allocationLength_);
}

bool SCSISanitize::Execute(SCSIDevice& transport) {
    std::uint8_t cdb[10] = {0x48, static_cast<std::uint8_t>(0x80 | ((allowUnrestrictedExit_ & 1) << 5) |
                                                              serviceAction_)};
    if (serviceAction_ == kBlockErase || serviceAction_ == kCryptographicErase ||
        serviceAction_ == kExitFailureMode)
        return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionNone, nullptr, 0);
    std::uint8_t overwrite[8] = {0x01, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00};
    StoreBigEndian(cdb + 7, 2, sizeof overwrite);
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionOut, overwrite, sizeof overwrite);
}

bool CISSScan::Execute(SCSIDevice& transport) {
    const std::uint8_t cdb[16] = {0x02, 0x00};
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionScan, nullptr, 0);
}

} // namespace Interface::SysMod
