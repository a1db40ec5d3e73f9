#pragma once
// The end of a parameter whose word is not a value it takes. Only "?" is a
// query; any other word is a mistake, and a script must see it fail rather
// than read an option list as success.
#include "app/cli/show/CLIPrinter.h"

#include <string>

namespace VWDCML_PRIVATE {

// For "?" prints `answer` as it stands, and the command succeeds. For any
// other word reports `refusal` as an error with `options` under it (leading
// line ends dropped), which fails the command. The caller ends the command
// either way: nothing is sent after it.
void AnswerQueryOrRefuse(const CLIPrinter& printer, const std::string& typed, const std::string& answer,
                         const std::string& refusal, const std::string& options);

// The same where the query's answer is the option list, printed as a line.
void AnswerQueryOrRefuse(const CLIPrinter& printer, const std::string& typed, const std::string& refusal,
                         const std::string& options);

} // namespace VWDCML_PRIVATE
