/*
 * Sends identify, inquiry and capacity commands to a drive and turns the raw answers into
 * attributes and the text that identifies the drive. The NVMe path tries its own identify command,
 * then goes on through the SCSI path, which reads the capacity and, if still needed, the inquiry
 * data. The ATA path stands alone and takes everything from one answer. In the SCSI path the page
 * list comes before the other pages, since its flags decide which of them are requested. The
 * counter for drives without an identity is the only state kept between calls.
 */
#include "devicemodel/operations/discovery/NonArrayDriveIdentification.h"

#include "common/TextConversion.h"
#include "devicemodel/operations/discovery/AnswerFieldText.h"
#include "devicemodel/operations/maintenance/FixedFieldToString.h"
#include "devicemodel/schema/NominalCapacity.h"
#include "devicemodel/schema/NonOrrinArrayPhysicalDrive.h"
#include "devicemodel/structures/HexText.h"
#include "devicemodel/sysmod/ATACommands.h"
#include "devicemodel/sysmod/NVMECommand.h"
#include "devicemodel/sysmod/ScsiBlockCommands.h"
#include "devicemodel/sysmod/ScsiInquiryCommands.h"
#include "devicemodel/sysmod/ScsiModeCommands.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr std::uint32_t kTimeoutSeconds = 15;
constexpr std::uint32_t kDriveInquiryLength = 96;
constexpr std::uint32_t kPageListLength = 96;
// The 96-byte page list less its 4-byte header, so the loop over listed pages stays inside the
// buffer.
constexpr std::size_t kMaxListedPages = 92;
constexpr std::uint32_t kCharacteristicsLength = 64;
constexpr std::uint32_t kModePageLength = 32;
constexpr std::size_t kDriveSerialPageLength = 255;
constexpr std::uint8_t kNonRotating = 1;
constexpr std::uint32_t kNominalBlockLength = 512;

// Used only by discovery, which the reenumeration lock lets run one at a
// time; hence no lock of its own.
std::optional<unsigned> gUnidentifiedCounter;

// Bytes [from, from + length) as text up to the first NUL, trimmed.
std::string TrimmedText(const std::uint8_t* bytes, std::size_t from, std::size_t length)
{
    return Common::Trim(FixedFieldToString(bytes + from, length));
}

unsigned BigEndian16(const std::uint8_t* bytes)
{
    return (unsigned(bytes[0]) << 8) | bytes[1];
}

template <class Command>
bool SendToDrive(Command& command, SysMod::ConcreteSCSIDevice& transport)
{
    command.SetBypassCache(true);
    command.SetTimeout(kTimeoutSeconds);
    return command.Send(&transport);
}

void Publish(Schema::NonOrrinArrayPhysicalDrive& drive, const char* name, const std::string& value)
{
    SetValueUnlessEmpty(drive, name, value);
}

// What INQUIRY and the vital product data pages tell of a SCSI drive.
struct ScsiIdentity {
    std::string model;
    std::string firmware;
    std::string identifier;
    std::string serial;
    unsigned rotation = 0;
    bool serialPage = false;
    bool identificationPage = false;
    bool ataPage = false;
    bool characteristicsPage = false;
};

void ReadPageList(SysMod::ConcreteSCSIDevice& transport, ScsiIdentity& identity)
{
    std::vector<std::uint8_t> page(kPageListLength, 0);
    SysMod::SCSIReadVPDPage read(page.data(), kPageListLength, 0x00);
    if (!SendToDrive(read, transport))
        return;
    // Bytes 2 and 3 hold the number of page codes, which start at byte 4. A drive may claim more
    // than was read, hence the cap: a claimed 200 is cut to 92, and the last code read is then
    // byte 95.
    const std::size_t listed = std::min<std::size_t>(BigEndian16(page.data() + 2), kMaxListedPages);
    for (std::size_t i = 0; i < listed; ++i) {
        switch (page[4 + i]) {
        case 0x80:
            identity.serialPage = true;
            break;
        case 0x83:
            identity.identificationPage = true;
            break;
        case 0x89:
            identity.ataPage = true;
            break;
        case 0xB1:
            identity.characteristicsPage = true;
            break;
        default:
            break;
        }
    }
}

