/*
 * Reads firmware versions of enclosure parts over SCSI and records them as labelled text members.
 * One dump needs two pages, because the version page can be parsed only with the configuration
 * page at hand; the other needs a single page. In both, the parsed versions are matched to label
 * tables by slot index, so the order of those tables matters. Failed commands are reported against
 * the same root and end the dump.
 */
#include "devicemodel/structures/dumpers/EnclosureVersionDumps.h"

#include "devicemodel/structures/CommandErrorStatus.h"
#include "devicemodel/structures/DecodedEntries.h"
#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/dumpers/SubcomponentSlotLabels.h"
#include "devicemodel/sysmod/EnclosureCommands.h"

#include <cstdint>
#include <string>
#include <vector>

// Named rather than unnamed: unity builds join this file with others.
namespace EnclosureVersionDump {

// Names the structure entry as well as the error reports, in both dumps.
constexpr const char* kStructure = "SUBCOMPONENT_VERSIONS";

// Type and size are fixed words of the report format; they do not describe
// the text.
void AddVersionMember(const Core::SharedAttributeComposite& structure, const char* label, const std::string& text)
{
    AddHandBuiltMember(structure, label, "BYTE", static_cast<unsigned char>(1), std::nullopt, text);
}

} // namespace EnclosureVersionDump

void DumpEnclosureSubcomponentVersions2(Core::DeviceOperation&, Interface::SysMod::SCSIDevice& transport,
                                        Core::SharedAttributeComposite root)
{
    // The command works on this buffer through a raw pointer, and ParseVersions reads it again
    // later, so it must live and stay unchanged until then.
    std::vector<std::uint8_t> configuration(Interface::SysMod::kEnclosurePageLength, 0);
    Interface::SysMod::ReadEnclosureConfigurationDiagnosticPage configurationRead(configuration.data());
    if (!configurationRead.Send(&transport)) {
        DumpCommandErrorStatus(configurationRead, EnclosureVersionDump::kStructure, root);
        return;
    }
    // The entry is added before the second command is sent. If that one fails, the tree keeps the
    // structure with its SEP member beside the error report.
    const Core::SharedAttributeComposite structure = AddStructureEntry(root, EnclosureVersionDump::kStructure);
    EnclosureVersionDump::AddVersionMember(structure, "SEP", "(1) " + configurationRead.GetProductRevisionLevel());

    std::vector<std::uint8_t> descriptors(Interface::SysMod::kEnclosurePageLength, 0);
    Interface::SysMod::ReadEnclosureSubcomponentVersions2 versions(descriptors.data());
    if (!versions.Send(&transport)) {
        DumpCommandErrorStatus(versions, EnclosureVersionDump::kStructure, root);
        return;
    }
    // Parsing must come before GetVersions and needs both pages filled.
    versions.ParseVersions(configuration.data());
    const auto labels = ElementTypeSlotLabels();
    // The loop stops at the shorter of the label table and the parsed positions, so neither is
    // read past its end. Slots with an empty version are skipped without shifting the labels of
    // later ones.
    for (std::size_t slot = 0;
         slot < labels.size() && slot < Interface::SysMod::ReadEnclosureSubcomponentVersions2::kPositions; ++slot)
        if (!versions.GetVersions(slot).empty())
            EnclosureVersionDump::AddVersionMember(structure, labels[slot], versions.GetVersions(slot));
}

void DumpEnclosureSubcomponentVersions(Core::DeviceOperation&, Interface::SysMod::SCSIDevice& transport,
                                       Core::SharedAttributeComposite root)
{
    std::vector<std::uint8_t> buffer(Interface::SysMod::ReadEnclosureSubcomponentVersions::kLength, 0);
    Interface::SysMod::ReadEnclosureSubcomponentVersions versions(buffer.data());
    if (!versions.Send(&transport)) {
        DumpCommandErrorStatus(versions, EnclosureVersionDump::kStructure, root);
        return;
    }
    versions.ParseVersions();
    // Unlike in the two-page dump, the structure is added only after the sole command has
    // succeeded, so a failure leaves no empty structure behind.
    const Core::SharedAttributeComposite structure = AddStructureEntry(root, EnclosureVersionDump::kStructure);
    const auto labels = ComponentTypeSlotLabels();
    for (std::size_t slot = 0;
         slot < labels.size() && slot < Interface::SysMod::ReadEnclosureSubcomponentVersions::kTypes; ++slot)
        if (!versions.GetVersions(slot).empty())
            EnclosureVersionDump::AddVersionMember(structure, labels[slot], versions.GetVersions(slot));
}
