#include "app/cli/encryption/PasswordEntry.h"

#include "app/cli/engine/SecretWipe.h"
#include "app/cli/engine/UserPrompts.h"

namespace VWDCML_PRIVATE {

namespace {

constexpr std::size_t kMinimumLength = 8;
constexpr std::size_t kMaximumLength = 16;
constexpr int kEntryAttempts = 3;

const char kMismatch[] = "Passwords do not match. Please try again.";
// The blank pair in "upper-case  character" is the text users have always
// seen; it stays.
const char kRules[] =
    "Passwords for all roles are 8 to 16 character fields and must contain a combination of alphanumeric "
    "characters including at least:\n\tone upper-case  character,\n\tone lower-case character,\n\tone numeric "
    "character,\n\tand one non-alphanumeric character (such as \"#\" or \"$\").\n";

bool HasAllowedLength(const std::string& password)
{
    return password.size() >= kMinimumLength && password.size() <= kMaximumLength;
}

// Judged byte by byte, as the controller judges them: anything that is not
// an ASCII letter or digit (a blank, a control byte, a byte above 127)
// counts as the non-alphanumeric character.
bool MeetsCharacterRules(const CLIPrinter& printer, const std::string& password)
{
    bool upper = false;
    bool lower = false;
    bool digit = false;
    bool other = false;
    bool nonAscii = false;
    for (const char c : password) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 'A' && byte <= 'Z')
            upper = true;
        else if (byte >= 'a' && byte <= 'z')
            lower = true;
        else if (byte >= '0' && byte <= '9')
            digit = true;
        else
            other = true;
        if (byte > 127)
            nonAscii = true;
    }
    const char* refusal = nullptr;
    if (!upper)
        refusal = "The password must include at least one upper-case character.";
    else if (!lower)
        refusal = "The password must include at least one lower-case character.";
    else if (!digit)
        refusal = "The password must include at least one numeric character.";
    else if (!other)
        refusal = "The password must include at least one non-alphanumeric character (such as # or $).";
    else if (nonAscii)
        refusal = "Invalid parameters. password  must only contain ASCII characters.";
    if (refusal == nullptr)
        return true;
    printer.PrintError(refusal);
    return false;
}

enum class Entry {
    Given,
    Mismatch,
    Refused
};

// Asks for a new password and its confirmation until they match, at most
// three times. A mismatch after the third is reported; a refused prompt
// ends the entry without a word.
Entry AskNewPassword(const CLIPrinter& printer, std::string& password)
{
    // Differs from any empty answer, so the first attempt always runs.
    std::string confirmation = "x";
    const SecretWipe wipe{&confirmation};
    for (int attempt = 0; attempt < kEntryAttempts && password != confirmation; ++attempt) {
        WipeText(password);
        if (!ReadPassword("Enter New Password: ", password))
            return Entry::Refused;
        WipeText(confirmation);
        if (!ReadPassword("Re-enter New Password: ", confirmation))
            return Entry::Refused;
        if (password != confirmation)
            printer.PrintLine(kMismatch);
    }
    if (password == confirmation)
        return Entry::Given;
    printer.PrintError(kMismatch);
    return Entry::Mismatch;
}

} // namespace

const char* PasswordRulesText()
{
    return kRules;
}

bool EnterNewPassword(const CLIPrinter& printer, std::string& password, bool askNew, bool enforceRules)
{
    bool failed = false;
    if (!password.empty() && !HasAllowedLength(password)) {
        if (!enforceRules)
            return true;
        printer.PrintError(kRules);
        failed = true;
    } else if (password.empty()) {
        // A prompt the user refused ends the command; nothing is said.
        if (askNew) {
            const Entry entry = AskNewPassword(printer, password);
            if (entry == Entry::Refused)
                return false;
            failed = entry == Entry::Mismatch;
        } else if (!ReadPassword("Enter Password: ", password)) {
            return false;
        }
        if (!failed && !HasAllowedLength(password)) {
            if (!enforceRules)
                return true;
            printer.PrintError(kRules);
            failed = true;
        }
    }
    if (!enforceRules || failed)
        return !failed;
    return MeetsCharacterRules(printer, password);
}

} // namespace VWDCML_PRIVATE
