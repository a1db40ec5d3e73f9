#pragma once
// Questions a command asks the user. Each hands its prompt to the browser
// and suspends the command on the executor thread until the answer (or an
// abort) arrives; a stopping executor refuses every prompt.
#include <string>

namespace VWDCML_PRIVATE {

// A confirmation ("Warning: " and the wrapped message) answers true only for
// the answer "y" or "yes" (any case, blanks around). A text question stores
// the answer in `answer` (left as it was when refused) and answers false.
bool PromptUser(const std::string& message, bool confirmation, std::string* answer);

// The password typed, or the empty text when the prompt was refused.
std::string ReadPassword(const std::string& prompt);
// The same, telling a refused prompt (false, `password` emptied) from an
// empty answer.
bool ReadPassword(const std::string& prompt, std::string& password);

} // namespace VWDCML_PRIVATE
