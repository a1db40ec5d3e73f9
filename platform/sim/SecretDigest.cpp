/*
 * Makes and checks salted PBKDF2 digests of secrets, kept as one line of text with four parts
 * separated by "$". A new digest gets a random salt and the fixed iteration count; a check parses
 * the text and derives again with the salt and count found there. Malformed text counts as no
 * match, while a failure of the crypto library itself is thrown.
 */
#include "platform/sim/SecretDigest.h"

#include "common/SecureZero.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace Sim {

namespace {

constexpr const char* kScheme = "pbkdf2-sha256";
// Used for new digests only. A check takes the count from the text, so digests made with another
// count still match after a change here.
constexpr int kIterations = 20000;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kDigestBytes = 32;

std::string Hex(std::span<const unsigned char> bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

// Empty text succeeds with no bytes, so Parse tests the sizes itself.
bool FromHex(const std::string& text, std::vector<unsigned char>& bytes)
{
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        if (std::sscanf(text.substr(i, 2).c_str(), "%2x", &value) != 1)
            return false;
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

std::array<unsigned char, kDigestBytes> Derive(std::span<const unsigned char> secret,
                                               std::span<const unsigned char> salt, int iterations)
{
    std::array<unsigned char, kDigestBytes> out{};
    if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(secret.data()), static_cast<int>(secret.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(out.size()),
                          out.data()) != 1)
        throw std::runtime_error("the secret digest could not be computed");
    return out;
}

struct ParsedDigest {
    int iterations = 0;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> digest;
};

// In "pbkdf2-sha256$20000$ab$cd", a is where 20000 starts, b and c are the second and third "$".
// This sample still fails, since its digest is one byte and not 32.
bool Parse(const std::string& text, ParsedDigest& parsed)
{
    const std::string prefix = std::string(kScheme) + "$";
    if (text.rfind(prefix, 0) != 0)
        return false;
    const std::size_t a = prefix.size();
    const std::size_t b = text.find('$', a);
    // A missing second "$" is carried on as npos, so the one test below covers both separators.
    const std::size_t c = b == std::string::npos ? b : text.find('$', b + 1);
    if (c == std::string::npos)
        return false;
    try {
        // std::stoi throws on text without a leading number and on numbers too large for an int.
        parsed.iterations = std::stoi(text.substr(a, b - a));
    } catch (const std::exception&) {
        return false;
    }
    return parsed.iterations > 0 && FromHex(text.substr(b + 1, c - b - 1), parsed.salt) &&
           FromHex(text.substr(c + 1), parsed.digest) && parsed.digest.size() == kDigestBytes && !parsed.salt.empty();
}

} // namespace

std::string DigestSecret(std::string_view secret)
{
    std::array<unsigned char, kSaltBytes> salt{};
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        throw std::runtime_error("no random salt for a secret digest");
    auto digest = Derive(std::span(reinterpret_cast<const unsigned char*>(secret.data()), secret.size()), salt,
                         kIterations);
    std::string text = std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + Hex(salt) + "$" + Hex(digest);
    Common::SecureZero(digest.data(), digest.size());
    return text;
}

bool SecretMatches(std::span<const unsigned char> secret, const std::string& digest)
{
    ParsedDigest parsed;
    if (!Parse(digest, parsed))
        return false;
    auto derived = Derive(secret, parsed.salt, parsed.iterations);
    // CRYPTO_memcmp takes the same time wherever the bytes differ. Parse has made sure that both
    // sides are 32 bytes long.
    const bool same = CRYPTO_memcmp(derived.data(), parsed.digest.data(), derived.size()) == 0;
    Common::SecureZero(derived.data(), derived.size());
    return same;
}

bool IsSecretDigest(const std::string& text)
{
    ParsedDigest parsed;
    return Parse(text, parsed);
}

} // namespace Sim
