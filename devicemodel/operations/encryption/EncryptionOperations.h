#pragma once
// The encryption operations of the command-set library: roles and
// passwords, login, boot password, firmware lock, key cache and server name.
// Set-up, modes, master keys and volume keys: EncryptionSetupOperations.h.
#include "devicemodel/operations/encryption/EncryptionBootPasswordOperations.h"
#include "devicemodel/operations/encryption/EncryptionLoginOperations.h"
#include "devicemodel/operations/encryption/EncryptionPasswordOperations.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionControllerPasswordSkip.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionFirmwareLock.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionLocalKEKCache.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionManageUser.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionRecoverPassword.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionRecoveryParams.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionSetServerName.h"
