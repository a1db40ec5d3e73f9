#pragma once
// Strict field access for the description and state readers: every read
// knows the path of the value, and every refusal names it.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace Sim::Json {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& path, const std::string& what);

std::string Join(const std::string& path, const std::string& key);
std::string Index(const std::string& path, std::size_t index);

// The value must be an object whose keys are all among `known`.
void ExpectObject(const json& value, const std::string& path, std::initializer_list<const char*> known);
void ExpectObject(const json& value, const std::string& path, const std::vector<const char*>& known);

bool Has(const json& object, const char* key);

std::string GetString(const json& object, const std::string& path, const char* key, const std::string& fallback);
std::string RequireString(const json& object, const std::string& path, const char* key);
bool GetBool(const json& object, const std::string& path, const char* key, bool fallback);
// An integer within [min, max].
std::uint64_t GetUInt(const json& object, const std::string& path, const char* key, std::uint64_t min,
                      std::uint64_t max, std::uint64_t fallback);
std::uint64_t RequireUInt(const json& object, const std::string& path, const char* key, std::uint64_t min,
                          std::uint64_t max);
std::optional<std::uint64_t> FindUInt(const json& object, const std::string& path, const char* key,
                                      std::uint64_t min, std::uint64_t max);
// A number given as a hexadecimal text of at most `digits` digits, or as an
// integer.
std::optional<std::uint64_t> FindHex(const json& object, const std::string& path, const char* key, int digits);
// Bytes given as a text of hexadecimal digit pairs.
std::optional<std::vector<std::uint8_t>> FindHexBytes(const json& object, const std::string& path, const char* key);
// The position of a text among `choices`, `fallback` when the key is absent;
// any other text is refused naming the choices.
std::size_t GetChoice(const json& object, const std::string& path, const char* key,
                      std::initializer_list<const char*> choices, const char* fallback);
// An array; empty when the key is absent.
const json& GetArray(const json& object, const std::string& path, const char* key);

std::string ToHex(const std::vector<std::uint8_t>& bytes);
// `value` as `digits` upper-case hexadecimal digits.
std::string HexDigits(std::uint64_t value, int digits);
// A small stable hash for generated serial numbers and identifiers.
std::uint32_t Fnv1a(const std::string& text);

} // namespace Sim::Json
