#pragma once
// The controller encryption operations: roles and passwords, login, key
// management, encryption modes, volume encoding and rekeying.
//
// A class declared here as a stub becomes real in a header of its own; that
// header is then included here in place of the stub's two lines.

#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/OperationStub.h"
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
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetEncryptionCryptoErase;
class WriteSetEncryptionCryptoErase : public StubVisit<Schema::VisitorLogicalDrive>,
                                      public StubOperation<kWriteSetEncryptionCryptoErase>,
                                      public Core::CapabilityPublisher {};

extern const OperationRow kWriteSetEncryptionDriveOptions;
class WriteSetEncryptionDriveOptions : public StubVisit<Schema::VisitorLogicalDrive>,
                                       public StubVisit<Schema::VisitorArray>,
                                       public StubVisit<Schema::VisitorPhysicalDrive>,
                                       public StubOperation<kWriteSetEncryptionDriveOptions>,
                                       public Core::CapabilityPublisher {};

extern const OperationRow kWriteSetEncryptionForeignLocalKeyImport;
class WriteSetEncryptionForeignLocalKeyImport : public StubVisit<Schema::VisitorArrayController>,
                                                public StubOperation<kWriteSetEncryptionForeignLocalKeyImport>,
                                                public Core::CapabilityPublisher {};

extern const OperationRow kWriteSetEncryptionRekey;
class WriteSetEncryptionRekey : public StubVisit<Schema::VisitorArrayController>,
                                public StubVisit<Schema::VisitorLogicalDrive>,
                                public StubVisit<Schema::VisitorArray>,
                                public StubVisit<Schema::VisitorPhysicalDrive>,
                                public StubOperation<kWriteSetEncryptionRekey>,
                                public Core::CapabilityPublisher {};

extern const OperationRow kWriteSetEncryptionRescanKeys;
class WriteSetEncryptionRescanKeys : public StubVisit<Schema::VisitorArrayController>,
                                     public StubOperation<kWriteSetEncryptionRescanKeys>,
                                     public Core::CapabilityPublisher {};

extern const OperationRow kWriteSetEncryptionUnlockVolumes;
class WriteSetEncryptionUnlockVolumes : public StubVisit<Schema::VisitorArrayController>,
                                        public StubOperation<kWriteSetEncryptionUnlockVolumes>,
                                        public Core::CapabilityPublisher {};

extern const OperationRow kWriteSetEncryptionVolatileKey;
class WriteSetEncryptionVolatileKey : public StubVisit<Schema::VisitorLogicalDrive>,
                                      public StubVisit<Schema::VisitorPhysicalDrive>,
                                      public StubOperation<kWriteSetEncryptionVolatileKey>,
                                      public Core::CapabilityPublisher {};

} // namespace Operations
