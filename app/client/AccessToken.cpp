/*
 * Keeps one token text for the whole process behind a mutex. It is made when first asked for,
 * unless a checked text was set before, and callers receive copies, so a later replacement does
 * not change what they hold. Comparing two texts needs no lock.
 */
#include "app/client/AccessToken.h"

#include "common/SecureZero.h"
#include "platform/Random.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace VWDCLIENT_PRIVATE {

namespace {

constexpr std::size_t kTokenBytes = 32;

std::mutex& TokenMutex()
{
    // Never deleted, so a thread still running while static objects are destroyed can lock it.
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::string& Token()
{
    static auto* token = new std::string;
    return *token;
}

std::string MakeToken()
{
    unsigned char bytes[kTokenBytes];
    // Without the system's generator there is no safe token; a server that
    // let everyone in would be worse than none.
    if (win::BCryptGenRandom(nullptr, bytes, sizeof bytes, win::BCRYPT_USE_SYSTEM_PREFERRED_RNG) !=
        win::STATUS_SUCCESS)
        std::abort();
    std::string text;
    // Two digits and the closing zero: byte 10 gives "0a", so the text's length is fixed at 64.
    char digits[3];
    for (unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    Common::SecureZero(bytes, sizeof bytes);
    return text;
}

bool IsTokenCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
}

} // namespace

std::string GetAccessTokenText()
{
    std::lock_guard<std::mutex> lock(TokenMutex());
    // Test and creation share one lock, or two first callers could get different tokens.
    if (Token().empty())
        Token() = MakeToken();
    return Token();
}

bool IsWellFormedToken(const std::string& token)
{
    if (token.size() < 32 || token.size() > 128)
        return false;
    for (char c : token)
        if (!IsTokenCharacter(c))
            return false;
    return true;
}

bool SetAccessTokenText(const std::string& token)
{
    if (!IsWellFormedToken(token))
        return false;
    std::lock_guard<std::mutex> lock(TokenMutex());
    Token() = token;
    return true;
}

bool TokensEqual(const std::string& given, const std::string& expected)
{
    // An empty expected text matches nothing, not even an empty guess.
    if (given.size() != expected.size() || expected.empty())
        return false;
    // Gathers the differing bits: 'a' against 'c' leaves 2, which later equal bytes cannot clear.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    return difference == 0;
}

void ResetAccessTokenForTests()
{
    std::lock_guard<std::mutex> lock(TokenMutex());
    Token().clear();
}

} // namespace VWDCLIENT_PRIVATE
