#include "devicemodel/structures/dumpers/ModeSenseDump.h"

#include "devicemodel/structures/CommandErrorStatus.h"
#include "devicemodel/structures/DecodedEntries.h"
#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/ValueText.h"
#include "devicemodel/sysmod/ScsiModeCommands.h"

#include <string>

// Named rather than unnamed: unity builds join this file with others.
namespace ModeSenseDumpDetail {

constexpr const char* kStructure = "MODE_SENSE_10";

std::string ByteText(const std::string& bytes)
{
    return FormatByteValues(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The variable-length byte members record a size of 0: their length shows in
// the value.
void AddBytesMember(const Core::SharedAttributeComposite& parent, const char* name, const std::string& bytes)
{
    AddHandBuiltMember(parent, name, "BYTE []", static_cast<unsigned char>(0), std::nullopt, ByteText(bytes));
}

} // namespace ModeSenseDumpDetail

void DumpModeSense10(Core::DeviceOperation&, Interface::SysMod::SCSIDevice& transport,
                     Core::SharedAttributeComposite root)
{
    Interface::SysMod::ModeSense10 command;
    if (!command.Send(&transport)) {
        DumpCommandErrorStatus(command, ModeSenseDumpDetail::kStructure, root);
        return;
    }
    const Core::SharedAttributeComposite structure = AddStructureEntry(root, ModeSenseDumpDetail::kStructure);
    ModeSenseDumpDetail::AddBytesMember(structure, "bHeader", command.GetHeader());

    const Core::SharedAttributeComposite pages =
        AddHandBuiltStructureArray(structure, "ModePage", "MODE_SENSE_PAGE []");
    for (auto page = command.PagesBegin(); page != command.PagesEnd(); ++page) {
        const Core::SharedAttributeComposite instance = AddHandBuiltInstance(pages);
        AddHandBuiltMember(instance, "bPageNumber", "BYTE", static_cast<unsigned char>(1), std::nullopt,
                           FormatByteValue(page->first));
        ModeSenseDumpDetail::AddBytesMember(instance, "bPageData", page->second);
    }
}
