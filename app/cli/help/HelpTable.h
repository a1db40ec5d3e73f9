#pragma once
// The command line's help table: one row per command form, parameter or
// console option, in the order the help prints them. Compiled in; the same
// for every controller and language.
#include <span>

namespace VWDCML_PRIVATE {

struct HelpRowText {
    const char* keywords;
    const char* description;
    const char* examples;
    const char* target;
    const char* command;
    const char* syntax;
    const char* mixedModeExamples;
};

std::span<const HelpRowText> HelpTableRows();

} // namespace VWDCML_PRIVATE
