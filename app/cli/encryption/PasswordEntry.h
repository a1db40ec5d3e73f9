#pragma once
// How an encryption command obtains a password: a password typed on the
// command line is tested without a prompt; an empty one is asked for (once
// for an existing password, twice for a new one). New passwords must have 8
// to 16 bytes with an upper-case letter, a lower-case letter, a digit and a
// byte that is none of these, ASCII only.
#include "app/cli/show/CLIPrinter.h"

#include <string>

namespace VWDCML_PRIVATE {

// `askNew`: an empty password is asked for with a confirmation;
// `enforceRules`: the length and character rules apply. False when a
// refusal has been printed, or the user refused a prompt, and the command
// must stop. The password keeps
// whatever was given or typed last; the confirmation typed is wiped.
bool EnterNewPassword(const CLIPrinter& printer, std::string& password, bool askNew, bool enforceRules);

// The five-line statement of the password rules, ending in a line feed.
const char* PasswordRulesText();

} // namespace VWDCML_PRIVATE
