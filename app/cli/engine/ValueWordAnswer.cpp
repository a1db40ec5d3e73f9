#include "app/cli/engine/ValueWordAnswer.h"

namespace VWDCML_PRIVATE {

void AnswerQueryOrRefuse(const CLIPrinter& printer, const std::string& typed, const std::string& answer,
                         const std::string& refusal, const std::string& options)
{
    if (typed == "?") {
        printer.Print(answer);
        return;
    }
    const std::size_t start = options.find_first_not_of('\n');
    std::string detail = start == std::string::npos ? std::string() : options.substr(start);
    // PrintError ends the detail with its own line end.
    while (!detail.empty() && detail.back() == '\n')
        detail.pop_back();
    printer.PrintError(refusal, detail);
}

void AnswerQueryOrRefuse(const CLIPrinter& printer, const std::string& typed, const std::string& refusal,
                         const std::string& options)
{
    AnswerQueryOrRefuse(printer, typed, options + "\n", refusal, options);
}

} // namespace VWDCML_PRIVATE
