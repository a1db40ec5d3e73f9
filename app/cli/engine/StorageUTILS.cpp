#include "app/cli/engine/StorageUTILS.h"

#include "app/cli/grammar/CommandGrammar.h"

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
    // Words are cut outside quotes, so a quoted secret with blanks is masked
    // whole.
    std::vector<std::string> words = SplitCommandLine(commandLine, true, ' ');
    for (std::string& word : words) {
        const std::size_t equals = word.find('=');
        if (equals != std::string::npos && IsSecretParameter(word.substr(0, equals))) {
            // In place: a replaced buffer would be freed with the secret.
            std::fill(word.begin() + static_cast<std::ptrdiff_t>(equals) + 1, word.end(), '\0');
            word.resize(equals + 1);
            word += "****";
        }
    }
    std::string masked = JoinWords(words, " ");
    WipeWords(words);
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

bool StorageUTILS::RefuseSeveralTargets(const std::string& subject, const std::string& kinds) const
{
    if (devices.Size() <= 1)
        return false;
    printer.PrintError("Invalid target syntax. " + subject + " works on one device at a time: name a single " + kinds +
                       ".");
    return true;
}

} // namespace VWDCML_PRIVATE
