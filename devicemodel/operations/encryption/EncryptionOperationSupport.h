#pragma once
// Pieces the controller encryption operations share: their parameter nodes
// and the failure results they answer before sending anything.
#include "common/SharedPtr.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/OperationReturn.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Operations {

// A text parameter (string, single, absolute) with the given range kind.
Common::shared_ptr<Core::Capability> EncryptionTextParameter(const char* name, const char* range);
// A value of a parameter.
Common::shared_ptr<Core::Capability> EncryptionValue(const Core::AttributeValue& value, bool isDefault, bool isCurrent);

// "ATTR_VALUE_STATUS_FAILURE" with "ATTR_NAME_OPERATION_FAILURE_REASON".
Core::OperationReturn EncryptionFailure(const char* reason);

// A plain decimal number of at most 65535: digits only, no sign or blank.
std::optional<std::uint16_t> ParsePlainUInt16(const std::string& text);

// A recovery question or answer: `minimum` to `maximum` bytes as given,
// and not white space only.
bool AcceptableRecoveryText(const std::string& text, std::size_t minimum, std::size_t maximum);

// An open text parameter (a password, a recovery text) with its byte range
// and one empty value.
Common::shared_ptr<Core::Capability> OpenTextParameter(const char* name, std::size_t minimum, std::size_t maximum);

// The opening steps of a controller's encryption filters: no one-button
// set-up, encryption supported and its self-test passed, and enabled (else
// "not applicable" with `notEnabledComment`, when given).
Core::FilterReturn ApplyEnabledEncryptionSteps(const Common::shared_ptr<Core::Device>& device,
                                               const char* notEnabledComment = nullptr);

// The steps of the settings that need encryption on, a password set and a
// live login, then the role's capability `mask`: the opening steps above, a
// password set, a login, not timed out. The first step that fails answers.
Core::FilterReturn ApplyLoggedInRoleSteps(const Common::shared_ptr<Core::Device>& device, const char* notEnabledComment,
                                          std::uint32_t mask);

// The device's attribute holds exactly that text.
bool AttributeIs(const Common::shared_ptr<Core::Device>& device, const char* name, const char* value);
// Its ATTR_NAME_TYPE is `type`.
inline bool IsType(const Common::shared_ptr<Core::Device>& device, const char* type)
{
    return AttributeIs(device, "ATTR_NAME_TYPE", type);
}

inline constexpr const char* kNewPassword = "ATTR_NAME_NEW_PASSWORD";
inline constexpr const char* kRecoveryAnswer = "ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER";
// The capability bit that the key cache settings take.
inline constexpr std::uint32_t kSetLocalKEKCachePrivilege = 0x20;
inline constexpr std::size_t kRecoveryAnswerMinimum = 16;
inline constexpr std::size_t kRecoveryAnswerMaximum = 64;

} // namespace Operations
