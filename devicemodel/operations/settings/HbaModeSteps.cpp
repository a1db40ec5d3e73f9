/*
 * Decides whether a controller may be switched to HBA mode and writes the flag bits that switch
 * it. The Require steps share one FilterReturn that the caller passes from step to step: a step
 * that finds an obstacle overwrites it, and the later steps see that it is no longer available and
 * leave it alone, so the first obstacle is the one reported. The firmware step rests on a numeric
 * version comparison. WriteHbaModeFlags is separate from these checks and consults none of them.
 */
#include "devicemodel/operations/settings/HbaModeSteps.h"

#include <cctype>
#include <cstdint>
#include <vector>

namespace Operations {

namespace {

constexpr const char* kNotSupported = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED";
constexpr const char* kFamily = "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY";
constexpr const char* kBrannock = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRANNOCK";
constexpr const char* kBrannockMinimum = "4.86";

// Splits the leading dotted number of a text: " 4.86-1" gives {4, 86}. A component is stored only
// when a dot or the end follows at least one digit, so "4..2" stops at the second dot and gives
// {4}. Text that starts with neither a blank nor a digit gives an empty list, which
// IsVersionAtLeast treats as all zeros.
std::vector<unsigned long> VersionComponents(const std::string& text)
{
    std::vector<unsigned long> components;
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    unsigned long value = 0;
    bool digits = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            // Saturates rather than wraps: a huge component stays huge.
            value = value > 100000000ul ? value : value * 10 + static_cast<unsigned long>(c - '0');
            digits = true;
        } else if (c == '.' && digits) {
            components.push_back(value);
            value = 0;
            digits = false;
        } else {
            break;
        }
    }
    if (digits)
        components.push_back(value);
    return components;
}

} // namespace

// Does not look at the earlier answer, so it has to come first in a chain: run later, it could
// replace the reason of an earlier refusal.
void RequireHbaSupport(const Core::Device& controller, Core::FilterReturn& answer)
{
    if (!controller.HasAttributeWithValue("ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE"))
        answer = Core::FilterReturn(kNotSupported,
                                    "The controller is reporting it does not support HBA mode - "
                                    "(pIDControllerBuffer->dwYetMoreControllerFlags & BIT25)",
                                    "Upgrade the controller and/or FW");
}

void RequireHbaFirmwareFamily(const Core::Device& controller, Core::FilterReturn& answer)
{
    if (!answer.IsAvailable())
        return;
    for (const char* family :
         {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CADDOW", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW", kBrannock})
        if (controller.HasAttributeWithValue(kFamily, family))
            return;
    answer = Core::FilterReturn(
        kNotSupported,
        "The operation is only supported on ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY: QUINTAL, VARROW and BRANNOCK",
        nullptr);
}

// Families other than Brannock pass without their version being read.
void RequireHbaMinimumFirmware(const Core::Device& controller, Core::FilterReturn& answer)
{
    if (!answer.IsAvailable() || !controller.HasAttributeWithValue(kFamily, kBrannock))
        return;
    if (!IsVersionAtLeast(controller.GetValueFor("ATTR_NAME_FIRMWARE_VERSION"), kBrannockMinimum))
        answer = Core::FilterReturn(kNotSupported, "This Brannock controller does not support HBA mode",
                                    "Upgrade the FW to 4.86 or later");
}

void RequireNoEncryption(const Core::Device& controller, Core::FilterReturn& answer)
{
    if (answer.IsAvailable() &&
        controller.HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"))
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT",
                                    "Encryption is enabled on the controller", "Disable Encryption");
}

void RequireNoLogicalDrives(const Core::Device& controller, Core::FilterReturn& answer)
{
    // A controller that does not report the count passes; only a reported text other than "0"
    // refuses.
    constexpr const char* kCount = "ATTR_NAME_LOGICAL_DRIVE_COUNT";
    // The text is compared, not its number: "00" counts as volumes present.
    if (answer.IsAvailable() && controller.HasAttribute(kCount) && controller.GetValueFor(kCount) != "0")
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_HAS_LOGICAL_VOLUMES",
                                    "There are existing logical volumes on the controller",
                                    "Delete all arrays and volumes prior to switching to HBA mode");
}

// The first differing component decides: against "4.86", "4.9" fails because 9 is less than 86,
// and "5" passes on its first component. Equal versions pass, and so does "4.86" against "4.86.0",
// since the shorter list is padded with 0. An unreadable version counts as 0 and fails any minimum
// above that.
bool IsVersionAtLeast(const std::string& version, const std::string& minimum)
{
    const std::vector<unsigned long> have = VersionComponents(version);
    const std::vector<unsigned long> need = VersionComponents(minimum);
    for (std::size_t i = 0; i < have.size() || i < need.size(); ++i) {
        const unsigned long a = i < have.size() ? have[i] : 0;
        const unsigned long b = i < need.size() ? need[i] : 0;
        if (a != b)
            return a > b;
    }
    return true;
}

// The caller must have filled `parameters` from this controller beforehand, because the whole
// block goes back and not just the flag byte.
bool WriteHbaModeFlags(Core::Device& controller, ControllerParameters& parameters, bool hba,
                       Core::OperationReturn& result)
{
    // 0x08 is bit 3; 0x0C adds bit 2. With Orrin support bit 2 keeps whatever value was sensed.
    const std::uint8_t mask = controller.HasAttributeWithValue("ATTR_NAME_ORRIN_HBA_MODE_SUPPORTED",
                                                               "ATTR_VALUE_ORRIN_HBA_MODE_SUPPORTED_TRUE")
                                  ? 0x08
                                  : 0x0C;
    SetParameterBits(parameters.bytes, "bNVRAMFlags", mask, hba);
    return WriteControllerParameters(controller, parameters, result);
}

} // namespace Operations
