#pragma once
// The program's message table: the texts of its event-log entries.
#include "platform/EventLog.h"

#include <span>

namespace ARVORESPONDER {

inline constexpr win::DWORD kServiceInstalledEvent = 100;
inline constexpr win::DWORD kServiceRemovedEvent = 101;
inline constexpr win::DWORD kServiceNotRemovedEvent = 102;
inline constexpr win::DWORD kHandlerNotInstalledEvent = 103;
inline constexpr win::DWORD kInitializationFailedEvent = 104;
inline constexpr win::DWORD kServiceStartedEvent = 105;
inline constexpr win::DWORD kUnsupportedRequestEvent = 106;
inline constexpr win::DWORD kDebugEvent = 107;
inline constexpr win::DWORD kServiceStoppedEvent = 108;
inline constexpr win::DWORD kCannotServeEvent = 109;
// A line of the responder's own log, in service mode.
inline constexpr win::DWORD kResponderLogEvent = 110;

std::span<const win::EventMessage> ServiceMessages();

} // namespace ARVORESPONDER
