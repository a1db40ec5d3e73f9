#include "devicemodel/operations/maintenance/PassThroughOperations.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/schema/Expander.h"
#include "devicemodel/sysmod/ATACommand.h"
#include "devicemodel/sysmod/BmicCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/SMPCommand.h"
#include "devicemodel/sysmod/ScsiCommand.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <cstdint>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr const char* kSuccess = "ATTR_VALUE_STATUS_SUCCESS";
constexpr const char* kFailure = "ATTR_VALUE_STATUS_FAILURE";
constexpr const char* kInvalid = "ATTR_VALUE_STATUS_ARGUMENT_INVALID";
constexpr const char* kMissing = "ATTR_VALUE_STATUS_ARGUMENT_MISSING";
constexpr const char* kNotSupported = "ATTR_VALUE_STATUS_NOT_SUPPORTED";

constexpr const char* kBmicCommand = "ATTR_NAME_BMIC_COMMAND";
constexpr const char* kBmicRequest = "ATTR_NAME_BMIC_REQUEST";
constexpr const char* kScsiCommand = "ATTR_NAME_SCSI_COMMAND";
constexpr const char* kScsiRequest = "ATTR_NAME_SCSI_REQUEST";
constexpr const char* kAtaCommand = "ATTR_NAME_ATA_COMMAND";
constexpr const char* kAtaRequest = "ATTR_NAME_ATA_REQUEST";
constexpr const char* kSmpCommand = "ATTR_NAME_SMP_COMMAND";
constexpr const char* kSmpRequest = "ATTR_NAME_SMP_REQUEST";

// The longest CDB a request record may point at.
constexpr std::uint8_t kMaxCdbLength = 16;

template <class Transport>
Transport* TransportOf(Core::Device& device)
{
    return dynamic_cast<Transport*>(&device);
}

// The object an argument hands over, when its value holds exactly that
// pointer type; null otherwise (another type, a text, a null pointer).
template <class Held>
Held* PassedPointer(const Core::DeviceOperation& operation, const char* name)
{
    return operation.GetArgumentValue(name).HeldPointer<Held>();
}

Core::OperationReturn Invalid(const char* argument)
{
    Core::OperationReturn result(kSuccess);
    Core::SetArgumentStatus(kInvalid, argument, result);
    return result;
}

// A buffer the transport writes into or reads from must be there when a
// length says it is.
bool BufferPresent(const void* buffer, std::uint32_t length)
{
    return length == 0 || buffer != nullptr;
}

// The send paths write the whole sense buffer they are offered and read
// bytes up to 17 of it; a shorter one would be written past its end.
bool SenseBufferUsable(const std::uint8_t* sense, std::uint32_t length)
{
    return sense != nullptr && length >= SysMod::Command::kSenseBufferSize;
}

bool RecordUsable(const SysMod::Command::BMICRequest& record)
{
    return BufferPresent(record.data, record.dataLength) && SenseBufferUsable(record.sense, record.senseLength);
}

bool RecordUsable(const SysMod::Command::SCSIRequest& record)
{
    return record.cdb != nullptr && record.cdbLength != 0 && record.cdbLength <= kMaxCdbLength &&
           BufferPresent(record.data, record.dataLength) && SenseBufferUsable(record.sense, record.senseLength);
}

bool RecordUsable(const SysMod::Command::ATARequest& record)
{
    return BufferPresent(record.data, record.dataLength) && BufferPresent(record.answer, record.answerLength);
}

bool RecordUsable(const SysMod::Command::SMPRequest& record)
{
    return BufferPresent(record.data, record.responseAreaLength) &&
           BufferPresent(record.data, record.additionalRequestLength);
}

// Every attempt starts from the caller's record again, so a retry sends
// what the caller filled in, with the caller's timeout and buffers; the
// statuses of the attempt stay in this command's copy.
class PrivateBMICCommand : public SysMod::BmicCommand {
public:
    explicit PrivateBMICCommand(const SysMod::Command::BMICRequest& record) : record_(record) {}

