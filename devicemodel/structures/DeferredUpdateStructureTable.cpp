// Deferred drive-firmware update package and status records.
// Wire layouts: packed, little-endian; offsets and sizes in bytes.
#include "devicemodel/structures/StructureTables.h"

namespace Structures {
namespace {

constexpr FieldLayout kDdffHeaderFields[] = {
    {"dwSignature", 0, 4, "DWORD"},
    {"dwHeaderSize", 4, 4, "DWORD"},
    {"dwCRC", 8, 4, "DWORD"},
    {"dwStatusOffset", 12, 4, "DWORD"},
    {"dwStatusSize", 16, 4, "DWORD"},
    {"dwStatusCRC", 20, 4, "DWORD"},
    {"dwRequestOffset", 24, 4, "DWORD"},
    {"dwRequestSize", 28, 4, "DWORD"},
    {"dwRequestCRC", 32, 4, "DWORD"},
    {"dwDataOffset", 36, 4, "DWORD"},
    {"dwDataSize", 40, 4, "DWORD"},
    {"dwDataCRC", 44, 4, "DWORD"},
};

constexpr FieldLayout kDdffStatusFields[] = {
    {"dwFixedSize", 0, 4, "DWORD"},
    {"dwGlobalStatus", 4, 4, "DWORD"},
    {"dwStatus", 8, 4, "DWORD"},
    {"dwRequestDate", 12, 4, "DWORD"},
    {"dwRequestTime", 16, 4, "DWORD"},
    {"dwUpdateDate", 20, 4, "DWORD"},
    {"dwUpdateTime", 24, 4, "DWORD"},
    {"sOldRomVersion", 28, 4, "char []"},
    {"dwInstructionOffset", 32, 4, "DWORD"},
    {"bScsiTargetId", 36, 1, "BYTE"},
    {"bScsiBus", 37, 1, "BYTE"},
    {"bScsiLun", 38, 1, "BYTE"},
    {"reserved", 39, 1, "RESERVED"},
    {"bCamStatus", 40, 1, "BYTE"},
    {"bSenseKey", 41, 1, "BYTE"},
    {"bASC", 42, 1, "BYTE"},
    {"bASCQ", 43, 1, "BYTE"},
};

constexpr FieldLayout kDdffRequestFields[] = {
    {"dwFixedSize", 0, 4, "DWORD"},
    {"dwFlags", 4, 4, "DWORD"},
    {"sComponentName", 8, 32, "char []"},
    {"sComponentVersion", 40, 4, "char []"},
    {"sComponentROMVersion", 44, 4, "char []"},
    {"sMinimumEngineVersion", 48, 4, "char []"},
    {"sDeviceVendorId", 52, 8, "char []"},
    {"sDeviceProductId", 60, 16, "char []"},
    {"sDeviceFWRevision", 76, 4, "char []"},
    {"sDeviceSerialNumber", 80, 20, "char []"},
    {"dwInstructionOff", 100, 4, "DWORD"},
    {"dwInstructionCount", 104, 4, "DWORD"},
    {"dwInstructionSize", 108, 4, "DWORD"},
};

constexpr FieldLayout kDdffCtrlInstFields[] = {
    {"bTag", 0, 1, "BYTE"},
    {"bTimeout", 1, 1, "BYTE"},
    {"wFlags", 2, 2, "WORD"},
    {"dwReserved004", 4, 4, "DWORD"},
    {"dwDataOffset", 8, 4, "DWORD"},
    {"dwDataLength", 12, 4, "DWORD"},
    {"wRepeatCount", 16, 2, "WORD"},
    {"wRepeatDelay", 18, 2, "WORD"},
    {"bReserved020", 20, 3, "BYTE []"},
    {"bCommandLength", 23, 1, "BYTE"},
    {"bCommand", 24, 1, "BYTE"},
    {"bParameters", 25, 15, "BYTE []"},
};

constexpr FieldLayout kDdffScsiInstFields[] = {
    {"bTag", 0, 1, "BYTE"},
    {"bTimeout", 1, 1, "BYTE"},
    {"wFlags", 2, 2, "WORD"},
    {"dwSCSIParameterFlags", 4, 4, "DWORD"},
    {"dwDataOffset", 8, 4, "DWORD"},
    {"dwDataLength", 12, 4, "DWORD"},
    {"wRepeatCount", 16, 2, "WORD"},
    {"wRepeatDelay", 18, 2, "WORD"},
    {"bKey", 20, 1, "BYTE"},
    {"bASC", 21, 1, "BYTE"},
    {"bASCQ", 22, 1, "BYTE"},
    {"bCDBLength", 23, 1, "BYTE"},
    {"bCDB", 24, 16, "BYTE []"},
};

constexpr FieldLayout kQuarlDdffFixedFields[] = {
    {"DDFFHeader", 0, 48, "DDFF_HEADER"},
    {"DDFFStatus", 48, 44, "DDFF_STATUS"},
    {"DDFFRequest", 92, 112, "DDFF_REQUEST"},
};

constexpr FieldLayout kQuarlDdffChunkFields[] = {
    {"DDFFChunk", 0, 32768, "BYTE []"},
};

constexpr FieldLayout kSenseDeferredUpdateStatusFields[] = {
    {"DDFFStatus", 0, 44, "DDFF_STATUS"},
    {"DDFFREquest", 44, 112, "DDFF_REQUEST"},
};

constexpr StructureLayout kDeferredUpdateStructuresTable[] = {
    {"DDFF_HEADER", 48, kDdffHeaderFields},
    {"DDFF_STATUS", 44, kDdffStatusFields},
    {"DDFF_REQUEST", 112, kDdffRequestFields},
    {"DDFF_CTRL_INST", 40, kDdffCtrlInstFields},
    {"DDFF_SCSI_INST", 40, kDdffScsiInstFields},
    {"QUARL_DDFF_FIXED", 204, kQuarlDdffFixedFields},
    {"QUARL_DDFF_CHUNK", 32768, kQuarlDdffChunkFields},
    {"SENSE_DEFERRED_UPDATE_STATUS", 156, kSenseDeferredUpdateStatusFields},
};

}  // namespace

std::span<const StructureLayout> DeferredUpdateStructures() { return kDeferredUpdateStructuresTable; }

}  // namespace Structures
