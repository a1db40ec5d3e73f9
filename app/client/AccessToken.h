#pragma once
// The per-run access token: 32 random bytes from the system's generator as
// 64 hexadecimal digits, made on first use. Every server of the process
// shares it. Never logged.
#include <string>

namespace VWDCLIENT_PRIVATE {

std::string GetAccessTokenText();
// Replaces the token (several processes that must share one). Refused, and
// nothing changes, unless the text is 32 to 128 letters, digits, "-" or "_"
// (it travels in a cookie and a query).
bool SetAccessTokenText(const std::string& token);
// 32 to 128 letters, digits, "-" or "_".
bool IsWellFormedToken(const std::string& token);

// Compares without an early exit, so the time taken says nothing about how
// much of a guess was right.
bool TokensEqual(const std::string& given, const std::string& expected);

// Tests: forget the token; the next use makes a new one.
void ResetAccessTokenForTests();

} // namespace VWDCLIENT_PRIVATE
