#pragma once
// Starting one session server ("arvoserver" beside the responder) per slot,
// and asking every live one to exit when the responder stops. The slot
// table is the only record of them.
#include "programs/arvorequestor/SharedSlotTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ARVORESPONDER {

inline constexpr const char* kSessionServerProgram = "arvoserver";
// How long the exit request waits for each server's answer.
inline constexpr unsigned kExitAnswerWaitSeconds = 5;

// In test mode every server gets "-v" first.
void SetServerTestMode(bool testMode);
bool ServerTestMode();

// "-v" (test mode), "-lang" language, "-pqd", "-index" n, and "-timeout"
// text when there is a time-out text.
std::vector<std::string> ServerArguments(std::uint16_t slotIndex, const std::string& language,
                                         const std::string& timeoutText);

// Starts the server of a slot in the program's folder (its working folder)
// and does not wait for it. True when it was started; `processId`, when
// given, then receives its process id. A server that cannot be started is
// logged with the reason.
bool LaunchServer(std::uint16_t slotIndex, const std::string& language, const std::string& timeoutText,
                  int* processId = nullptr);

// Whether a session server still listens on that loopback port: a listener
// of another user there is none of ours.
bool ServerPortAccepts(std::uint16_t port);

// Sends "POST /ExitApplication.json" to the port of every slot below the
// count that is in use and has a port; a server that does not accept the
// connection, or another user's listener, is skipped.
void StopServers(ArvoBridge::SharedSlotTable& table);

} // namespace ARVORESPONDER
