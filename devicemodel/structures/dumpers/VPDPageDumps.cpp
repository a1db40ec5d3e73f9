/*
 * Fetches two SCSI inquiry pages and builds their diagnostic entries member by member. Each dump
 * sends its command first and adds the structure only after success, so a failed command leaves
 * just its error status under the same name.
 */
#include "devicemodel/structures/dumpers/VPDPageDumps.h"

#include "devicemodel/structures/CommandErrorStatus.h"
#include "devicemodel/structures/DecodedEntries.h"
#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/ValueText.h"
#include "devicemodel/sysmod/ScsiInquiryCommands.h"

#include <algorithm>
#include <cstdint>

// Named rather than unnamed: unity builds join the dumpers' files.
namespace VPDPageDump {

// Together with the header size this caps the serial number at 251 bytes: a length byte of 20
// gives 20, one of 255 gives 251. The cap keeps the read inside the buffer and the result within
// one byte.
constexpr std::uint32_t kSerialPageSize = 255;
constexpr std::uint32_t kSerialPageHeader = 4;
// The report shows the identifier field at its fixed width, whatever the
// designator's own length.
constexpr std::uint8_t kIdentifierFieldSize = 124;

void AddByteMember(const Core::SharedAttributeComposite& instance, const char* name, std::uint8_t value)
{
    AddHandBuiltMember(instance, name, "BYTE", static_cast<unsigned char>(1), std::nullopt, FormatByteValue(value));
}

} // namespace VPDPageDump

using namespace VPDPageDump;

void DumpVPDPage80(Core::DeviceOperation&, Interface::SysMod::SCSIDevice& transport,
                   Core::SharedAttributeComposite root)
{
    // Zeroed up front, so bytes the device does not return read as zero, the length byte included.
    unsigned char page[kSerialPageSize] = {};
    Interface::SysMod::VPDPage80 command(page);
    if (!command.Send(&transport)) {
        DumpCommandErrorStatus(command, "VPD_PAGE_80", root);
        return;
    }
    // A page length past the buffer records what the buffer holds.
    const std::uint8_t length =
        static_cast<std::uint8_t>(std::min<std::uint32_t>(page[3], kSerialPageSize - kSerialPageHeader));
    const Core::SharedAttributeComposite structure = AddStructureEntry(root, "VPD_PAGE_80");
    // The text begins after the four header bytes, the last of which is the length.
    AddHandBuiltMember(structure, "bProductSerialNumber", "char []", static_cast<unsigned char>(length), std::nullopt,
                       FormatCharValues(page + kSerialPageHeader, length));
}

void DumpVPDPage83(Core::DeviceOperation&, Interface::SysMod::SCSIDevice& transport,
                   Core::SharedAttributeComposite root)
{
    Interface::SysMod::VPDPage83 command;
    if (!command.Send(&transport)) {
        DumpCommandErrorStatus(command, "VPD_PAGE_83", root);
        return;
    }
    const Core::SharedAttributeComposite structure = AddStructureEntry(root, "VPD_PAGE_83");
    const Core::SharedAttributeComposite array =
        AddHandBuiltStructureArray(structure, "array", "DEVICE_IDENTIFICATION []");
    // The loop walks designators obtained from the command, which must therefore outlive it. With
    // none, the array entry added above stays empty.
    for (auto designator = command.GetDesignatorsBegin(); designator != command.GetDesignatorsEnd(); ++designator) {
        const Core::SharedAttributeComposite instance = AddHandBuiltInstance(array);
        AddByteMember(instance, "bCodeSet", designator->bCodeSet);
        AddByteMember(instance, "bIdentifierType", designator->bIdentifierType);
        AddByteMember(instance, "bAssociation", designator->bAssociation);
        AddByteMember(instance, "bIdentifierLength", designator->bIdentifierLength);
        const std::string& identifier = designator->bIdentifier;
        // The recorded size is always 124, while the text is made from the bytes the string holds.
        // Passing size() keeps zero bytes inside a binary identifier from cutting it short.
        AddHandBuiltMember(
            instance, "bIdentifier", "BYTE []", static_cast<unsigned char>(kIdentifierFieldSize), std::nullopt,
            FormatByteValues(reinterpret_cast<const unsigned char*>(identifier.data()), identifier.size()));
    }
}
