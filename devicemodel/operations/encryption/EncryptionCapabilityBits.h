#pragma once
// The bits of a role's capability word (ENCRYPTION_ROLE_ATTRIBUTES): each
// allows one kind of encryption command and is named by the attribute the
// user-management operation sets it with. Bit 23 and above have no name.
#include <cstdint>
#include <span>
#include <string>

namespace Operations {

struct EncryptionCapabilityBit {
    std::uint32_t mask;
    const char* attribute;  // "ATTR_NAME_ENCRYPTION_USER_CAPS_…"
};

// Bits 0 to 22 in bit order.
std::span<const EncryptionCapabilityBit> EncryptionCapabilityBits();

// The attribute's two value texts: "ATTR_VALUE_…_TRUE" and "…_FALSE".
std::string CapabilityValueText(const char* attribute, bool allowed);

// The bits the operations of this folder demand.
inline constexpr std::uint32_t kCanSetPassword = 0x8;
inline constexpr std::uint32_t kCanSetFirmwareLock = 0x80;
inline constexpr std::uint32_t kCanSetChangeRemoveBootPassword = 0x2000;
inline constexpr std::uint32_t kCanSuspendResumeBootPassword = 0x4000;
inline constexpr std::uint32_t kCanRemoveBootPassword = 0x10000;
inline constexpr std::uint32_t kCanDelegateService = 0x40000;
inline constexpr std::uint32_t kCanChangeCryptoPassword = 0x80000;
inline constexpr std::uint32_t kCanChangeUserPassword = 0x100000;
inline constexpr std::uint32_t kCanRestoreDefaults = 0x200000;

} // namespace Operations
