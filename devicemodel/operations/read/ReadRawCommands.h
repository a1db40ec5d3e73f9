#pragma once
// Pass-through reads: a caller in this process hands over a ready command
// object with its own buffer; the operation sends it through the device's
// transport and the data stays in the caller's object. Nothing is published
// on the device.
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/CatalogueOperation.h"

namespace Operations {

extern const OperationRow kReadBMICCommand;
extern const OperationRow kReadSCSICommand;

class ReadBMICCommandFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class ReadSCSICommandFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// Argument "ATTR_NAME_BMIC_COMMAND": a BmicCommand*.
class ReadBMICCommand : public CatalogueOperation<kReadBMICCommand> {
public:
    Core::OperationReturn visit(Core::Device& device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Argument "ATTR_NAME_SCSI_COMMAND": a ScsiCommand*.
class ReadSCSICommand : public CatalogueOperation<kReadSCSICommand> {
public:
    Core::OperationReturn visit(Core::Device& device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
