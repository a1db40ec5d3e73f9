#include "devicemodel/operations/discovery/ControllerRecord.h"

#include "common/TextConversion.h"
#include "devicemodel/operations/discovery/AdapterRecord.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Operations {

namespace {

constexpr std::size_t kKeyBlockSize = 256;
constexpr std::size_t kFirmwareRevisionOffset = 5; // sRAMFirmwareRev
constexpr std::size_t kFirmwareRevisionLength = 4;

// Fills the parts in order from a ":"-joined text; each step takes the text
// before the first ":" and goes on with the rest.
void TakeParts(std::string rest, std::initializer_list<std::string*> parts)
{
    for (std::string* part : parts) {
        auto split = SplitAtFirstColon(rest);
        *part = split.first;
        rest = split.second;
    }
}

std::string LocationOf(const std::string& record)
{
    Interface::SysMod::DeviceAddressFields fields;
    Interface::SysMod::SplitDeviceAddress(record, fields);
    return fields[Interface::SysMod::AddressField::SlotText];
}

} // namespace

ControllerLocation ParseControllerLocation(const std::string& field)
{
    ControllerLocation location;
    if (field == "UNKNOWN")
        return location;
    auto [kind, rest] = SplitAtFirstColon(field);
    location.kind = kind;
    if (kind == "S")
        location.slot = rest;
    else if (kind == "T")
        TakeParts(rest, {&location.bladeSlot, &location.slot});
    else if (kind == "M")
        TakeParts(rest, {&location.rootPort, &location.slot, &location.cabinet, &location.blade, &location.mezzanine});
    else if (kind == "C")
        TakeParts(rest, {&location.cabinet, &location.cell, &location.ioCabinet, &location.ioBay, &location.ioChassis,
                         &location.cabinetSlot});
    return location;
}

std::string ComputeControllerKey(const Interface::SysMod::DeviceAddressFields& fields)
{
    using Interface::SysMod::AddressField::BaseId;
    using Interface::SysMod::AddressField::PciLocation;
    using Interface::SysMod::AddressField::SerialNumber;
    using Interface::SysMod::AddressField::SlotText;
    std::string identity =
        Common::Trim(fields[SerialNumber]) + ":" + fields[SlotText] + ":" + fields[PciLocation] + ":" + fields[BaseId];
    unsigned char block[kKeyBlockSize] = {};
    std::memcpy(block, identity.data(), std::min(identity.size(), kKeyBlockSize - 1));
    return Common::UInt64ToString(crc32(0, block, kKeyBlockSize));
}

std::string LockupCodeText(const std::string& status)
{
    static const std::string kPrefix = "FAILED:";
    if (status.compare(0, kPrefix.size(), kPrefix) != 0)
        return std::string();
    std::string digits = status.substr(kPrefix.size());
    std::uint32_t code = 0;
    if (Common::ParseHex32(digits, code) != Common::HexParseOk)
        return std::string();
    return Common::UInt64ToString(code);
}

std::string FormatControllerFirmwareVersion(const std::uint8_t* identify, std::size_t size,
                                            const std::string& firmwareFamily)
{
    std::string revision;
    for (std::size_t i = 0; i < kFirmwareRevisionLength && kFirmwareRevisionOffset + i < size; ++i) {
        char c = static_cast<char>(identify[kFirmwareRevisionOffset + i]);
        if (c == '\0')
            break;
        revision += c;
    }
    if (firmwareFamily == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TVX_KESTLE") {
        std::string trimmed = Common::Trim(revision);
        if (trimmed.size() == 4)
            return (trimmed[0] == '0' ? std::string() : trimmed.substr(0, 1)) + trimmed.substr(1, 1) + "." +
                   trimmed.substr(2, 2);
    }
    return revision;
}

void SortAdaptersByLocation(Common::list<std::string>& records)
{
    std::vector<std::pair<std::string, std::string>> entries; // location, record
    for (const std::string& record : records)
        entries.emplace_back(LocationOf(record), record);
    // Exchange sort: a pair is exchanged unless strictly in order, so records
    // of one location keep the order the passes leave them in.
    for (std::size_t pass = 1; pass < entries.size(); ++pass) {
        for (std::size_t i = 0; i + pass < entries.size(); ++i) {
            if (!(entries[i].first < entries[i + 1].first))
                std::swap(entries[i], entries[i + 1]);
        }
    }
    records.Clear();
    for (const auto& entry : entries)
        records.PushBack(entry.second);
}

} // namespace Operations
