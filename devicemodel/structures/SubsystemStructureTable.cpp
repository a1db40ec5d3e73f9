// Subsystem, port, bus and enclosure structures.
// Wire layouts: packed, little-endian; offsets and sizes in bytes.
#include "devicemodel/structures/StructureTables.h"

namespace Structures {
namespace {

constexpr FieldLayout kSubsystemParametersFields[] = {
    {"bControllerSlotNumber", 0, 1, "BYTE"},
    {"reserved4", 1, 3, "RESERVED []"},
    {"sChassisSerialNumber", 4, 32, "char []"},
    {"bPortName", 36, 8, "BYTE []"},
    {"sControllerSerialNumber", 44, 32, "char []"},
    {"sCacheSerialNumber", 76, 32, "char []"},
    {"bLinkedPortName", 108, 8, "BYTE []"},
    {"sLinkedControllerSerialNumber", 116, 32, "char []"},
    {"sLinkedCacheSerialNumber", 148, 32, "char []"},
    {"sSystemBoardSerialNumber", 180, 32, "char []"},
    {"sPowerBackplaneSerialNumber", 212, 32, "char []"},
    {"sSCSIDriveBackplaneSerialNumber", 244, 32, "char []"},
    {"sFanModuleSerialNumber", 276, 32, "char []"},
    {"sPowerSupply0SerialNumber", 308, 32, "char []"},
    {"sPowerSupply1SerialNumber", 340, 32, "char []"},
    {"sPowerBayFanModuleSerialNumber", 372, 32, "char []"},
    {"sFibreDaughterBoardSerialNumber", 404, 16, "char []"},
    {"bNodeName", 420, 8, "char []"},
    {"sDriveBackplane1SerialNumber", 428, 32, "char []"},
    {"sFanModule1SerialNumber", 460, 32, "char []"},
    {"bInternalPortCount", 492, 1, "BYTE"},
    {"bExternalPortCount", 493, 1, "BYTE"},
    {"reserved3", 494, 2, "RESERVED []"},
    {"internalPortInfo", 496, 96, "PHYSICAL_PORT_INFO []"},
    {"externalPortInfo", 592, 96, "PHYSICAL_PORT_INFO []"},
    {"sProductID", 688, 16, "char []"},
    {"dwTotalStructureLength", 704, 4, "DWORD"},
    {"additionalInternalPortInfo", 708, 256, "ADDITIONAL_PHYSICAL_PORT_INFO []"},
    {"additionalExternalPortInfo", 964, 256, "ADDITIONAL_PHYSICAL_PORT_INFO []"},
    {"bControllerTemperature", 1220, 1, "BYTE"},
    {"bCacheModuleTemperature", 1221, 1, "BYTE"},
    {"bSupercapTemperature", 1222, 1, "BYTE"},
    {"reserved2", 1223, 1, "RESERVED []"},
    {"sHBAFirmwareRev", 1224, 16, "BYTE []"},
    {"sHBAModeOptionROMRev", 1240, 16, "BYTE []"},
    {"wCacheModuleDataWidth", 1256, 2, "WORD"},
    {"wCacheModuleXferRate", 1258, 2, "WORD"},
    {"managedCableInfo", 1260, 320, "MANAGED_CABLE_INFO []"},
    {"dwCurrentControllerPowermW", 1580, 4, "DWORD"},
    {"longConnectorNameInternal", 1584, 64, "LONG_CONNECTOR_NAME []"},
    {"longConnectorNameExternal", 1648, 64, "LONG_CONNECTOR_NAME []"},
    {"bReserved1", 1712, 336, "BYTE []"},
};

constexpr FieldLayout kPhysicalPortInfoFields[] = {
    {"qwControllerPhyMap", 0, 8, "QWORD"},
    {"sPhysicalPort", 8, 2, "char []"},
    {"reserved", 10, 2, "RESERVED []"},
};

constexpr FieldLayout kAdditionalPhysicalPortInfoFields[] = {
    {"bSASAddress", 0, 8, "BYTE []"},
    {"bConnectionNumber", 8, 1, "BYTE"},
    {"bConnectionMode", 9, 1, "BYTE"},
    {"bConnModeSupport", 10, 1, "BYTE"},
    {"reserved", 11, 21, "RESERVED []"},
};

constexpr FieldLayout kManagedCableInfoFields[] = {
    {"dwCableState", 0, 4, "DWORD"},
    {"bVendorPartNumber", 4, 16, "BYTE []"},
    {"bVendorRevision", 20, 2, "BYTE []"},
    {"bVendorSerialNumber", 22, 16, "BYTE []"},
    {"wCableLength", 38, 2, "WORD"},
};

constexpr FieldLayout kLongConnectorNameFields[] = {
    {"bConnectorName", 0, 8, "BYTE []"},
};

constexpr FieldLayout kSenseBusParametersFields[] = {
    {"boxInquiryData", 0, 36, "BOX_INQUIRY_DATA"},
    {"bInquiryValid", 36, 1, "BYTE"},
    {"dwInstalledDriveMap", 37, 4, "DWORD"},
    {"wHotPlugCount", 41, 64, "WORD []"},
    {"bPhysicalBox", 105, 1, "BYTE"},
    {"reserved3", 106, 1, "RESERVED"},
    {"alarmData", 107, 21, "ALARM_STRUCTURE"},
    {"wConnectionFlags", 128, 2, "WORD"},
    {"bSCSIDeviceRevision", 130, 1, "BYTE"},
    {"bFanStatus", 131, 1, "BYTE"},
    {"bMoreInquiryData", 132, 64, "BYTE []"},
    {"dwSCSIDeviceType", 196, 4, "DWORD"},
    {"dwBusMap", 200, 4, "DWORD"},
    {"dwInterruptCount", 204, 4, "DWORD"},
    {"dwUltraBusFaults", 208, 4, "DWORD"},
    {"bSCSIInitiatorID", 212, 1, "BYTE"},
    {"bSCSITargetID", 213, 1, "BYTE"},
    {"sPhysicalPort", 214, 2, "char []"},
    {"pbBigInstalledDriveMap", 216, 16, "BYTE []"},
    {"pbBigBusMap", 232, 16, "BYTE []"},
    {"pbBigBoxMap", 248, 16, "BYTE []"},
    {"bInstalledBoxMap", 264, 1, "BYTE"},
    {"bMoreConnectionFlags", 265, 1, "BYTE"},
    {"bBayCount", 266, 1, "BYTE"},
    {"bExpanderCount", 267, 1, "BYTE"},
    {"sChassisSerialNumber", 268, 40, "char []"},
    {"dwFastBusFaults", 308, 4, "DWORD"},
    {"dwUltra2BusFaults", 312, 4, "DWORD"},
    {"dwUltra3BusFaults", 316, 4, "DWORD"},
    {"dwUltra320BusFaults", 320, 4, "DWORD"},
    {"bSEPCount", 324, 1, "BYTE"},
    {"bSEPDeviceTypes", 325, 16, "BYTE []"},
    {"wSEPDeviceNumbers", 341, 32, "WORD []"},
    {"wExpanderDeviceNumbers", 373, 32, "WORD []"},
    {"wOffsetToExtendedInstalledDriveMap", 405, 2, "WORD"},
    {"wOffsetToExtendedBusMap", 407, 2, "WORD"},
    {"wOffsetToExtendedBoxMap", 409, 2, "WORD"},
    {"reserved2", 411, 1, "RESERVED"},
    {"dwTotalStructureLength", 412, 4, "DWORD"},
    {"wOffsetToElementTypeModules", 416, 2, "WORD"},
    {"wMaximumPhysicalDevicesSupported", 418, 2, "WORD"},
    {"bIOModulePresentMap", 420, 1, "BYTE"},
    {"bActiveIOModuleNumber", 421, 1, "BYTE"},
    {"bIOModuleFailureMap", 422, 1, "BYTE"},
    {"bRedundantPathPresentMap", 423, 1, "BYTE"},
    {"bRedundantPathFailureMap", 424, 1, "BYTE"},
    {"bActivePathNumber", 425, 1, "BYTE"},
    {"sMultiPathPort1", 426, 2, "char []"},
    {"sMultiPathPort2", 428, 2, "char []"},
    {"sMultiPathPort3", 430, 2, "char []"},
    {"sMultiPathPort4", 432, 2, "char []"},
    {"sMultiPathPort5", 434, 2, "char []"},
    {"sMultiPathPort6", 436, 2, "char []"},
    {"sMultiPathPort7", 438, 2, "char []"},
    {"sMultiPathPort8", 440, 2, "char []"},
    {"bMultiPathBox1", 442, 1, "BYTE"},
    {"bMultiPathBox2", 443, 1, "BYTE"},
    {"bMultiPathBox3", 444, 1, "BYTE"},
    {"bMultiPathBox4", 445, 1, "BYTE"},
    {"bMultiPathBox5", 446, 1, "BYTE"},
    {"bMultiPathBox6", 447, 1, "BYTE"},
    {"bMultiPathBox7", 448, 1, "BYTE"},
    {"bMultiPathBox8", 449, 1, "BYTE"},
    {"pbZonedInEnclosureBayMap", 450, 32, "BYTE []"},
    {"dwFixedStructureLength", 482, 4, "DWORD"},
    {"wBigHotPlugCount", 486, 512, "WORD []"},
    {"pbSwitchName", 998, 10, "BYTE []"},
    {"wSwitchPort", 1008, 2, "WORD"},
    {"pbAlternatePathsSwitchName", 1010, 40, "BYTE []"},
    {"pbAlternatePathsSwitchPort", 1050, 8, "BYTE []"},
    {"dwIOModuleErrorMap", 1058, 4, "DWORD"},
    {"pbExpanderErrorInfo", 1062, 128, "QWORD []"},
    {"wendleBackplaneInfo", 1190, 20, "WENDLE_BACKPLANE_INFO"},
    {"bLongConnectorName", 1210, 64, "BYTE []"},
    {"reserved1", 1274, 262, "RESERVED []"},
};

constexpr FieldLayout kBoxInquiryDataFields[] = {
    {"bPeripheralType", 0, 1, "BYTE"},
    {"bRMB", 1, 1, "BYTE"},
    {"bVersions", 2, 1, "BYTE"},
    {"bMisc", 3, 1, "BYTE"},
    {"bAdditionalLength", 4, 1, "BYTE"},
    {"reserved", 5, 2, "RESERVED []"},
    {"bSupportBits", 7, 1, "BYTE"},
    {"sVendorID", 8, 8, "char []"},
    {"sProductID", 16, 16, "char []"},
    {"sProductRevision", 32, 4, "char []"},
};

constexpr FieldLayout kAlarmStructureFields[] = {
    {"bAlarmStatus", 0, 1, "BYTE"},
    {"bTempStatus", 1, 1, "BYTE"},
    {"bValidAlarmBits", 2, 1, "BYTE"},
    {"wAlarmCount", 3, 2, "WORD"},
    {"wSpecificAlarmCounts", 5, 16, "WORD []"},
};

constexpr FieldLayout kWendleBackplaneInfoFields[] = {
    {"bApplicationFWVersion", 0, 1, "BYTE"},
    {"bBootloaderFWVersion", 1, 1, "BYTE"},
    {"bType", 2, 1, "BYTE"},
    {"bPICInBootloader", 3, 1, "BYTE"},
    {"sProductString", 4, 16, "char []"},
};

constexpr FieldLayout kExternalBoxParametersFields[] = {
    {"bFanStatus", 0, 8, "BYTE []"},
    {"bPowerSupplyStatus", 8, 8, "BYTE []"},
    {"bVoltageRegulatorModuleStatus", 16, 8, "BYTE []"},
    {"bTemperatureTripPoint", 24, 1, "BYTE"},
    {"bTemperatureAlarmPoint", 25, 1, "BYTE"},
    {"bTemperatureHysteresis", 26, 1, "BYTE"},
    {"reserved2", 27, 1, "RESERVED"},
    {"wTemperatureSensorStatus", 28, 16, "WORD []"},
    {"boxInquiryData", 44, 36, "BOX_INQUIRY_DATA"},
    {"reserved1", 80, 432, "RESERVED []"},
};

constexpr StructureLayout kSubsystemStructuresTable[] = {
    {"SUBSYSTEM_PARAMETERS", 2048, kSubsystemParametersFields},
    {"PHYSICAL_PORT_INFO", 12, kPhysicalPortInfoFields},
    {"ADDITIONAL_PHYSICAL_PORT_INFO", 32, kAdditionalPhysicalPortInfoFields},
    {"MANAGED_CABLE_INFO", 40, kManagedCableInfoFields},
    {"LONG_CONNECTOR_NAME", 8, kLongConnectorNameFields},
    {"SENSE_BUS_PARAMETERS", 1536, kSenseBusParametersFields},
    {"BOX_INQUIRY_DATA", 36, kBoxInquiryDataFields},
    {"ALARM_STRUCTURE", 21, kAlarmStructureFields},
    {"WENDLE_BACKPLANE_INFO", 20, kWendleBackplaneInfoFields},
    {"EXTERNAL_BOX_PARAMETERS", 512, kExternalBoxParametersFields},
};

}  // namespace

std::span<const StructureLayout> SubsystemStructures() { return kSubsystemStructuresTable; }

}  // namespace Structures
