#pragma once
// The device address: the one text that names every device the OS layer can
// reach. It is 27 fields joined by CR LF, passed around and stored only as
// text; whoever needs a field splits the text and reads it by index.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Interface::SysMod {

inline constexpr std::size_t kDeviceAddressFieldCount = 27;
using DeviceAddressFields = std::array<std::string, kDeviceAddressFieldCount>;

// Field indexes (2 and 10 are reserved and always empty).
namespace AddressField {
enum : std::size_t {
    PciId = 0,
    SubsystemId = 1,
    BaseId = 3,
    Node = 4,
    SlotText = 5,
    SerialNumber = 6,
    FirmwareVersion = 7,
    BiosVersion = 8,
    ControllerStatus = 9,
    DriverId = 11,
    DriverName = 12,
    DriverVersion = 13,
    YarwickPath = 14,
    PciLocation = 15,
    DiskPath = 16,
    Description = 17,
    UniqueId = 18,
    DeviceNumber = 19,
    AddressKind = 20,
    TransportAddress = 21,
    BusType = 22,
    DeviceKind = 23,
    SecondAddress = 24,
    Model = 25,
    InUse = 26,
};
} // namespace AddressField

// Values of the address-kind field: they select the send path.
enum AddressKindCode : int {
    kKindCissController = 0,
    kKindAacController = 1,
    kKindCsmiDevice = 2,
    kKindPqiController = 3,
    kKindLocalLogicalDrive = 4,
    kKindOsDisk = 5,
    kKindFallbackByNumber = 6,
};

// Device-kind codes of the attached-device map.
inline constexpr std::uint16_t kDeviceKindPhysicalDrive = 0;
inline constexpr std::uint16_t kDeviceKindTapeDrive = 1;
inline constexpr std::uint16_t kDeviceKindExpander = 5;
inline constexpr std::uint16_t kDeviceKindSep = 6;
inline constexpr std::uint16_t kDeviceKindOther = 8;

// The fields of a text. Only a text of exactly 27 fields is accepted: any
// other gives 27 empty fields and false, so that a field shifted by a stray
// separator can never send a command to the wrong device.
bool SplitDeviceAddress(const std::string& text, DeviceAddressFields& fields);

// The text of the fields. CR, LF and NUL are dropped from every field: the
// fields come from devices (serial numbers, model and name texts) and the
// text form has no escaping.
std::string JoinDeviceAddress(const DeviceAddressFields& fields);

// Same base identifier (field 3) and transport address (field 21).
bool IsSameDeviceAddress(const std::string& first, const std::string& second);

// Field 19 as a decimal number; 0 when it holds no digits.
std::uint16_t GetDeviceNumberFromAddress(const std::string& text);
std::string GetBaseIdFromAddress(const std::string& text);
// The code of field 23, compared exactly.
std::uint16_t GetDeviceKindCode(const std::string& text);
// The number of a device inside its controller, from a "CISS:" field 21.
std::uint16_t GetCissLunNumber(const std::string& text);

// Readings of a "CSMI:<phy>:<SAS address>" field 21.
std::uint8_t GetCsmiAddressNumber(const std::string& text);
// The part after "CSMI:<phy>:" (or after "CISS:").
std::string GetTransportAddressText(const std::string& text);
// GetTransportAddressText read as 8 bytes, two hexadecimal digits a byte;
// bytes without digits are 0.
void GetTransportAddressBytes(const std::string& text, std::uint8_t (&bytes)[8]);
// The same two readings of a "CSMI:" field 24.
std::uint8_t GetCsmiPortNumber(const std::string& text);
std::string GetCsmiPortText(const std::string& text);

// Reads "SCSI:<path>:<target>:<lun>" (one transport address, not a whole
// address text). Parts after a missing separator, and all three when the
// prefix is missing, are left as they were.
void ParseScsiAddress(const std::string& address, std::uint8_t& path, std::uint8_t& target, std::uint8_t& lun);

} // namespace Interface::SysMod
