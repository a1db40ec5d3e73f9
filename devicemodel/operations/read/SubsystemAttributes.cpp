// What SENSE SUBSYSTEM INFORMATION adds to the controller's identity: port
// name, serial numbers, host-bus-adapter revisions, port counts and
// temperatures. Nothing is removed: a value the controller stops reporting
// keeps the last one read.
#include "common/TextConversion.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/ControllerAttributePublishers.h"
#include "devicemodel/structures/HexText.h"
#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>

namespace Operations {

namespace {

constexpr const char* kSubsystemAnswer = "SUBSYSTEM_PARAMETERS";
// Joins the prefix and the family name at compile time, so FAMILY(VARROW) is
// "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW". It is undefined again at the end to stay local.
#define FAMILY(x) "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_" #x

// The span points into the answer's own bytes, so it must not outlive the answer. A field that
// cannot be found gives an empty span, not an error.
std::span<const std::uint8_t> FieldOf(const Answers::SubsystemParameters& subsystem, const char* field)
{
    const auto bytes = Structures::FieldBytes(kSubsystemAnswer, field, std::span<const std::uint8_t>(subsystem.ByteSpan()));
    return bytes.value_or(std::span<const std::uint8_t>());
}

void PublishPortName(Schema::ArrayController& controller, const Answers::SubsystemParameters& subsystem)
{
    const auto name = FieldOf(subsystem, "bPortName");
    // Also true for an empty span, so a field that was not found leaves here just like one full of
    // zeros.
    if (std::all_of(name.begin(), name.end(), [](std::uint8_t byte) { return byte == 0; }))
        return;
    SetUnlessEmpty(controller, "ATTR_NAME_WWN_PORT", BytesToHexText(name.data(), name.size(), ""));
}

// The host's serial number as the controller holds it, blanks included; a
// field of only blanks and zeros in its first 31 bytes names no host.
void PublishHostSerialNumber(Schema::ArrayController& controller, const Answers::SubsystemParameters& subsystem)
{
    const auto serial = FieldOf(subsystem, "sChassisSerialNumber");
    // The minimum is needed because first() may not be asked for more bytes than the span has.
    const auto examined = serial.first(std::min<std::size_t>(serial.size(), 31));
    if (std::all_of(examined.begin(), examined.end(), [](std::uint8_t byte) { return byte == 0 || byte == ' '; }))
        return;
    // Trailing blanks stay; a zero byte still ends the text.
    SetUnlessEmpty(controller, "ATTR_NAME_HOST_SERIAL_NUMBER", AnswerText(kSubsystemAnswer, subsystem, "sChassisSerialNumber"));
}

void PublishTemperatures(Schema::ArrayController& controller, const Answers::SubsystemParameters& subsystem,
                         const std::string& family)
{
    static constexpr const char* kFamiliesWithSensors[] = {FAMILY(BRANNOCK), FAMILY(FELDSPAR), FAMILY(CORVELL),
                                                           FAMILY(CADDOW), FAMILY(VARROW)};
    // An empty or unlisted family matches no name and publishes no temperature at all.
    if (std::none_of(std::begin(kFamiliesWithSensors), std::end(kFamiliesWithSensors),
                     [&](const char* name) { return family == name; }))
        return;
    const auto temperature = [&](const char* field) {
        return static_cast<unsigned char>(AnswerField(kSubsystemAnswer, subsystem, field));
    };
    // Zero counts as no reading and is not published. The same test guards the two sensors below.
    if (temperature("bControllerTemperature") != 0)
        controller.SetAttribute(
            Core::NamedAttribute("ATTR_NAME_CONTROLLER_TEMPERATURE", temperature("bControllerTemperature")));
    // These two families have no cache module or capacitor sensor.
    if (family == FAMILY(FELDSPAR) || family == FAMILY(CORVELL))
        return;
    if (temperature("bCacheModuleTemperature") != 0)
        controller.SetAttribute(
            Core::NamedAttribute("ATTR_NAME_CACHE_MODULE_TEMPERATURE", temperature("bCacheModuleTemperature")));
    // VARROW therefore gets controller and cache module temperatures only, while BRANNOCK and
    // CADDOW can have all three.
    if (temperature("bSupercapTemperature") != 0 && family != FAMILY(VARROW))
        controller.SetAttribute(
            Core::NamedAttribute("ATTR_NAME_SUPERCAP_TEMPERATURE", temperature("bSupercapTemperature")));
}

} // namespace

void PublishSubsystemInformation(Schema::ArrayController& controller, const Answers::SubsystemParameters& subsystem)
{
    if (subsystem.IsNull())
        return;
    const auto text = [&](const char* field) { return AnswerText(kSubsystemAnswer, subsystem, field); };
    // Decides about the port name, the port counts and the temperatures; the serial numbers are
    // taken from either layout.
    const bool newerLayout = controller.GetMoreControllerFlagsBit5();
    if (newerLayout)
        PublishPortName(controller, subsystem);
    PublishHostSerialNumber(controller, subsystem);
    SetUnlessEmpty(controller, "ATTR_NAME_CONTROLLER_SERIAL_NUMBER", text("sControllerSerialNumber"));
    SetUnlessEmpty(controller, "ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER", text("sCacheSerialNumber"));

    // Read back from the controller, so the family must be published before this call. Without it
    // the revisions and the temperatures below are skipped.
    const std::string family = controller.GetValueFor("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY");
    if (family == FAMILY(FELDSPAR)) {
        // Unlike the serial numbers, these two revisions are set without a check for empty text.
        controller.SetAttribute(Core::NamedAttribute("ATTR_NAME_FELDSPAR_HBA_FIRMWARE_REV", text("sHBAFirmwareRev")));
        controller.SetAttribute(
            Core::NamedAttribute("ATTR_NAME_FELDSPAR_HBA_MODE_OPTION_ROM_REV", text("sHBAModeOptionROMRev")));
    }
    // Older layouts leave the port counts to IDENTIFY CONTROLLER.
    if (!newerLayout)
        return;
    // One byte each, which std::to_string prints as a number and not as a character. A count of 0
    // becomes the text "0", which is not empty.
    const auto internal = static_cast<std::uint8_t>(AnswerField(kSubsystemAnswer, subsystem, "bInternalPortCount"));
    const auto external = static_cast<std::uint8_t>(AnswerField(kSubsystemAnswer, subsystem, "bExternalPortCount"));
    SetUnlessEmpty(controller, "ATTR_NAME_PORTS_INTERNAL", std::to_string(internal));
    SetUnlessEmpty(controller, "ATTR_NAME_PORTS_EXTERNAL", std::to_string(external));
    // Adding two bytes gives an int, so the sum is cast back to a byte like its parts: 8 internal
    // and 4 external give "12".
    SetUnlessEmpty(controller, "ATTR_NAME_PORTS", std::to_string(static_cast<std::uint8_t>(internal + external)));
    PublishTemperatures(controller, subsystem, family);
}

#undef FAMILY

} // namespace Operations
