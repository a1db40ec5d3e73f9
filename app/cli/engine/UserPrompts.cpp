#include "app/cli/engine/UserPrompts.h"

#include "app/cli/engine/CliBridge.h"
#include "app/cli/show/CLIPrinter.h"
#include "app/cli/show/DisplayTexts.h"
#include "common/SecureZero.h"
#include "common/TextConversion.h"

namespace VWDCML_PRIVATE {

namespace {

bool IsConfirmation(const std::string& answer)
{
    const std::string word = Common::ToLower(Common::Trim(answer));
    return word == "y" || word == "yes";
}

} // namespace

bool PromptUser(const std::string& message, bool confirmation, std::string* answer)
{
    std::string reply;
    int reason = 0;
    if (confirmation)
        return BridgePrompt(kResultConfirmation, WordWrap(message, "Warning: "), &reply, &reason) &&
               IsConfirmation(reply);
    const std::string prompt =
        WordWrap(message, "") + "\n" + LookupCLIString("ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER") + ": ";
    if (BridgePrompt(kResultTextAnswer, prompt, &reply, &reason) && answer != nullptr)
        *answer = reply;
    // The answer may be a recovery answer: the caller's copy is the only one.
    Common::SecureZero(reply.data(), reply.size());
    return false;
}

std::string ReadPassword(const std::string& prompt)
{
    std::string password;
    ReadPassword(prompt, password);
    return password;
}

bool ReadPassword(const std::string& prompt, std::string& password)
{
    int reason = 0;
    if (BridgePrompt(kResultPassword, prompt, &password, &reason))
        return true;
    password.clear();
    return false;
}

} // namespace VWDCML_PRIVATE