std::string HexText(const std::string& bytes)
{
    return BytesToHexText(bytes.data(), bytes.size(), "");
}

// NAA binary designators first (with two, the second wins); else the first
// SCSI name string or EUI-64.
std::string ReadIdentifier(SysMod::ConcreteSCSIDevice& transport)
{
    SysMod::VPDPage83 read;
    if (!SendToDrive(read, transport))
        return std::string();
    std::string identifier;
    int matched = 0;
    for (auto it = read.GetDesignatorsBegin(); it != read.GetDesignatorsEnd() && matched < 2; ++it) {
        if (it->bCodeSet == 1 && it->bIdentifierType == 3) {
            identifier = HexText(it->bIdentifier);
            ++matched;
        }
    }
    if (matched > 0)
        return identifier;
    for (auto it = read.GetDesignatorsBegin(); it != read.GetDesignatorsEnd(); ++it) {
        // Code sets 2 and 3 are ASCII and UTF-8 text, taken as text; code set 1 is binary and
        // becomes hexadecimal. Whichever of the two kinds comes first in the page wins.
        if ((it->bCodeSet == 2 || it->bCodeSet == 3) && it->bIdentifierType == 8)
            return FixedFieldToString(it->bIdentifier.data(), it->bIdentifier.size());
        if (it->bCodeSet == 1 && it->bIdentifierType == 2)
            return HexText(it->bIdentifier);
    }
    return std::string();
}

std::string ReadSerialNumber(SysMod::ConcreteSCSIDevice& transport)
{
    std::vector<std::uint8_t> page(kDriveSerialPageLength, 0);
    SysMod::VPDPage80 read(page.data());
    if (!SendToDrive(read, transport))
        return std::string();
    // The length byte may claim more than the page holds.
    const std::size_t length = std::min<std::size_t>(page[3], kDriveSerialPageLength - 4);
    return TrimmedText(page.data(), 4, length);
}

unsigned ReadRotation(SysMod::ConcreteSCSIDevice& transport, bool characteristicsPage)
{
    if (characteristicsPage) {
        std::vector<std::uint8_t> page(kCharacteristicsLength, 0);
        SysMod::SCSIReadVPDPage read(page.data(), kCharacteristicsLength, 0xB1);
        // 0 stands for an unknown rate. A listed page that cannot be read gives 0 at once, without
        // trying the mode page.
        return SendToDrive(read, transport) ? BigEndian16(page.data() + 4) : 0;
    }
    std::vector<std::uint8_t> mode(kModePageLength, 0);
    SysMod::SCSIModeSense read(mode.data(), kModePageLength, 0x04, 0);
    // The page must start right after the 8-byte mode header; the mask drops the two flag bits
    // above the page code. The rate is at bytes 20 and 21 of the page, hence offset 28.
    if (SendToDrive(read, transport) && (mode[8] & 0x3F) == 4)
        return BigEndian16(mode.data() + 28);
    return 0;
}

// False when the drive is not a connected direct-access device.
bool ReadScsiIdentity(SysMod::ConcreteSCSIDevice& transport, ScsiIdentity& identity)
{
    std::vector<std::uint8_t> inquiry(kDriveInquiryLength, 0);
    SysMod::SCSIIdentify read(inquiry.data(), kDriveInquiryLength);
    // Byte 0 holds the peripheral qualifier in its top three bits and the device type below; both
    // must be 0.
    if (!SendToDrive(read, transport) || inquiry[0] != 0)
        return false;
    // The 8-byte vendor and 16-byte product fields lie side by side and are read as one text.
    identity.model = TrimmedText(inquiry.data(), 8, 24);
    identity.firmware = TrimmedText(inquiry.data(), 32, 4);
    ReadPageList(transport, identity);
    if (identity.identificationPage)
        identity.identifier = ReadIdentifier(transport);
    if (identity.serialPage)
        identity.serial = ReadSerialNumber(transport);
    identity.rotation = ReadRotation(transport, identity.characteristicsPage);
    return true;
}

