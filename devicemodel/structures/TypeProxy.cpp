/*
 * Converts the raw bytes of a structure field to text and back, and keeps the process-wide list in
 * which converters are looked up by type name. The number proxies in the header pass sizeof(T) as
 * the width to FormatNumbers and ParseNumbers, so one pair of routines serves every integer size.
 * The registry functions share a single mutex-guarded object, and a lookup finds nothing until
 * RegisterStandardTypeProxies or RegisterTypeProxy has filled it.
 */
#include "devicemodel/structures/TypeProxy.h"

#include "common/List.h"
#include "devicemodel/core/SecretAttributes.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/structures/StructureLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

TypeProxy::TypeProxy(std::string typeName) : typeName_(std::move(typeName)) {}

TypeProxy::~TypeProxy() = default;

namespace TypeProxyDetail {

// With width 2, the bytes 34 12 CD AB become "0x1234 0xABCD". The division drops a tail shorter
// than one element, so a field smaller than the width gives an empty text. The width must not be
// 0.
void FormatNumbers(const unsigned char* field, std::uint64_t size, std::uint64_t width, std::string& text)
{
    text.clear();
    const std::uint64_t count = size / width;
    // Each element needs two characters for "0x", 2 * width digits and one blank, hence 2 * width
    // + 3.
    text.reserve(count * (2 * width + 3));
    for (std::uint64_t k = 0; k < count; ++k) {
        std::uint64_t value = 0;
        // Starts at the highest byte, because the field is little-endian and each step shifts the
        // earlier bytes up.
        for (std::uint64_t i = width; i-- > 0;) {
            value = (value << 8) | field[k * width + i];
        }
        if (k != 0) {
            text += ' ';
        }
        // Dumps format millions of numbers: the digits are written directly,
        // as "0x%0*llX" would write them.
        if (width <= 8) {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            char digits[2 + 16] = {'0', 'x'};
            const std::uint64_t count = 2 * width;
            for (std::uint64_t d = 0; d < count; ++d) {
                // Takes the digits from the top nibble down: for width 2 the shifts are 12, 8, 4
                // and 0, which keeps leading zeros.
                digits[2 + d] = kDigits[(value >> (4 * (count - 1 - d))) & 0xF];
            }
            text.append(digits, 2 + count);
            continue;
        }
        char digits[24];
        std::snprintf(digits, sizeof digits, "0x%0*llX", static_cast<int>(2 * width),
                      static_cast<unsigned long long>(value));
        text += digits;
    }
}

namespace {

// Returns 0 for a token with any character that does not fit its notation, not the part read so
// far: "12x" gives 0. A bare "0x" is too short for the hexadecimal branch and ends as 0 in the
// decimal one. Values beyond 64 bits wrap, so a long hexadecimal token keeps its last 16 digits.
std::uint64_t ParseToken(std::string token)
{
    std::uint64_t value = 0;
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        token.erase(0, 2);
        if (token.size() % 2 != 0) {
            token.insert(token.begin(), '0');
        }
        for (char c : token) {
            int digit;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return 0;
            }
            value = (value << 4) | static_cast<std::uint64_t>(digit);
        }
        return value;
    }
    std::size_t at = 0;
    bool negative = false;
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) {
        negative = token[at] == '-';
        ++at;
    }
    if (at == token.size()) {
        return 0;
    }
    for (; at < token.size(); ++at) {
        if (token[at] < '0' || token[at] > '9') {
            return 0;
        }
        value = value * 10 + static_cast<std::uint64_t>(token[at] - '0');
    }
    // Negating in unsigned arithmetic is well defined for every value: "-1" becomes sixteen F
    // digits, which a one-byte element stores as FF.
    return negative ? ~value + 1 : value;  // two's complement, cut to the element's width below
}

}  // namespace

// Writes every whole element of the field, whether or not the text has a token for it; tokens
// beyond the last element are ignored, and so are field bytes after it. A value too large for its
// element loses its upper bytes: "300" is 0x12C, and a one-byte element stores 2C.
void ParseNumbers(unsigned char* field, std::uint64_t size, std::uint64_t width, const std::string& text)
{
    const std::uint64_t count = size / width;
    std::size_t at = 0;
    for (std::uint64_t k = 0; k < count; ++k) {
        // Once the text runs out, at is npos and a search from there yields npos again, so all
        // remaining elements become 0.
        at = text.find_first_not_of(" \t", at);
        std::uint64_t value = 0;
        if (at != std::string::npos) {
            // The last token has no blank after it; the minimum turns npos into the end of the
            // text.
            const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
            value = ParseToken(text.substr(at, end - at));
            at = end;
        }
        for (std::uint64_t i = 0; i < width; ++i) {
            field[k * width + i] = static_cast<unsigned char>(value >> (8 * i));
        }
    }
}

}  // namespace TypeProxyDetail

void StringTypeProxy::FormatValue(const unsigned char* field, std::uint64_t size, std::string& text) const
{
    text.assign(reinterpret_cast<const char*>(field), size);
}

