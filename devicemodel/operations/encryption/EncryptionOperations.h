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

extern const OperationRow kWriteSetEncryptionDisableOnUnit;
class WriteSetEncryptionDisableOnUnit : public StubVisit<Schema::VisitorLogicalDrive>,
                                        public StubVisit<Schema::VisitorArray>,
                                        public StubVisit<Schema::VisitorPhysicalDrive>,
                                        public StubOperation<kWriteSetEncryptionDisableOnUnit>,
                                        public Core::CapabilityPublisher {};

extern const OperationRow kWriteSetEncryptionEncode;
class WriteSetEncryptionEncode : public StubVisit<Schema::VisitorLogicalDrive>,
                                 public StubVisit<Schema::VisitorArray>,
                                 public StubVisit<Schema::VisitorPhysicalDrive>,
                                 public StubOperation<kWriteSetEncryptionEncode>,
                                 public Core::CapabilityPublisher {};

} // namespace Operations
