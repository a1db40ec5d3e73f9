#pragma once
// The encryption set-up operations, for the registration tables.
#include "devicemodel/operations/encryption/EncryptionModeSettings.h"
#include "devicemodel/operations/encryption/EncryptionServerOperations.h"
#include "devicemodel/operations/encryption/OneButtonSetup.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionDisableOnUnit.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionEncode.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionKEK.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionMode.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionReturnToFactory.h"