const char* ScsiInterface(const ScsiIdentity& identity, bool nvme)
{
    if (nvme)
        return "ATTR_VALUE_INTERFACE_NVME";
    // The ATA information page marks a SATA drive behind SCSI translation; without it the drive
    // counts as SAS. A rotation of 0, also left by a failed read, counts as rotating.
    if (identity.rotation == kNonRotating)
        return identity.ataPage ? "ATTR_VALUE_INTERFACE_SATA_SSD" : "ATTR_VALUE_INTERFACE_SAS_SSD";
    return identity.ataPage ? "ATTR_VALUE_INTERFACE_SATA" : "ATTR_VALUE_INTERFACE_SAS";
}

// The capacity in 512-byte blocks; nothing when READ CAPACITY (10) fails.
std::optional<std::uint64_t> ReadBlocks(SysMod::ConcreteSCSIDevice& transport)
{
    SysMod::ReadCapacity10Data capacity10{};
    SysMod::SCSIReadCapacity10 read10(0, &capacity10);
    if (!SendToDrive(read10, transport))
        return std::nullopt;
    std::uint64_t blocks = 0;
    std::uint32_t blockLength = capacity10.blockLength;
    // The 10-byte command reports all ones when the last address does not fit in 32 bits, so the
    // 16-byte one is asked. If that fails, the count is 0 but still a value, and the drive counts
    // as present.
    if (capacity10.lastLba == 0xFFFFFFFFu) {
        SysMod::ReadCapacity16Data capacity16{};
        SysMod::SCSIReadCapacity16 read16(0, &capacity16);
        if (SendToDrive(read16, transport)) {
            blocks = capacity16.lastLba + 1;
            blockLength = capacity16.blockLength;
        }
    } else {
        blocks = std::uint64_t(capacity10.lastLba) + 1;
    }
    // Converts larger blocks to 512-byte units: 1000 blocks of 4096 bytes become 8000. The 128-bit
    // product keeps a large count from overflowing before the division.
    if (blockLength > kNominalBlockLength)
        blocks = static_cast<std::uint64_t>(static_cast<unsigned __int128>(blocks) * blockLength / kNominalBlockLength);
    return blocks;
}

unsigned NextUnidentifiedNumber()
{
    // The seed lies between 0 and 32767 and is drawn only while none is set; after that the number
    // goes up by one per call, so a seed of 5 gives 5, 6, 7.
    if (!gUnidentifiedCounter)
        gUnidentifiedCounter = static_cast<unsigned>(std::rand() % 32768);
    return (*gUnidentifiedCounter)++;
}

} // namespace

bool IdentifyNvmeDrive(Schema::NonOrrinArrayPhysicalDrive& drive)
{
    SysMod::NVMEIdentifyController identify;
    const bool identified = identify.Send(&drive);
    if (identified) {
        const std::uint8_t* data = identify.Data();
        drive.SetAttribute(Core::NamedAttribute("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"));
        const std::string serial = TrimmedText(data, 4, 20);
        drive.SetSerialNumber(serial);
        Publish(drive, "ATTR_NAME_SERIAL_NUMBER", serial);
        Publish(drive, "ATTR_NAME_DRIVE_MODEL", TrimmedText(data, 24, 40));
        Publish(drive, "ATTR_NAME_FIRMWARE_REVISION", TrimmedText(data, 68, 4));
    }
    // With identified true the inquiry is skipped and the result rests on READ CAPACITY alone;
    // with false the drive is asked again the SCSI way.
    return IdentifyScsiDrive(drive, true, identified);
}

