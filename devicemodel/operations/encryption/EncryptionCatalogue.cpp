/*
 * Defines the constant rows that describe the encryption operations, one for each operation class.
 * A class takes its row as a template argument of CatalogueOperation, which ties the class to its
 * texts and flags without a table lookup here. The rows are independent of one another and sorted
 * by constant name, not by operation text. All of them are write operations with the automatic
 * flags, so they differ only in their two texts. Those texts are plain strings: the compiler does
 * not notice when a class is renamed and its row is not.
 */
#include "devicemodel/operations/encryption/EncryptionOperations.h"

namespace Operations {

// Name text, kind, reenumeration flags and filter class of each class. The
// rows marked extern belong to classes declared in the set-up family.
extern const OperationRow kWriteClearEncryptionModeServer{"OPERATION_WRITE_CLEAR_ENCRYPTION_MODE_SERVER",
    kKindWrite, kFlagsAutomatic, "WriteClearEncryptionModeServerFilter"};
// No extern is needed here because an earlier declaration, in the boot password header for this
// row, already gives the constant external linkage. Without such a declaration in view, a const at
// namespace scope would be private to this source file and users elsewhere would fail to link.
const OperationRow kWriteSetEncryptionBootPassword{"OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD",
    kKindWrite, kFlagsAutomatic, "WriteSetEncryptionBootPasswordFilter"};
const OperationRow kWriteSetEncryptionControllerPasswordSkip{"OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP",
    kKindWrite, kFlagsAutomatic, "WriteSetEncryptionControllerPasswordSkipFilter"};
// With an initializer, extern still makes this a definition, not a mere declaration. The keyword
// keeps the constant visible to other source files, so dropping it from a row with no earlier
// declaration breaks the link.
extern const OperationRow kWriteSetEncryptionCryptoErase{
    "OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE", kKindWrite, kFlagsAutomatic, "WriteSetEncryptionCryptoEraseFilter"};
extern const OperationRow kWriteSetEncryptionDisableOnUnit{"OPERATION_WRITE_SET_ENCRYPTION_DISABLE_ON_UNIT",
    kKindWrite, kFlagsAutomatic, "WriteSetEncryptionDisableOnUnitFilter"};
extern const OperationRow kWriteSetEncryptionDriveOptions{"OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS",
    kKindWrite, kFlagsAutomatic, "WriteSetEncryptionDriveOptionsFilter"};
// The operation text says STATE where the constant says Enable, because this one operation both
// suspends and resumes; search for the text and the constant separately.
const OperationRow kWriteSetEncryptionEnableBootPassword{"OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE",
    kKindWrite, kFlagsAutomatic, "WriteSetEncryptionEnableBootPasswordFilter"};
extern const OperationRow kWriteSetEncryptionEncode{
    "OPERATION_WRITE_SET_ENCRYPTION_ENCODE", kKindWrite, kFlagsAutomatic, "WriteSetEncryptionEncodeFilter"};
const OperationRow kWriteSetEncryptionFirmwareLock{"OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK",
    kKindWrite, kFlagsAutomatic, "WriteSetEncryptionFirmwareLockFilter"};
// The filter text leaves out the Import that the constant and the operation text carry, so it
// cannot be derived from the constant's name.
extern const OperationRow kWriteSetEncryptionForeignLocalKeyImport{"OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT",
    kKindWrite, kFlagsAutomatic, "WriteSetEncryptionForeignLocalKeyFilter"};
extern const OperationRow kWriteSetEncryptionKEK{
    "OPERATION_WRITE_SET_ENCRYPTION_KEK", kKindWrite, kFlagsAutomatic, "WriteSetEncryptionKEKFilter"};
const OperationRow kWriteSetEncryptionLocalKEKCache{"OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE",
    kKindWrite, kFlagsAutomatic, "WriteSetEncryptionLocalKEKCacheFilter"};
const OperationRow kWriteSetEncryptionLogin{
    "OPERATION_WRITE_SET_ENCRYPTION_LOGIN", kKindWrite, kFlagsAutomatic, "WriteSetEncryptionLoginFilter"};
const OperationRow kWriteSetEncryptionLogout{
    "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT", kKindWrite, kFlagsAutomatic, "WriteSetEncryptionLogoutFilter"};
const OperationRow kWriteSetEncryptionManageUser{
    "OPERATION_WRITE_SET_ENCRYPTION_MANAGE_USER", kKindWrite, kFlagsAutomatic, "WriteSetEncryptionManageUserFilter"};
extern const OperationRow kWriteSetEncryptionMode{
    "OPERATION_WRITE_SET_ENCRYPTION_MODE", kKindWrite, kFlagsAutomatic, "WriteSetEncryptionModeFilter"};
extern const OperationRow kWriteSetEncryptionModeEnable{
    "OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE", kKindWrite, kFlagsAutomatic, "WriteSetEncryptionModeEnableFilter"};
extern const OperationRow kWriteSetEncryptionModeKeyManager{"OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER",
    kKindWrite, kFlagsAutomatic, "WriteSetEncryptionModeKeyManagerFilter"};
extern const OperationRow kWriteSetEncryptionModeKeyName{
    "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME", kKindWrite, kFlagsAutomatic, "WriteSetEncryptionModeKeyNameFilter"};
extern const OperationRow kWriteSetEncryptionModeMixedVols{"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS",
    kKindWrite, kFlagsAutomatic, "WriteSetEncryptionModeMixedVolsFilter"};
extern const OperationRow kWriteSetEncryptionModeServer{
    "OPERATION_WRITE_SET_ENCRYPTION_MODE_SERVER", kKindWrite, kFlagsAutomatic, "WriteSetEncryptionModeServerFilter"};
extern const OperationRow kWriteSetEncryptionOneButtonSetup{"OPERATION_WRITE_SET_ENCRYPTION_ONE_BUTTON_SETUP",
    kKindWrite, kFlagsAutomatic, "WriteSetEncryptionOneButtonSetupFilter"};
const OperationRow kWriteSetEncryptionPasswords{
    "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS", kKindWrite, kFlagsAutomatic, "WriteSetEncryptionPasswordsFilter"};
const OperationRow kWriteSetEncryptionRecoverPassword{"OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD",
    kKindWrite, kFlagsAutomatic, "WriteSetEncryptionRecoverPasswordFilter"};
const OperationRow kWriteSetEncryptionRecoveryParams{"OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS",
    kKindWrite, kFlagsAutomatic, "WriteSetEncryptionRecoveryParamsFilter"};
extern const OperationRow kWriteSetEncryptionRekey{
    "OPERATION_WRITE_SET_ENCRYPTION_REKEY", kKindWrite, kFlagsAutomatic, "WriteSetEncryptionRekeyFilter"};
// Carries the same filter text as the suspend and resume row, yet the filter meant is the class
// nested in WriteSetEncryptionRemoveBootPassword, with different steps. The filter text therefore
// does not identify a filter uniquely; the operation text, ending in REMOVE here and in STATE
// there, tells the two rows apart.
const OperationRow kWriteSetEncryptionRemoveBootPassword{"OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE",
    kKindWrite, kFlagsAutomatic, "WriteSetEncryptionEnableBootPasswordFilter"};
extern const OperationRow kWriteSetEncryptionRescanKeys{
    "OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS", kKindWrite, kFlagsAutomatic, "WriteSetEncryptionRescanKeysFilter"};
const OperationRow kWriteSetEncryptionResetRoles{
    "OPERATION_WRITE_SET_ENCRYPTION_RESET_ROLES", kKindWrite, kFlagsAutomatic, "WriteSetEncryptionResetRolesFilter"};
// The operation text ends in MODE, which neither the constant nor the filter text has.
extern const OperationRow kWriteSetEncryptionReturnToFactory{"OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE",
    kKindWrite, kFlagsAutomatic, "WriteSetEncryptionReturnToFactoryFilter"};
const OperationRow kWriteSetEncryptionSetServerName{
    "OPERATION_WRITE_SET_ENCRYPTION_SERVER_NAME", kKindWrite, kFlagsAutomatic, "WriteSetEncryptionSetServerNameFilter"};
// The filter text has Volume in the singular, while the constant and the operation text use the
// plural.
extern const OperationRow kWriteSetEncryptionUnlockVolumes{"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES",
    kKindWrite, kFlagsAutomatic, "WriteSetEncryptionUnlockVolumeFilter"};
// ACTION appears only in the operation text. A new row needs its own constant and operation text,
// and the extern keyword unless a header included above already declares it.
extern const OperationRow kWriteSetEncryptionVolatileKey{"OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION",
    kKindWrite, kFlagsAutomatic, "WriteSetEncryptionVolatileKeyFilter"};

} // namespace Operations
