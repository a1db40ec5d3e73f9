#pragma once
// One ready-made command sent through a device's transport, for code inside
// the library that needs a raw answer with the device model's uniform
// result. The arguments carry pointers, never text: a finished command
// object of the transport layer, or a request record the caller filled in
// completely (its own data and sense buffers included). Both stay the
// caller's; the operation copies no command object and frees nothing.
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteBMICCommand;
extern const OperationRow kWriteSCSICommand;
extern const OperationRow kSendATACommand;
extern const OperationRow kSendSMPCommand;

// "ATTR_NAME_BMIC_COMMAND" (a BmicCommand*) first, else
// "ATTR_NAME_BMIC_REQUEST" (a BMICRequest*). With neither: ARGUMENT_INVALID
// naming the command argument.
class WriteBMICCommand : public CatalogueOperation<kWriteBMICCommand> {
public:
    Core::OperationReturn visit(Core::Device& device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// "ATTR_NAME_SCSI_REQUEST" (a SCSIRequest*) first, else
// "ATTR_NAME_SCSI_COMMAND" (a ScsiCommand*); with neither, ARGUMENT_MISSING.
class WriteSCSICommand : public CatalogueOperation<kWriteSCSICommand> {
public:
    Core::OperationReturn visit(Core::Device& device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// "ATTR_NAME_ATA_REQUEST" (an ATARequest*) first, else
// "ATTR_NAME_ATA_COMMAND" (an ATACommand*). The result carries the eleven
// returned registers as "ATTR_NAME_ATA_RESULT_REGISTERS" whatever the
// outcome; a request record gets the whole block back only on success.
class SendATACommand : public CatalogueOperation<kSendATACommand> {
public:
    Core::OperationReturn visit(Core::Device& device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// "ATTR_NAME_SMP_REQUEST" (an SMPRequest*) first, else
// "ATTR_NAME_SMP_COMMAND" (an SMPCommand*). A request record gets the
// response's frame type, function, function result and the byte after it
// (bytes 10, 11, 28, 29) back whatever the outcome.
class SendSMPCommand : public Schema::VisitorExpander, public CatalogueOperation<kSendSMPCommand> {
public:
    Core::OperationReturn visit(Schema::Expander& expander) override;
    using CatalogueOperation<kSendSMPCommand>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteBMICCommandFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class WriteSCSICommandFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// Only SATA drives (of either drive class) with an ATA transport.
class SendATACommandFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class SendSMPCommandFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