void StringTypeProxy::ParseValue(unsigned char* field, std::uint64_t size, const std::string& text) const
{
    // The text and its NUL, cut to the field; the rest of the field is NUL too.
    const std::uint64_t copied = std::min<std::uint64_t>(text.size(), size);
    // A text as long as the field or longer fills it completely and leaves no terminating NUL, so
    // readers must go by the field's size. "AB" in a four-byte field gives 41 42 00 00.
    std::memcpy(field, text.data(), copied);
    std::memset(field + copied, 0, size - copied);
}

void NullTypeProxy::FormatValue(const unsigned char*, std::uint64_t, std::string& text) const
{
    text.clear();
}

void NullTypeProxy::ParseValue(unsigned char* field, std::uint64_t size, const std::string&) const
{
    std::memset(field, 0, size);
}

void SecretTypeProxy::FormatValue(const unsigned char*, std::uint64_t, std::string& text) const
{
    // The mask does not depend on the field, so neither its content nor its length shows in the
    // text.
    text.assign(Core::kMaskedSecret);
}

void SecretTypeProxy::ParseValue(unsigned char* field, std::uint64_t size, const std::string& text) const
{
    const std::uint64_t copied = std::min<std::uint64_t>(text.size(), size);
    std::memcpy(field, text.data(), copied);
    Structures::SecureZero(field + copied, size - copied);
}

namespace {

struct TypeProxyRegistry {
    std::mutex mutex;  // registration and lookups may come from several threads
    Common::list<Common::shared_ptr<TypeProxy>> proxies;
    bool standardRegistered = false;
};

TypeProxyRegistry& Registry()
{
    // A function-local static is built on first use, and the language makes that safe across
    // threads, so registration works even during static initialisation.
    static TypeProxyRegistry registry;
    return registry;
}

// The caller must hold registry.mutex. The first proxy under a name wins, so one registered before
// the standard set replaces its standard counterpart.
void RegisterLocked(TypeProxyRegistry& registry, const Common::shared_ptr<TypeProxy>& proxy)
{
    for (const auto& present : registry.proxies) {
        if (present->GetTypeName() == proxy->GetTypeName()) {
            return;
        }
    }
    registry.proxies.PushBack(proxy);
}

}  // namespace

void RegisterTypeProxy(const Common::shared_ptr<TypeProxy>& proxy)
{
    // An empty pointer is dropped here because RegisterLocked dereferences the proxy to compare
    // names.
    if (!proxy) {
        return;
    }
    TypeProxyRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    RegisterLocked(registry, proxy);
}

// Needs an exact match, including case and the blank in names such as "BYTE []".
Common::shared_ptr<TypeProxy> FindTypeProxy(const std::string& typeName)
{
    TypeProxyRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    for (const auto& proxy : registry.proxies) {
        if (proxy->GetTypeName() == typeName) {
            return proxy;
        }
    }
    return Common::shared_ptr<TypeProxy>();
}

std::vector<std::string> RegisteredTypeProxyNames()
{
    TypeProxyRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    std::vector<std::string> names;
    for (const auto& proxy : registry.proxies) {
        names.push_back(proxy->GetTypeName());
    }
    return names;
}

void RegisterStandardTypeProxies()
{
    TypeProxyRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    if (registry.standardRegistered) {
        return;
    }
    registry.standardRegistered = true;
    const Common::shared_ptr<TypeProxy> proxies[] = {
        Common::shared_ptr<TypeProxy>(new NumberTypeProxy<unsigned char, 1>("BYTE")),
        Common::shared_ptr<TypeProxy>(new NumberTypeProxy<unsigned short int, 1>("WORD")),
        Common::shared_ptr<TypeProxy>(new NumberTypeProxy<unsigned int, 1>("DWORD")),
        Common::shared_ptr<TypeProxy>(new NumberTypeProxy<unsigned long long, 1>("QWORD")),
        Common::shared_ptr<TypeProxy>(new NumberArrayTypeProxy<unsigned char, 1>("BYTE []")),
        Common::shared_ptr<TypeProxy>(new NumberArrayTypeProxy<unsigned short int, 1>("WORD []")),
        Common::shared_ptr<TypeProxy>(new NumberArrayTypeProxy<unsigned int, 1>("DWORD []")),
        Common::shared_ptr<TypeProxy>(new NumberArrayTypeProxy<unsigned long long, 1>("QWORD []")),
        Common::shared_ptr<TypeProxy>(new StringTypeProxy("char")),
        Common::shared_ptr<TypeProxy>(new StringTypeProxy("char []")),
        Common::shared_ptr<TypeProxy>(new NullTypeProxy("RESERVED")),
        Common::shared_ptr<TypeProxy>(new NullTypeProxy("RESERVED []")),
        Common::shared_ptr<TypeProxy>(new SecretTypeProxy(std::string(Structures::kSecretArrayType))),
    };
    for (const auto& proxy : proxies) {
        // Uses RegisterLocked because the mutex is already held; RegisterTypeProxy would lock the
        // same non-recursive mutex again.
        RegisterLocked(registry, proxy);
    }
}

void ResetTypeProxiesForTests()
{
    TypeProxyRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.proxies.Clear();
    // Without clearing the flag, the next RegisterStandardTypeProxies would return early and leave
    // the registry empty.
    registry.standardRegistered = false;
}
