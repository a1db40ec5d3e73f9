/*
 * Queries the controller's power mode, records the returned structure, then adds the decoded mode
 * bits beneath that same entry.
 */
#include "devicemodel/structures/dumpers/PowerModeDump.h"

#include "devicemodel/structures/dumpers/ControllerStatusTables.h"
#include "devicemodel/structures/dumpers/StructureDumpFrame.h"
#include "devicemodel/sysmod/ControllerStatusCommands.h"

void DumpGetPowerMode(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                      Core::SharedAttributeComposite root)
{
    constexpr const char* kStructure = "GET_POWER_MODE";
    Interface::SysMod::GetPowerMode command;
    const Core::SharedAttributeComposite entry = SendAndDumpStructure(operation, transport, command, kStructure, root);
    // The handle is empty after a failed send, whose error structure is already in the tree, so no
    // bits are decoded then.
    if (entry)
        AddMemberBitEntries(operation, entry, kStructure, PowerModeBitRows(), command.Data());
}
