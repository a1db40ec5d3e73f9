#include "devicemodel/sysmod/DeviceAddress.h"

#include "common/TextConversion.h"
#include "devicemodel/structures/HexText.h"

namespace Interface::SysMod {

namespace {

constexpr std::string_view kAddressSeparator = "\r\n";

// One field, without building the other 26: every command sent by address
// reads one or two. A text of the wrong shape gives "", as a split does.
std::string AddressFieldOf(const std::string& text, std::size_t index) {
    std::size_t count = 0;
    std::size_t position = 0;
    std::string_view found;
    for (;;) {
        const std::size_t separator = text.find(kAddressSeparator, position);
        const std::size_t end = separator == std::string::npos ? text.size() : separator;
        if (count == index)
            found = std::string_view(text).substr(position, end - position);
        ++count;
        if (separator == std::string::npos)
            break;
        position = separator + kAddressSeparator.size();
    }
    return count == kDeviceAddressFieldCount ? std::string(found) : std::string();
}

// "CSMI:<number>:<text>": the number and the text; 0 and "" without the
// second colon or without the prefix.
void ReadCsmiAddressField(const std::string& field, std::uint8_t& number, std::string& rest) {
    number = 0;
    rest.clear();
    if (!field.starts_with("CSMI:"))
        return;
    const std::string after = field.substr(5);
    const std::size_t colon = after.find(':');
    if (colon == std::string::npos)
        return;
    number = static_cast<std::uint8_t>(Common::StringToInt8(after.substr(0, colon)));
    rest = after.substr(colon + 1);
}

std::uint8_t CsmiFieldNumber(const std::string& text, std::size_t index) {
    std::uint8_t number = 0;
    std::string rest;
    ReadCsmiAddressField(AddressFieldOf(text, index), number, rest);
    return number;
}

} // namespace

bool SplitDeviceAddress(const std::string& text, DeviceAddressFields& fields) {
    for (auto& field : fields)
        field.clear();
    // Counted first, so that a text of the wrong shape leaves the fields
    // empty without building any.
    std::size_t separators = 0;
    for (std::size_t at = text.find(kAddressSeparator); at != std::string::npos;
         at = text.find(kAddressSeparator, at + kAddressSeparator.size()))
        ++separators;
    if (separators + 1 != kDeviceAddressFieldCount)
        return false;
    std::size_t position = 0;
    for (std::string& field : fields) {
        const std::size_t separator = text.find(kAddressSeparator, position);
        const std::size_t end = separator == std::string::npos ? text.size() : separator;
        field.assign(text, position, end - position);
        position = end + kAddressSeparator.size();
    }
    return true;
}

// A device address is joined for every device on every discovery: written in
// runs, not byte by byte.
std::string JoinDeviceAddress(const DeviceAddressFields& fields) {
    std::size_t length = (fields.size() - 1) * kAddressSeparator.size();
    for (const std::string& field : fields)
        length += field.size();
    std::string text;
    text.reserve(length);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i != 0)
            text += kAddressSeparator;
        // A field drops the bytes it cannot carry: CR and LF would read as a
        // separator, a zero byte would end the address passed as a C string.
        const std::string& field = fields[i];
        std::size_t run = 0;
        for (std::size_t at = 0; at < field.size(); ++at) {
            const char c = field[at];
            if (c == '\r' || c == '\n' || c == '\0') {
                text.append(field, run, at - run);
                run = at + 1;
            }
        }
        text.append(field, run, field.size() - run);
    }
    return text;
}

bool IsSameDeviceAddress(const std::string& first, const std::string& second) {
    DeviceAddressFields a;
    DeviceAddressFields b;
    SplitDeviceAddress(first, a);
    SplitDeviceAddress(second, b);
    return a[AddressField::BaseId] == b[AddressField::BaseId] &&
           a[AddressField::TransportAddress] == b[AddressField::TransportAddress];
}

std::uint16_t GetDeviceNumberFromAddress(const std::string& text) {
    short number = 0;
    Common::ParseInt16(AddressFieldOf(text, AddressField::DeviceNumber), number);
    return static_cast<std::uint16_t>(number);
}

std::string GetBaseIdFromAddress(const std::string& text) {
    return AddressFieldOf(text, AddressField::BaseId);
}

std::uint16_t GetDeviceKindCode(const std::string& text) {
    const std::string kind = AddressFieldOf(text, AddressField::DeviceKind);
    if (kind == "PHYSICAL_DRIVE")
        return kDeviceKindPhysicalDrive;
    if (kind == "TAPE_DRIVE")
        return kDeviceKindTapeDrive;
    if (kind == "EXPANDER")
        return kDeviceKindExpander;
    if (kind == "SEP")
        return kDeviceKindSep;
    return kDeviceKindOther;
}

std::uint16_t GetCissLunNumber(const std::string& text) {
    DeviceAddressFields fields;
    SplitDeviceAddress(text, fields);
    const std::string& transport = fields[AddressField::TransportAddress];
    if (!transport.starts_with("CISS:"))
        return 0;
    std::uint8_t lun[8] = {};
    const std::string digits = transport.substr(5);
    for (std::size_t i = 0; i < 8 && 2 * i + 1 < digits.size(); ++i)
        lun[i] = Common::HexTextToByte(digits.substr(2 * i, 2));
    const std::string& kind = fields[AddressField::DeviceKind];
    if (kind == "EXTERNAL_LOGICAL_DEVICE" || kind == "LOCAL_LOGICAL_DEVICE")
        return lun[2];
    return lun[3] & 0x3F;
}

std::uint8_t GetCsmiAddressNumber(const std::string& text) {
    return CsmiFieldNumber(text, AddressField::TransportAddress);
}

std::string GetTransportAddressText(const std::string& text) {
    const std::string field = AddressFieldOf(text, AddressField::TransportAddress);
    if (field.starts_with("CISS:"))
        return field.substr(5);
    std::uint8_t number = 0;
    std::string rest;
    ReadCsmiAddressField(field, number, rest);
    return rest;
}

void GetTransportAddressBytes(const std::string& text, std::uint8_t (&bytes)[8]) {
    for (auto& byte : bytes)
        byte = 0;
    ::CopyHexPairsToBuffer(GetTransportAddressText(text), bytes, sizeof bytes);
}

std::uint8_t GetCsmiPortNumber(const std::string& text) {
    return CsmiFieldNumber(text, AddressField::SecondAddress);
}

std::string GetCsmiPortText(const std::string& text) {
    std::uint8_t number = 0;
    std::string rest;
    ReadCsmiAddressField(AddressFieldOf(text, AddressField::SecondAddress), number, rest);
    return rest;
}

void ParseScsiAddress(const std::string& address, std::uint8_t& path, std::uint8_t& target, std::uint8_t& lun) {
    if (!address.starts_with("SCSI:"))
        return;
    std::uint8_t* outputs[3] = {&path, &target, &lun};
    std::size_t position = 5;
    for (std::uint8_t* output : outputs) {
        const std::size_t colon = address.find(':', position);
        *output = static_cast<std::uint8_t>(Common::StringToInt8(address.substr(position, colon - position)));
        if (colon == std::string::npos)
            return;
        position = colon + 1;
    }
}

} // namespace Interface::SysMod