    void Prepare(SysMod::BMICDevice*) override {}
    bool Execute(SysMod::BMICDevice& transport) override
    {
        Request() = record_;
        ResetStatus(Request());
        return transport.Send(*this);
    }
    void PostProcess() override {}

private:
    static void ResetStatus(SysMod::Command::BMICRequest& request)
    {
        request.lowLevelStatus = 0;
        request.commandStatus = 0;
        request.scsiStatus = 0;
    }

    const SysMod::Command::BMICRequest& record_;
};

class PrivateSCSICommand : public SysMod::ScsiCommand {
public:
    explicit PrivateSCSICommand(const SysMod::Command::SCSIRequest& record) : record_(record) {}

    bool Execute(SysMod::SCSIDevice& transport) override
    {
        SysMod::Command::SCSIRequest& request = Request();
        request = record_;
        request.lowLevelStatus = 0;
        request.commandStatus = 0;
        request.scsiStatus = 0;
        request.dataTransferred = request.dataLength;
        return transport.Send(*this) && request.scsiStatus == 0;
    }

private:
    const SysMod::Command::SCSIRequest& record_;
};

// The record comes back whole after a successful send only, so that a
// failed one leaves the caller's record as it was.
class PrivateATACommand : public SysMod::ATACommand {
public:
    explicit PrivateATACommand(SysMod::Command::ATARequest& record) : record_(record)
    {
        *GetRequest() = record;
        // The send writes the command's own timeout into the block.
        SetTimeout(record.timeout);
    }

    void PostProcess() override { record_ = *GetRequest(); }

private:
    SysMod::Command::ATARequest& record_;
};

void PublishAtaOutcome(bool sent, const SysMod::ATACommand& command, Core::OperationReturn& result)
{
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", sent ? kSuccess : kFailure));
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_ATA_RESULT_REGISTERS", command.GetReturnedRegistersText()));
}

Core::OperationReturn SendAtaRecord(SysMod::ATADevice& transport, SysMod::Command::ATARequest* record)
{
    if (record == nullptr || !RecordUsable(*record))
        return Invalid(kAtaRequest);
    PrivateATACommand command(*record);
    Core::OperationReturn result(kSuccess);
    PublishAtaOutcome(command.Send(&transport), command, result);
    return result;
}

Core::OperationReturn SendSmpRecord(SysMod::SCSIDevice& transport, SysMod::Command::SMPRequest* record)
{
    if (record == nullptr || !RecordUsable(*record))
        return Invalid(kSmpRequest);
    SysMod::SMPCommand command;
    *command.GetRequest() = *record;
    const bool sent = command.Send(&transport);
    // What the response says about itself goes back even after a failure.
    const SysMod::Command::SMPRequest& answered = *command.GetRequest();
    record->frameType = answered.frameType;
    record->function = answered.function;
    record->functionResult = answered.functionResult;
    record->responseLength = answered.responseLength;
    return Core::OperationReturn(sent ? kSuccess : kFailure);
}

Core::FilterReturn AvailableUnless(bool refused, const char* reason)
{
    return refused ? Core::FilterReturn(reason) : Core::FilterReturn();
}

} // namespace

Core::OperationReturn WriteBMICCommand::visit(Core::Device& device)
{
    auto* transport = TransportOf<SysMod::BMICDevice>(device);
    if (transport == nullptr)
        return Core::OperationReturn(kNotSupported);
    Core::OperationReturn result(kSuccess);
    if (HasArgument(kBmicCommand)) {
        auto* command = PassedPointer<SysMod::BmicCommand>(*this, kBmicCommand);
        if (command == nullptr)
            return Invalid(kBmicCommand);
        SysMod::ExecuteBmicAndReportFailure(*command, transport, result);
        return result;
    }
    if (!HasArgument(kBmicRequest))
        return Invalid(kBmicCommand);
    const auto* record = PassedPointer<SysMod::Command::BMICRequest>(*this, kBmicRequest);
    if (record == nullptr || !RecordUsable(*record))
        return Invalid(kBmicRequest);
    PrivateBMICCommand command(*record);
    SysMod::ExecuteBmicAndReportFailure(command, transport, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteBMICCommand::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteBMICCommandFilter);
}

