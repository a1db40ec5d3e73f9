#pragma once
// The fixed vocabularies of the command line, as data: command words, flag
// options, parameter names and the short forms the expansion accepts.
#include <span>

namespace VWDCML_PRIVATE {

std::span<const char* const> CommandWords();
std::span<const char* const> FlagOptions();
std::span<const char* const> ParameterNames();

struct ShorthandPair {
    const char* shortForm;
    const char* longForm;
};

std::span<const ShorthandPair> ShorthandPairs();

} // namespace VWDCML_PRIVATE
