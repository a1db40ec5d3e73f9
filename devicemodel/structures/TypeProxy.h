#pragma once
// Type proxies: turn the raw bytes of one structure field into text (and back)
// according to the field's stored type name.

#include "common/SharedPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class TypeProxy {
public:
    explicit TypeProxy(std::string typeName);
    virtual ~TypeProxy();

    // Writes the text form of the field's bytes into `text`, replacing it. Reads
    // exactly `size` bytes.
    virtual void FormatValue(const unsigned char* field, std::uint64_t size, std::string& text) const = 0;
    // Fills the field's bytes from a text; writes at most `size` bytes.
    virtual void ParseValue(unsigned char* field, std::uint64_t size, const std::string& text) const = 0;

    const std::string& GetTypeName() const { return typeName_; }

private:
    std::string typeName_;
};

namespace TypeProxyDetail {
void FormatNumbers(const unsigned char* field, std::uint64_t size, std::uint64_t width, std::string& text);
void ParseNumbers(unsigned char* field, std::uint64_t size, std::uint64_t width, const std::string& text);
}  // namespace TypeProxyDetail

// Little-endian integers of sizeof(T) bytes; every element that fits in the
// field is written as "0x" and 2*sizeof(T) upper-case hexadecimal digits, one
// blank between elements. Signed types show the same digits, no sign.
// Parsing takes one blank-separated token per element: "0x" and hexadecimal
// digits, or optionally signed decimal digits; a missing or unreadable token
// gives 0.
template <class T, int N>
class NumberArrayTypeProxy : public TypeProxy {
public:
    explicit NumberArrayTypeProxy(std::string typeName) : TypeProxy(std::move(typeName)) {}

    void FormatValue(const unsigned char* field, std::uint64_t size, std::string& text) const override
    {
        TypeProxyDetail::FormatNumbers(field, size, sizeof(T), text);
    }
    void ParseValue(unsigned char* field, std::uint64_t size, const std::string& text) const override
    {
        TypeProxyDetail::ParseNumbers(field, size, sizeof(T), text);
    }
};

// The scalar form renders exactly like the array form.
template <class T, int N>
class NumberTypeProxy : public NumberArrayTypeProxy<T, N> {
public:
    explicit NumberTypeProxy(std::string typeName) : NumberArrayTypeProxy<T, N>(std::move(typeName)) {}
};

// Bytes of a type that has no proxy of its own.
class HexTypeProxy : public NumberArrayTypeProxy<unsigned char, 1> {
public:
    explicit HexTypeProxy(std::string typeName) : NumberArrayTypeProxy<unsigned char, 1>(std::move(typeName)) {}
};

// The field's bytes as they are, NUL bytes included.
class StringTypeProxy : public TypeProxy {
public:
    using TypeProxy::TypeProxy;
    void FormatValue(const unsigned char* field, std::uint64_t size, std::string& text) const override;
    void ParseValue(unsigned char* field, std::uint64_t size, const std::string& text) const override;
};

// Reserved ranges: no text; parsing zero-fills.
class NullTypeProxy : public TypeProxy {
public:
    using TypeProxy::TypeProxy;
    void FormatValue(const unsigned char* field, std::uint64_t size, std::string& text) const override;
    void ParseValue(unsigned char* field, std::uint64_t size, const std::string& text) const override;
};

// Passwords, keys and recovery answers: never rendered, whatever the bytes.
class SecretTypeProxy : public TypeProxy {
public:
    using TypeProxy::TypeProxy;
    void FormatValue(const unsigned char* field, std::uint64_t size, std::string& text) const override;
    void ParseValue(unsigned char* field, std::uint64_t size, const std::string& text) const override;
};

// The process-wide registry, in order of registration. A proxy whose type name
// is already registered is dropped.
void RegisterTypeProxy(const Common::shared_ptr<TypeProxy>& proxy);
// The first proxy registered under exactly that name; empty when none.
Common::shared_ptr<TypeProxy> FindTypeProxy(const std::string& typeName);

// The registered type names, in order of registration.
std::vector<std::string> RegisteredTypeProxyNames();

// Registers the proxies of the stored type names (BYTE ... QWORD, their
// arrays, char, char [], RESERVED, RESERVED [], SECRET []) once per process.
void RegisterStandardTypeProxies();

// Empties the registry and re-arms RegisterStandardTypeProxies.
void ResetTypeProxiesForTests();
