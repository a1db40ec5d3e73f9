#include "app/cli/engine/StorageUTILS.h"

#include <algorithm>
#include <iterator>

namespace VWDCML_PRIVATE {

namespace {

const char* const kSecretParameters[] = {"password", "ctrlpassword", "curpassword", "spassword", "masterkey", "answer"};

bool IsSecretParameter(const std::string& name)
{
    return std::find(std::begin(kSecretParameters), std::end(kSecretParameters), name) != std::end(kSecretParameters);
}

} // namespace

std::string MaskSecretValues(const std::string& commandLine)
{
    std::string masked;
    std::size_t start = 0;
    while (start <= commandLine.size()) {
        std::size_t end = commandLine.find(' ', start);
        if (end == std::string::npos)
            end = commandLine.size();
        const std::string word = commandLine.substr(start, end - start);
        const std::size_t equals = word.find('=');
        if (start > 0)
            masked += ' ';
        if (equals != std::string::npos && IsSecretParameter(word.substr(0, equals)))
            masked += word.substr(0, equals + 1) + "****";
        else
            masked += word;
        start = end + 1;
    }
    return masked;
}

bool StorageUTILS::RejectUnusedParameters()
{
    if (parameters.IsEmpty())
        return false;
    printer.PrintLine();
    printer.PrintLine("Command Line Entered: ");
    printer.PrintLine("   " + MaskSecretValues(commandLine));
    printer.PrintError("\"" + parameters.begin()->first + "\"  See help for usage.");
    return true;
}

} // namespace VWDCML_PRIVATE
