// Command payloads, maintenance, power, events, erase state and local NVRAM.
// Wire layouts: packed, little-endian; offsets and sizes in bytes.
#include "devicemodel/structures/StructureTables.h"

namespace Structures {
namespace {

constexpr FieldLayout kNoPayloadFields[] = {
    {"EMPTY", 0, 512, "BYTE []"},
};

constexpr FieldLayout kDummyPayloadFields[] = {
    {"EMPTY", 0, 512, "BYTE []"},
};

constexpr FieldLayout kCharPayloadFields[] = {
    {"sDatax", 0, 512, "char []"},
};

constexpr FieldLayout kClpPassThroughBufferFields[] = {
    {"bCommand", 0, 256, "BYTE []"},
    {"bResponse", 256, 4096, "BYTE []"},
};

constexpr FieldLayout kReadWriteBufferFields[] = {
    {"ARRAY", 0, 512, "BYTE []"},
};

constexpr FieldLayout kLockManagementBufferFields[] = {
    {"dwLock", 0, 4, "DWORD"},
};

constexpr FieldLayout kCollectBufferPayloadFields[] = {
    {"ARRAY", 0, 16384, "BYTE []"},
};

constexpr FieldLayout kNvramPassThroughPayloadFields[] = {
    {"ARRAY", 0, 256, "BYTE []"},
};

constexpr FieldLayout kFlashFbwcPayloadFields[] = {
    {"ARRAY", 0, 49152, "BYTE []"},
};

constexpr FieldLayout kFlashDriveOrrinCarrierPayloadFields[] = {
    {"ARRAY", 0, 32768, "BYTE []"},
};

constexpr FieldLayout kMessageFields[] = {
    {"pMessage", 0, 256, "BYTE []"},
};

constexpr FieldLayout kTransferDataFields[] = {
    {"address_high_direction", 0, 1, "BYTE"},
    {"address_low", 1, 2, "WORD"},
    {"transfer_count", 3, 2, "WORD"},
};

constexpr FieldLayout kClearControllerConfigFields[] = {
    {"dwActionBits", 0, 4, "DWORD"},
    {"dwDriveSpecifier", 4, 4, "DWORD"},
    {"reserved1", 8, 504, "RESERVED []"},
};

constexpr FieldLayout kInjectFaultFields[] = {
    {"dwTimeToFirstFault", 0, 4, "DWORD"},
    {"dwTimeBetweenFaults", 4, 4, "DWORD"},
    {"dwFailureTypes", 8, 4, "DWORD"},
    {"dwErrorTypes", 12, 4, "DWORD"},
    {"dwBusMap", 16, 4, "DWORD"},
    {"pbDriveMap", 20, 16, "BYTE []"},
    {"reserved", 36, 2, "RESERVED []"},
    {"bCAMStatus", 38, 1, "BYTE"},
    {"bSCSIStatus", 39, 1, "BYTE"},
    {"bSenseKey", 40, 1, "BYTE"},
    {"bSenseCode", 41, 1, "BYTE"},
    {"bSenseCodeQualifier", 42, 1, "BYTE"},
    {"bSenseByte0", 43, 1, "BYTE"},
    {"dwSenseDataInfo", 44, 4, "DWORD"},
    {"reserved1", 48, 464, "RESERVED []"},
};

constexpr FieldLayout kMarkBadSectorFields[] = {
    {"bDriveNumber", 0, 1, "BYTE"},
    {"bBytesToInvert", 1, 1, "BYTE"},
    {"wStartingByteToInvert", 2, 2, "WORD"},
    {"dwTargetBlock", 4, 4, "DWORD"},
};

constexpr FieldLayout kMaintenanceOperationFields[] = {
    {"dwDuration", 0, 4, "DWORD"},
    {"dwElapsed", 4, 4, "DWORD"},
    {"pbMaintenanceFlags", 8, 256, "BYTE []"},
    {"wOffsetToExtendedMaintenanceFlags", 264, 2, "WORD"},
    {"wMaximumPhysicalDevicesSupported", 266, 2, "WORD"},
    {"dwTotalStructureLength", 268, 4, "DWORD"},
    {"dwFixedStructureLength", 272, 4, "DWORD"},
    {"reserved", 276, 236, "RESERVED []"},
};

constexpr FieldLayout kFailPhysicalDriveOperationFields[] = {
    {"wPhysicalDrive", 0, 2, "WORD"},
    {"reserved", 2, 510, "RESERVED []"},
};

constexpr FieldLayout kResetScsiDeviceOperationFields[] = {
    {"bSCSIBus", 0, 1, "BYTE"},
    {"bSCSIID", 1, 1, "BYTE"},
    {"reserved", 2, 510, "RESERVED []"},
};

constexpr FieldLayout kTotalBoardPowerFields[] = {
    {"dwTotalBoardPower", 0, 4, "DWORD"},
};

constexpr FieldLayout kGetPowerModeFields[] = {
    {"dwPowerModeOperational", 0, 4, "DWORD"},
    {"dwPowerModeConfigured", 4, 4, "DWORD"},
    {"dwWarningMap", 8, 4, "DWORD"},
};

constexpr FieldLayout kSetPowerModeFields[] = {
    {"dwPowerMode", 0, 4, "DWORD"},
};

constexpr FieldLayout kNotifyOnEventFields[] = {
    {"dwRelativeControllerTime", 0, 4, "DWORD"},
    {"wEventClassCode", 4, 2, "WORD"},
    {"wEventSubClassCode", 6, 2, "WORD"},
    {"wEventDetailCode", 8, 2, "WORD"},
    {"bEventSpecificDataFields", 10, 64, "BYTE []"},
    {"sMessage", 74, 80, "char []"},
    {"dwEventTag", 154, 4, "DWORD"},
    {"bEventDay", 158, 1, "BYTE"},
    {"bEventMonth", 159, 1, "BYTE"},
    {"wEventYear", 160, 2, "WORD"},
    {"dwEventSeconds", 162, 4, "DWORD"},
    {"reserved2", 166, 18, "RESERVED []"},
    {"dwSSPFlags", 184, 4, "DWORD"},
    {"reserved1", 188, 324, "RESERVED []"},
};

constexpr FieldLayout kEraseStateFields[] = {
    {"wOffsetToPhysicalDriveEraseState", 0, 4, "DWORD"},
    {"wOffsetToLogicalDriveEraseState", 4, 4, "DWORD"},
    {"wMaximumPhysicalDevicesSupported", 8, 2, "WORD"},
    {"wMaximumLogicalDevicesSupported", 10, 2, "WORD"},
    {"dwTotalStructureLength", 12, 4, "DWORD"},
    {"dwFixedStructureLength", 16, 4, "DWORD"},
    {"bSupportFlags", 20, 1, "BYTE"},
    {"bOptionFlags", 21, 1, "BYTE"},
    {"reserved", 22, 490, "RESERVED []"},
};

constexpr FieldLayout kManufacturingDataFields[] = {
    {"pWWID", 0, 8, "BYTE []"},
    {"pSerialNumber", 8, 15, "BYTE []"},
    {"pSparePartNumber", 23, 15, "BYTE []"},
    {"pWellnessLog", 38, 12, "BYTE []"},
    {"bRevision", 50, 1, "BYTE"},
};

constexpr FieldLayout kLocalNvramErrorFields[] = {
    {"wTrapAddressHighOrPostResults", 0, 2, "WORD"},
    {"wLockupReasonOrPostError", 2, 2, "WORD"},
    {"dwRISUpdatesOrPostErrorDetail", 4, 4, "DWORD"},
    {"wFirmwareVersion", 8, 2, "WORD"},
    {"wTrapAddressLow", 10, 2, "WORD"},
};

// Both local NVRAM layouts leave bytes 588 to 843 unnamed: the controller's
// layout has them there, so the offsets after them stay as they are.
constexpr FieldLayout kTamberLocalNvramFields[] = {
    {"bReserved2", 0, 1, "RESERVED"},
    {"bGPIOFlag", 1, 1, "BYTE"},
    {"dwBoardID", 2, 4, "DWORD"},
    {"dwGlobalConfigurationSignature", 6, 4, "DWORD"},
    {"dwConfigurationSignature", 10, 128, "DWORD []"},
    {"ErrorLog", 138, 192, "LOCAL_NVRAM_ERROR []"},
    {"bMemoryState", 330, 1, "BYTE"},
    {"bBridgeRevision", 331, 1, "BYTE"},
    {"bNVRAMFlags", 332, 1, "BYTE"},
    {"sCurrentHostSerialNumber", 333, 16, "char []"},
    {"wIncarnationNumber", 349, 2, "WORD"},
    {"sPreviousHostSerialNumber1", 351, 16, "char []"},
    {"sPreviousHostSerialNumber2", 367, 16, "char []"},
    {"sPreviousHostSerialNumber3", 383, 16, "char []"},
    {"sAccessID", 399, 16, "char []"},
    {"bLastLockup", 415, 1, "BYTE"},
    {"bPCISlot", 416, 1, "BYTE"},
    {"dwSASPhySettings", 417, 32, "DWORD []"},
    {"bPhySettingsValid", 449, 1, "BYTE"},
    {"bPhyEnable", 450, 1, "BYTE"},
    {"bCLPFlags", 451, 1, "BYTE"},
    {"bWWIDNumber", 452, 8, "BYTE []"},
    {"dwConfigurationSignature2", 460, 128, "DWORD []"},
    {"reserved1", 844, 178, "RESERVED []"},
    {"wChecksum", 1022, 2, "WORD"},
};

constexpr FieldLayout kDunmereLocalNvramFields[] = {
    {"bReserved2", 0, 1, "RESERVED"},
    {"bGPIOFlag", 1, 1, "BYTE"},
    {"dwBoardID", 2, 4, "DWORD"},
    {"dwGlobalConfigurationSignature", 6, 4, "DWORD"},
    {"dwConfigurationSignature1", 10, 128, "DWORD []"},
    {"ErrorLog", 138, 192, "LOCAL_NVRAM_ERROR []"},
    {"bMemoryState", 330, 1, "BYTE"},
    {"bBridgeRevision", 331, 1, "BYTE"},
    {"bNVRAMFlags", 332, 1, "BYTE"},
    {"sCurrentHostSerialNumber", 333, 16, "char []"},
    {"wIncarnationNumber", 349, 2, "WORD"},
    {"sPreviousHostSerialNumber1", 351, 16, "char []"},
    {"sPreviousHostSerialNumber2", 367, 16, "char []"},
    {"sPreviousHostSerialNumber3", 383, 16, "char []"},
    {"sAccessID", 399, 16, "char []"},
    {"bLastLockup", 415, 1, "BYTE"},
    {"bPCISlot", 416, 1, "BYTE"},
    {"dwSASPhySettings", 417, 32, "DWORD []"},
    {"bPhySettingsValid", 449, 1, "BYTE"},
    {"bPhyEnable", 450, 1, "BYTE"},
    {"bCLPFlags", 451, 1, "BYTE"},
    {"bWWIDNumber", 452, 8, "BYTE []"},
    {"dwConfigurationSignature2", 460, 128, "DWORD []"},
    {"reserved2", 844, 178, "RESERVED []"},
    {"wChecksum1", 1022, 2, "WORD"},
    {"reserved1", 1024, 7166, "RESERVED []"},
    {"wChecksum2", 8190, 2, "WORD"},
};

constexpr StructureLayout kPayloadStructuresTable[] = {
    {"NO_PAYLOAD", 512, kNoPayloadFields},
    {"DUMMY_PAYLOAD", 512, kDummyPayloadFields},
    {"CHAR_PAYLOAD", 512, kCharPayloadFields},
    {"CLP_PASS_THROUGH_BUFFER", 4352, kClpPassThroughBufferFields},
    {"READ_WRITE_BUFFER", 512, kReadWriteBufferFields},
    {"LOCK_MANAGEMENT_BUFFER", 4, kLockManagementBufferFields},
    {"COLLECT_BUFFER_PAYLOAD", 16384, kCollectBufferPayloadFields},
    {"NVRAM_PASS_THROUGH_PAYLOAD", 256, kNvramPassThroughPayloadFields},
    {"FLASH_FBWC_PAYLOAD", 49152, kFlashFbwcPayloadFields},
    {"FLASH_DRIVE_ORRIN_CARRIER_PAYLOAD", 32768, kFlashDriveOrrinCarrierPayloadFields},
    {"MESSAGE", 256, kMessageFields},
    {"TRANSFER_DATA", 5, kTransferDataFields},
    {"CLEAR_CONTROLLER_CONFIG", 512, kClearControllerConfigFields},
    {"INJECT_FAULT", 512, kInjectFaultFields},
    {"MARK_BAD_SECTOR", 8, kMarkBadSectorFields},
    {"MAINTENANCE_OPERATION", 512, kMaintenanceOperationFields},
    {"FAIL_PHYSICAL_DRIVE_OPERATION", 512, kFailPhysicalDriveOperationFields},
    {"RESET_SCSI_DEVICE_OPERATION", 512, kResetScsiDeviceOperationFields},
    {"TOTAL_BOARD_POWER", 4, kTotalBoardPowerFields},
    {"GET_POWER_MODE", 12, kGetPowerModeFields},
    {"SET_POWER_MODE", 4, kSetPowerModeFields},
    {"NOTIFY_ON_EVENT", 512, kNotifyOnEventFields},
    {"ERASE_STATE", 512, kEraseStateFields},
    {"MANUFACTURING_DATA", 51, kManufacturingDataFields},
    {"LOCAL_NVRAM_ERROR", 12, kLocalNvramErrorFields},
    {"TAMBER_LOCAL_NVRAM", 1024, kTamberLocalNvramFields},
    {"DUNMERE_LOCAL_NVRAM", 8192, kDunmereLocalNvramFields},
};

}  // namespace

std::span<const StructureLayout> PayloadStructures() { return kPayloadStructuresTable; }

}  // namespace Structures
