#pragma once
// The two vocabularies of the command line and the device model, as tables
// built once: attribute names and values to the words the command line shows,
// and, per attribute, typed words to attribute values.
#include <map>
#include <string>

namespace VWDCML_PRIVATE {

struct WordRow {
    const char* from;
    const char* to;
};

// Attribute name or value -> command-line word.
const std::map<std::string, std::string>& ParameterWordTable();
// Attribute name -> (typed word -> attribute value); lookups are exact.
const std::map<std::string, std::map<std::string, std::string>>& ValueWordTable();

} // namespace VWDCML_PRIVATE
