// Controller encryption command blocks and status.
// Wire layouts: packed, little-endian; offsets and sizes in bytes.
#include "devicemodel/structures/StructureTables.h"

namespace Structures {
namespace {

constexpr FieldLayout kEncryptionSetModeFields[] = {
    {"bPassword", 0, 16, "SECRET []"},
    {"dwRole", 16, 4, "DWORD"},
    {"dwAction", 20, 4, "DWORD"},
    {"reserved1", 24, 488, "BYTE []"},
};

constexpr FieldLayout kEncryptionReturnToFactoryFields[] = {
    {"dwAction", 0, 4, "DWORD"},
    {"bKEK", 4, 64, "SECRET []"},
    {"bPassword", 68, 16, "SECRET []"},
    {"dwRole", 84, 4, "DWORD"},
    {"reserved1", 88, 424, "BYTE []"},
};

constexpr FieldLayout kEncryptionLockFirmwareFields[] = {
    {"bPassword", 0, 16, "SECRET []"},
    {"dwRole", 16, 4, "DWORD"},
    {"dwAction", 20, 4, "DWORD"},
    {"reserved1", 24, 488, "BYTE []"},
};

constexpr FieldLayout kEncryptionPasswordFields[] = {
    {"dwMyRole", 0, 4, "DWORD"},
    {"bMyPassword", 4, 16, "SECRET []"},
    {"dwRoleToChange", 20, 4, "DWORD"},
    {"bNewPassword", 24, 16, "SECRET []"},
    {"reserved1", 40, 472, "BYTE []"},
};

constexpr FieldLayout kEncryptionVerifyPasswordFields[] = {
    {"bPassword", 0, 16, "SECRET []"},
    {"dwRole", 16, 4, "DWORD"},
    {"reserved1", 20, 492, "BYTE []"},
};

constexpr FieldLayout kEncryptionLocalKekFields[] = {
    {"bPassword", 0, 16, "SECRET []"},
    {"dwRole", 16, 4, "DWORD"},
    {"bLocalKEK", 20, 32, "SECRET []"},
    {"reserved1", 52, 460, "BYTE []"},
};

constexpr FieldLayout kEncryptionIkekFields[] = {
    {"bPassword", 0, 16, "SECRET []"},
    {"dwRole", 16, 4, "DWORD"},
    {"bIKEK", 20, 64, "SECRET []"},
    {"reserved1", 84, 428, "BYTE []"},
};

constexpr FieldLayout kEncryptionRekeyFields[] = {
    {"bPassword", 0, 16, "SECRET []"},
    {"dwRole", 16, 4, "DWORD"},
    {"dwKeyType", 20, 4, "DWORD"},
    {"dwIndex", 24, 4, "DWORD"},
    {"dwDriveType", 28, 4, "DWORD"},
    {"reserved1", 32, 480, "BYTE []"},
};

constexpr FieldLayout kEncryptionPasswordRecoveryFields[] = {
    {"bQuestion", 0, 256, "BYTE []"},
    {"reserved1", 256, 256, "BYTE []"},
};

constexpr FieldLayout kEncryptionGetKeyFields[] = {
    {"bKey", 0, 32, "SECRET []"},
    {"reserved1", 32, 480, "BYTE []"},
};

constexpr FieldLayout kEncryptionGetServerFields[] = {
    {"bServerName", 0, 64, "BYTE []"},
    {"reserved1", 64, 448, "BYTE []"},
};

constexpr FieldLayout kEncryptionPasswordRecoveryParamsFields[] = {
    {"bPassword", 0, 16, "SECRET []"},
    {"dwRole", 16, 4, "DWORD"},
    {"bQuestion", 20, 256, "BYTE []"},
    {"bAnswer", 276, 64, "SECRET []"},
    {"reserved1", 340, 172, "BYTE []"},
};

constexpr FieldLayout kEncryptionPasswordRecoveryParamsCheckFields[] = {
    {"bAnswer", 0, 64, "SECRET []"},
    {"bNewPassword", 64, 16, "SECRET []"},
    {"reserved1", 80, 432, "BYTE []"},
};

constexpr FieldLayout kEncryptionServerNameFields[] = {
    {"bServerName", 0, 64, "BYTE []"},
    {"reserved1", 64, 448, "BYTE []"},
};

constexpr FieldLayout kEncryptionRescanKeysFields[] = {
    {"reserved1", 0, 512, "BYTE []"},
};

constexpr FieldLayout kEncryptionBootPasswordFields[] = {
    {"bPassword", 0, 16, "SECRET []"},
    {"dwRole", 16, 4, "DWORD"},
    {"bBootPassword", 20, 128, "SECRET []"},
    {"reserved1", 148, 364, "BYTE []"},
};

constexpr FieldLayout kEncryptionUnlockVolumesFields[] = {
    {"bCount", 0, 1, "BYTE"},
    {"bBootPassword", 1, 3968, "SECRET []"},
    {"reserved1", 3969, 127, "BYTE []"},
};

constexpr FieldLayout kEncryptionForeignLocalKeyImportFields[] = {
    {"bPassword", 0, 16, "SECRET []"},
    {"dwRole", 16, 4, "DWORD"},
    {"bKeyName", 20, 32, "BYTE []"},
    {"reserved1", 52, 460, "BYTE []"},
};

constexpr FieldLayout kEncryptionBootPasswordStatusFields[] = {
    {"wStatus", 0, 2, "WORD"},
    {"reserved1", 2, 510, "BYTE []"},
};

constexpr FieldLayout kEncryptionBootStatusFields[] = {
    {"dwCompleteStatus", 0, 4, "DWORD"},
    {"dwBootStatus", 4, 4, "DWORD"},
    {"reserved1", 8, 504, "BYTE []"},
};

constexpr FieldLayout kEncryptionPasswordStatusFields[] = {
    {"dwNumberOfRoles", 0, 4, "DWORD"},
    {"dwCryptoAttemptsRemaining", 4, 4, "DWORD"},
    {"dwCryptoLockoutSecondsRemaining", 8, 4, "DWORD"},
    {"dwUserAttemptsRemaining", 12, 4, "DWORD"},
    {"dwUserLockoutSecondsRemaining", 16, 4, "DWORD"},
    {"reserved1", 20, 492, "BYTE []"},
};

constexpr FieldLayout kEncryptionKeyManagerStatusFields[] = {
    {"bRetreivalStatus", 0, 1, "BYTE"},
    {"bConnectionStatus", 1, 1, "BYTE"},
    {"reserved1", 2, 510, "BYTE []"},
};

constexpr FieldLayout kEncryptionIkekStatusFields[] = {
    {"bIkek", 0, 1, "BYTE"},
    {"bIkekReset", 1, 1, "BYTE"},
    {"bControllerKey", 2, 1, "BYTE"},
    {"reserved1", 3, 509, "BYTE []"},
};

constexpr FieldLayout kEncryptionLocalKekCacheAttributesFields[] = {
    {"dwSupportedBits", 0, 4, "DWORD"},
    {"wMinRetryAttempts", 4, 2, "WORD"},
    {"wMaxRetryAttempts", 6, 2, "WORD"},
    {"wCurrentRetryAttempts", 8, 2, "WORD"},
    {"wMinRetryInterval", 10, 2, "WORD"},
    {"wMaxRetryInterval", 12, 2, "WORD"},
    {"wCurrentRetryInterval", 14, 2, "WORD"},
    {"dwFlags", 16, 4, "DWORD"},
    {"reserved1", 20, 492, "BYTE []"},
};

constexpr FieldLayout kEncryptionLocalKekCacheFields[] = {
    {"bPassword", 0, 16, "SECRET []"},
    {"dwRole", 16, 4, "DWORD"},
    {"dwControl", 20, 4, "DWORD"},
    {"wRetryAttempts", 24, 2, "WORD"},
    {"wRetryInterval", 26, 2, "WORD"},
    {"reserved1", 28, 484, "BYTE []"},
};

constexpr FieldLayout kEncryptionRoleServicesFields[] = {
    {"dwRole", 0, 4, "DWORD"},
    {"bPassword", 4, 16, "SECRET []"},
    {"dwRoleToModify", 20, 4, "DWORD"},
    {"dwNewCaps", 24, 4, "DWORD"},
    {"reserved1", 28, 484, "BYTE []"},
};

constexpr FieldLayout kEncryptionRoleServicesResetFields[] = {
    {"dwRole", 0, 4, "DWORD"},
    {"bPassword", 4, 16, "SECRET []"},
    {"reserved1", 20, 492, "BYTE []"},
};

constexpr FieldLayout kEncryptionDriveFeaturesFields[] = {
    {"bPassword", 0, 16, "SECRET []"},
    {"dwRole", 16, 4, "DWORD"},
    {"wFeature", 20, 2, "WORD"},
    {"wOption", 22, 2, "WORD"},
    {"dwDriveNumber", 24, 4, "DWORD"},
    {"dwDriveType", 28, 4, "DWORD"},
    {"reserved1", 32, 480, "BYTE []"},
};

constexpr FieldLayout kEncryptionRoleAttributesFields[] = {
    {"dwNumberOfROles", 0, 4, "DWORD"},
    {"bRoleValue0", 4, 1, "BYTE"},
    {"bRoleType0", 5, 15, "BYTE []"},
    {"dwSupportedDetailField0", 20, 4, "DWORD"},
    {"bRoleValue1", 24, 1, "BYTE"},
    {"bRoleType1", 25, 15, "BYTE []"},
    {"dwSupportedDetailField1", 40, 4, "DWORD"},
    {"bRoleValue2", 44, 1, "BYTE"},
    {"bRoleType2", 45, 15, "BYTE []"},
    {"dwSupportedDetailField2", 60, 4, "DWORD"},
    {"bRoleValue3", 64, 1, "BYTE"},
    {"bRoleType3", 65, 15, "BYTE []"},
    {"dwSupportedDetailField3", 80, 4, "DWORD"},
    {"bRoleValue4", 84, 1, "BYTE"},
    {"bRoleType4", 85, 15, "BYTE []"},
    {"dwSupportedDetailField4", 100, 4, "DWORD"},
    {"bRoleValue5", 104, 1, "BYTE"},
    {"bRoleType5", 105, 15, "BYTE []"},
    {"dwSupportedDetailField5", 120, 4, "DWORD"},
    {"bRoleValue6", 124, 1, "BYTE"},
    {"bRoleType6", 125, 15, "BYTE []"},
    {"dwSupportedDetailField6", 140, 4, "DWORD"},
    {"bRoleValue7", 144, 1, "BYTE"},
    {"bRoleType7", 145, 15, "BYTE []"},
    {"dwSupportedDetailField7", 160, 4, "DWORD"},
    {"bRoleValue8", 164, 1, "BYTE"},
    {"bRoleType8", 165, 15, "BYTE []"},
    {"dwSupportedDetailField8", 180, 4, "DWORD"},
    {"bRoleValue9", 184, 1, "BYTE"},
    {"bRoleType9", 185, 15, "BYTE []"},
    {"dwSupportedDetailField9", 200, 4, "DWORD"},
    {"reserved1", 204, 308, "BYTE []"},
};

constexpr StructureLayout kEncryptionStructuresTable[] = {
    {"ENCRYPTION_SET_MODE", 512, kEncryptionSetModeFields},
    {"ENCRYPTION_RETURN_TO_FACTORY", 512, kEncryptionReturnToFactoryFields},
    {"ENCRYPTION_LOCK_FIRMWARE", 512, kEncryptionLockFirmwareFields},
    {"ENCRYPTION_PASSWORD", 512, kEncryptionPasswordFields},
    {"ENCRYPTION_VERIFY_PASSWORD", 512, kEncryptionVerifyPasswordFields},
    {"ENCRYPTION_LOCAL_KEK", 512, kEncryptionLocalKekFields},
    {"ENCRYPTION_IKEK", 512, kEncryptionIkekFields},
    {"ENCRYPTION_REKEY", 512, kEncryptionRekeyFields},
    {"ENCRYPTION_PASSWORD_RECOVERY", 512, kEncryptionPasswordRecoveryFields},
    {"ENCRYPTION_GET_KEY", 512, kEncryptionGetKeyFields},
    {"ENCRYPTION_GET_SERVER", 512, kEncryptionGetServerFields},
    {"ENCRYPTION_PASSWORD_RECOVERY_PARAMS", 512, kEncryptionPasswordRecoveryParamsFields},
    {"ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK", 512, kEncryptionPasswordRecoveryParamsCheckFields},
    {"ENCRYPTION_SERVER_NAME", 512, kEncryptionServerNameFields},
    {"ENCRYPTION_RESCAN_KEYS", 512, kEncryptionRescanKeysFields},
    {"ENCRYPTION_BOOT_PASSWORD", 512, kEncryptionBootPasswordFields},
    {"ENCRYPTION_UNLOCK_VOLUMES", 4096, kEncryptionUnlockVolumesFields},
    {"ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT", 512, kEncryptionForeignLocalKeyImportFields},
    {"ENCRYPTION_BOOT_PASSWORD_STATUS", 512, kEncryptionBootPasswordStatusFields},
    {"ENCRYPTION_BOOT_STATUS", 512, kEncryptionBootStatusFields},
    {"ENCRYPTION_PASSWORD_STATUS", 512, kEncryptionPasswordStatusFields},
    {"ENCRYPTION_KEY_MANAGER_STATUS", 512, kEncryptionKeyManagerStatusFields},
    {"ENCRYPTION_IKEK_STATUS", 512, kEncryptionIkekStatusFields},
    {"ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES", 512, kEncryptionLocalKekCacheAttributesFields},
    {"ENCRYPTION_LOCAL_KEK_CACHE", 512, kEncryptionLocalKekCacheFields},
    {"ENCRYPTION_ROLE_SERVICES", 512, kEncryptionRoleServicesFields},
    {"ENCRYPTION_ROLE_SERVICES_RESET", 512, kEncryptionRoleServicesResetFields},
    {"ENCRYPTION_DRIVE_FEATURES", 512, kEncryptionDriveFeaturesFields},
    {"ENCRYPTION_ROLE_ATTRIBUTES", 512, kEncryptionRoleAttributesFields},
};

}  // namespace

std::span<const StructureLayout> EncryptionStructures() { return kEncryptionStructuresTable; }

}  // namespace Structures
