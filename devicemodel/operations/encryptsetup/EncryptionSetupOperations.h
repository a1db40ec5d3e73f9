#pragma once
// The encryption set-up operations, for the registration tables.
#include "devicemodel/operations/encryptsetup/EncryptionModeSettings.h"
#include "devicemodel/operations/encryptsetup/EncryptionServerOperations.h"
#include "devicemodel/operations/encryptsetup/OneButtonSetup.h"
#include "devicemodel/operations/encryptsetup/WriteSetEncryptionKEK.h"
#include "devicemodel/operations/encryptsetup/WriteSetEncryptionMode.h"
#include "devicemodel/operations/encryptsetup/WriteSetEncryptionReturnToFactory.h"
