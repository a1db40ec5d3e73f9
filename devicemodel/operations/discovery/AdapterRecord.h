#pragma once
// Readings of an adapter's address record that array-controller and
// host-bus-adapter discovery share: identifiers, PCI location, location text.
#include <cstdint>
#include <string>
#include <utility>

namespace Core {
class AttributeSubscriber;
} // namespace Core

namespace Operations {

// Sets the attribute when its value is not empty.
void PublishUnlessEmpty(Core::AttributeSubscriber& device, const char* name, const std::string& value);

// An identifier field ("1F3A0110") as a number: 0 for an empty or too long
// text; at a stray character, the value of the digits to its right.
std::uint32_t ParseHexIdentifier(const std::string& text);

// The text before and after the first ":"; a text without one gives itself
// twice.
std::pair<std::string, std::string> SplitAtFirstColon(const std::string& text);

// Domain, bus, device and function of a PCI location field; "FFFF" and "FF"
// mark a part as unknown.
struct PciLocation {
    std::string domain = "FFFF";
    std::string bus = "FF";
    std::string device = "FF";
    std::string function = "FF";
};

// False, with every part unknown, unless the field is exactly 10 characters.
bool SplitPciLocation(const std::string& field, PciLocation& location);

// ATTR_NAME_PCI_DOMAIN, _BUS, _DEVICE and _FUNCTION as decimal texts, each
// only when its part is known.
void PublishPciLocation(Core::AttributeSubscriber& device, const PciLocation& location);

} // namespace Operations