bool IdentifyScsiDrive(Schema::NonOrrinArrayPhysicalDrive& drive, bool nvme, bool identified)
{
    bool known = false;
    ScsiIdentity identity;
    // The first test keeps the inquiry from being sent to a drive that is already identified. An
    // answer without an identifier is dropped whole, so neither its model nor its serial number is
    // published.
    if (!identified && ReadScsiIdentity(drive, identity) && !identity.identifier.empty()) {
        drive.SetSerialNumber(nvme ? identity.identifier + ":" + identity.serial : identity.identifier);
        Publish(drive, "ATTR_NAME_WWID", identity.identifier);
        Publish(drive, "ATTR_NAME_INTERFACE", ScsiInterface(identity, nvme));
        Publish(drive, "ATTR_NAME_DRIVE_MODEL", identity.model);
        Publish(drive, "ATTR_NAME_SERIAL_NUMBER", identity.serial);
        Publish(drive, "ATTR_NAME_FIRMWARE_REVISION", identity.firmware);
        known = true;
    }
    const std::optional<std::uint64_t> blocks = ReadBlocks(drive);
    // A drive that answers READ CAPACITY is there, identified or not.
    known = known || blocks.has_value();
    // A failed capacity read is published as 0 blocks.
    Publish(drive, "ATTR_NAME_TOTAL_BLOCKS", Common::UInt64ToString(blocks.value_or(0)));
    Publish(drive, "ATTR_NAME_MARKETING_BLOCKS", Schema::GetNominalBlocks(drive));
    return known;
}

bool IdentifyAtaDrive(Schema::NonOrrinArrayPhysicalDrive& drive)
{
    SysMod::ATAIdentify identify;
    if (!identify.Send(&drive))
        return false;
    const std::uint8_t* data = identify.Data();
    const std::string wwn = BytesToHexText(data + 216, 8, "");
    const std::string serial = TrimmedText(data, 20, 20);
    // The identity falls back in order: the world-wide name unless its 8 bytes are all zero, then
    // the serial number, then a counter value. That last number does not belong to the drive: it
    // depends on the seed and on the order of discovery.
    if (wwn != "0000000000000000") {
        drive.SetSerialNumber(wwn);
        Publish(drive, "ATTR_NAME_WWID", wwn);
    } else if (!serial.empty()) {
        drive.SetSerialNumber(serial);
    } else {
        drive.SetSerialNumber(std::to_string(NextUnidentifiedNumber()));
    }
    // Low byte first: bytes 01 00 give 1, a drive without rotating media.
    const unsigned rotation = data[434] | (unsigned(data[435]) << 8);
    Publish(drive, "ATTR_NAME_INTERFACE",
            rotation == kNonRotating ? "ATTR_VALUE_INTERFACE_SATA_SSD" : "ATTR_VALUE_INTERFACE_SATA");
    // The eight bytes from 200 on are stored lowest first, so the loop starts at the highest: 00
    // 10 followed by six zero bytes gives 4096 sectors.
    std::uint64_t sectors = 0;
    for (int i = 7; i >= 0; --i)
        sectors = (sectors << 8) | data[200 + i];
    Publish(drive, "ATTR_NAME_TOTAL_BLOCKS", Common::UInt64ToString(sectors));
    Publish(drive, "ATTR_NAME_DRIVE_MODEL", TrimmedText(data, 54, 40));
    Publish(drive, "ATTR_NAME_SERIAL_NUMBER", serial);
    std::string firmware = Common::TrimRight(FixedFieldToString(data + 46, 8));
    // A full-length revision keeps its last four characters, so ABCD1234 becomes 1234; a shorter
    // one stays whole. Only the right end was trimmed, so leading blanks count towards the eight.
    if (firmware.size() == 8)
        firmware = firmware.substr(4);
    // Set also when empty.
    drive.SetAttribute(Core::NamedAttribute("ATTR_NAME_FIRMWARE_REVISION", firmware));
    return true;
}

void ResetUnidentifiedDriveCounter(std::optional<unsigned> seed)
{
    // Without a seed the next unidentified drive draws a new one.
    gUnidentifiedCounter = seed;
}

} // namespace Operations
