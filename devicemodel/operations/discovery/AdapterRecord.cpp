/*
 * Cuts the text fields of an adapter's address record into parts and publishes them as attributes.
 * A PCI location passes from fixed-width hex parts through the hex parser to decimal texts, and
 * unknown parts are skipped on the way.
 */
#include "devicemodel/operations/discovery/AdapterRecord.h"

#include "common/TextConversion.h"
#include "devicemodel/core/AttributeSource.h"

namespace Operations {

namespace {

void PublishPciPart(Core::AttributeSubscriber& device, const char* name, const std::string& part, const char* unknown)
{
    // Compared as text before parsing, since "FF" would otherwise be published as 255; a known
    // "1F" becomes "31".
    if (part != unknown)
        PublishUnlessEmpty(device, name, Common::UInt64ToString(ParseHexIdentifier(part)));
}

} // namespace

void PublishUnlessEmpty(Core::AttributeSubscriber& device, const char* name, const std::string& value)
{
    device.SetAttributeUnlessEmpty(Core::NamedAttribute(name, value));
}

std::uint32_t ParseHexIdentifier(const std::string& text)
{
    std::uint32_t value = 0;
    Common::ParseHex32(text, value);
    return value;
}

std::pair<std::string, std::string> SplitAtFirstColon(const std::string& text)
{
    std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return {text, text};
    // Later colons stay in the second part: "a:b:c" gives "a" and "b:c".
    return {text.substr(0, colon), text.substr(colon + 1)};
}

bool SplitPciLocation(const std::string& field, PciLocation& location)
{
    // Reset first, so a rejected field leaves no parts from an earlier call.
    location = PciLocation();
    if (field.size() != 10)
        return false;
    // "0000031F00" splits into domain "0000", bus "03", device "1F" and function "00".
    location.domain = field.substr(0, 4);
    location.bus = field.substr(4, 2);
    location.device = field.substr(6, 2);
    location.function = field.substr(8, 2);
    return true;
}

void PublishPciLocation(Core::AttributeSubscriber& device, const PciLocation& location)
{
    PublishPciPart(device, "ATTR_NAME_PCI_DOMAIN", location.domain, "FFFF");
    PublishPciPart(device, "ATTR_NAME_PCI_BUS", location.bus, "FF");
    PublishPciPart(device, "ATTR_NAME_PCI_DEVICE", location.device, "FF");
    PublishPciPart(device, "ATTR_NAME_PCI_FUNCTION", location.function, "FF");
}

} // namespace Operations
