#pragma once
// Texts a command holds that may carry a secret (a password, a master key, a
// recovery answer): they are zeroed when the command ends, however it ends,
// so no copy stays behind in freed memory.
#include "common/SecureZero.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace VWDCML_PRIVATE {

// Zeroes the text's whole buffer and empties it.
inline void WipeText(std::string& text)
{
    Common::SecureClear(text);
}

// Wipes the texts it was given when it goes out of scope.
class SecretWipe {
public:
    SecretWipe(std::initializer_list<std::string*> texts) : texts_(texts) {}
    ~SecretWipe()
    {
        for (std::string* text : texts_)
            WipeText(*text);
    }
    SecretWipe(const SecretWipe&) = delete;
    SecretWipe& operator=(const SecretWipe&) = delete;

private:
    std::vector<std::string*> texts_;
};

} // namespace VWDCML_PRIVATE
