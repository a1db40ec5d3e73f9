#pragma once
// Destroys the data of one encrypted logical drive by giving it a new data
// key without keeping the data; the volume stays configured. The volume is
// hidden from the host while its key changes, so that the operating system
// does not hold on to contents that are about to vanish. Needs a stored
// login with the rekey capability; the front ends ask for confirmation.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetEncryptionCryptoErase;

class WriteSetEncryptionCryptoErase : public Schema::VisitorLogicalDrive,
                                      public CatalogueOperation<kWriteSetEncryptionCryptoErase>,
                                      public Core::CapabilityPublisher {
public:
    // No arguments. A volume the filter refuses fails with the filter's
    // reason and nothing is sent.
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
    using CatalogueOperation<kWriteSetEncryptionCryptoErase>::visit;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionCryptoEraseFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