Core::OperationReturn WriteSCSICommand::visit(Core::Device& device)
{
    auto* transport = TransportOf<SysMod::SCSIDevice>(device);
    if (transport == nullptr)
        return Core::OperationReturn(kNotSupported);
    Core::OperationReturn result(kSuccess);
    if (HasArgument(kScsiRequest)) {
        const auto* record = PassedPointer<SysMod::Command::SCSIRequest>(*this, kScsiRequest);
        if (record == nullptr || !RecordUsable(*record))
            return Invalid(kScsiRequest);
        PrivateSCSICommand command(*record);
        SysMod::ExecuteScsiAndReportFailure(command, transport, result);
        return result;
    }
    if (!HasArgument(kScsiCommand)) {
        Core::SetArgumentStatus(kMissing, kScsiCommand, result);
        return result;
    }
    auto* command = PassedPointer<SysMod::ScsiCommand>(*this, kScsiCommand);
    if (command == nullptr)
        return Invalid(kScsiCommand);
    SysMod::ExecuteScsiAndReportFailure(*command, transport, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteSCSICommand::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSCSICommandFilter);
}

Core::OperationReturn SendATACommand::visit(Core::Device& device)
{
    auto* transport = TransportOf<SysMod::ATADevice>(device);
    if (transport == nullptr)
        return Core::OperationReturn(kNotSupported);
    if (HasArgument(kAtaRequest))
        return SendAtaRecord(*transport, PassedPointer<SysMod::Command::ATARequest>(*this, kAtaRequest));
    Core::OperationReturn result(kSuccess);
    if (!HasArgument(kAtaCommand)) {
        Core::SetArgumentStatus(kMissing, kAtaCommand, result);
        return result;
    }
    auto* command = PassedPointer<SysMod::ATACommand>(*this, kAtaCommand);
    if (command == nullptr)
        return Invalid(kAtaCommand);
    PublishAtaOutcome(command->Send(transport), *command, result);
    return result;
}

Common::shared_ptr<Core::Filter> SendATACommand::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new SendATACommandFilter);
}

Core::OperationReturn SendSMPCommand::visit(Schema::Expander& expander)
{
    SysMod::SCSIDevice& transport = expander;
    if (HasArgument(kSmpRequest))
        return SendSmpRecord(transport, PassedPointer<SysMod::Command::SMPRequest>(*this, kSmpRequest));
    Core::OperationReturn result(kSuccess);
    if (!HasArgument(kSmpCommand)) {
        Core::SetArgumentStatus(kMissing, kSmpCommand, result);
        return result;
    }
    auto* command = PassedPointer<SysMod::SMPCommand>(*this, kSmpCommand);
    if (command == nullptr)
        return Invalid(kSmpCommand);
    return Core::OperationReturn(command->Send(&transport) ? kSuccess : kFailure);
}

Common::shared_ptr<Core::Filter> SendSMPCommand::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new SendSMPCommandFilter);
}

Core::FilterReturn WriteBMICCommandFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    return AvailableUnless(!device || TransportOf<SysMod::BMICDevice>(*device) == nullptr,
                           "ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_BMIC_DEVICE");
}

Core::FilterReturn WriteSCSICommandFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    return AvailableUnless(!device || TransportOf<SysMod::SCSIDevice>(*device) == nullptr,
                           "ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_SCSI_DEVICE");
}

Core::FilterReturn SendATACommandFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (!device || TransportOf<SysMod::ATADevice>(*device) == nullptr)
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_AN_ATA_DEVICE");
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    const std::string interface = device->GetValueFor("ATTR_NAME_INTERFACE");
    const bool drive =
        type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" || type == "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE";
    const bool sata = interface == "ATTR_VALUE_INTERFACE_SATA" || interface == "ATTR_VALUE_INTERFACE_SATA_SSD";
    return AvailableUnless(!drive || !sata, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
}

Core::FilterReturn SendSMPCommandFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    auto* transport = device ? TransportOf<SysMod::SCSIDevice>(*device) : nullptr;
    return AvailableUnless(transport == nullptr || !transport->IsExpander(),
                           "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
}

} // namespace Operations
