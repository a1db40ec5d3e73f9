#pragma once
// The encryption operations of the set-up library (set-up, modes, master
// keys, volume keys), for the registration tables.
#include "devicemodel/operations/encryption/EncryptionModeSettings.h"
#include "devicemodel/operations/encryption/EncryptionServerOperations.h"
#include "devicemodel/operations/encryption/OneButtonSetup.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionCryptoErase.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionDisableOnUnit.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionDriveOptions.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionEncode.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionForeignLocalKeyImport.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionKEK.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionMode.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionRekey.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionRescanKeys.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionReturnToFactory.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionUnlockVolumes.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionVolatileKey.h"
