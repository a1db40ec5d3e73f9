#include "devicemodel/operations/read/ReadRawCommands.h"

#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/sysmod/BmicCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/ScsiCommand.h"

namespace Operations {

namespace {

constexpr const char* kBmicArgument = "ATTR_NAME_BMIC_COMMAND";
constexpr const char* kScsiArgument = "ATTR_NAME_SCSI_COMMAND";
constexpr const char* kNotBmic = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_BMIC_DEVICE";
constexpr const char* kNotScsi = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_SCSI_DEVICE";

// A device without the transport cannot have run the command: a failure
// with the filter's reason, so the caller does not read an unfilled buffer.
void NoTransport(const char* reason, Core::OperationReturn& result)
{
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILURE"));
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_UNAVAILABLE_REASON", reason));
}

} // namespace

Core::FilterReturn ReadBMICCommandFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (dynamic_cast<Interface::SysMod::BMICDevice*>(device.get()) != nullptr)
        return Core::FilterReturn();
    return Core::FilterReturn(kNotBmic);
}

Core::FilterReturn ReadSCSICommandFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (dynamic_cast<Interface::SysMod::SCSIDevice*>(device.get()) != nullptr)
        return Core::FilterReturn();
    return Core::FilterReturn(kNotScsi);
}

Common::shared_ptr<Core::Filter> ReadBMICCommand::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadBMICCommandFilter);
}

Common::shared_ptr<Core::Filter> ReadSCSICommand::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadSCSICommandFilter);
}

Core::OperationReturn ReadBMICCommand::visit(Core::Device& device)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasArgument(kBmicArgument)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kBmicArgument, result);
        return result;
    }
    auto* transport = dynamic_cast<Interface::SysMod::BMICDevice*>(&device);
    if (transport == nullptr) {
        NoTransport(kNotBmic, result);
        return result;
    }
    Interface::SysMod::BmicCommand* command = GetArgumentValue(kBmicArgument).GetBmicCommand();
    if (command == nullptr)
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kBmicArgument, result);
    else
        Interface::SysMod::ExecuteBmicAndReportFailure(*command, transport, result);
    return result;
}

Core::OperationReturn ReadSCSICommand::visit(Core::Device& device)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasArgument(kScsiArgument)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kScsiArgument, result);
        return result;
    }
    auto* transport = dynamic_cast<Interface::SysMod::SCSIDevice*>(&device);
    if (transport == nullptr) {
        NoTransport(kNotScsi, result);
        return result;
    }
    Interface::SysMod::ScsiCommand* command = GetArgumentValue(kScsiArgument).GetScsiCommand();
    if (command == nullptr)
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kScsiArgument, result);
    else
        Interface::SysMod::ExecuteScsiAndReportFailure(*command, transport, result);
    return result;
}

} // namespace Operations
