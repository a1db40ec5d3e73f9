#include "programs/arvoresponder/ServiceMessages.h"

namespace ARVORESPONDER {

namespace {

constexpr win::EventMessage kMessages[] = {
    {kServiceInstalledEvent, "The %1 service was installed.\r\n"},
    {kServiceRemovedEvent, "The %1 service was removed.\r\n"},
    {kServiceNotRemovedEvent, "The %1 service could not be removed.\r\n"},
    {kHandlerNotInstalledEvent, "The control handler could not be installed.\r\n"},
    {kInitializationFailedEvent, "The initialization process failed.\r\n"},
    {kServiceStartedEvent, "The service was started.\r\n"},
    {kUnsupportedRequestEvent, "The service received an unsupported request.\r\n"},
    {kDebugEvent, "Debug: %1\r\n"},
    {kServiceStoppedEvent, "The service was stopped.\r\n"},
    {kCannotServeEvent, "The service cannot serve: %1.\r\n"},
    {kResponderLogEvent, "%1\r\n"},
};

} // namespace

std::span<const win::EventMessage> ServiceMessages()
{
    return kMessages;
}

} // namespace ARVORESPONDER
