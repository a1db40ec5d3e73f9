#pragma once
// The frame every dumper of a controller structure shares: send the sense
// command, then record what came back, or why nothing did.
#include "devicemodel/core/AttributeComposite.h"
#include "devicemodel/structures/CommandErrorStatus.h"
#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

namespace Core {
class DeviceOperation;
}

// Sends the command (a controller command whose Data() holds structure S
// after the send) on the transport. On success appends S's structure entry
// to the root, walks the bytes returned into it and returns it, for the
// dumper to hang its decoded entries on. On failure appends S's error
// structure instead and returns an empty handle. The structure name and the
// variation are kept as pointers: program constants only.
template <class Command>
Core::SharedAttributeComposite
SendAndDumpStructure(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport, Command& command,
                     const char* structure, const Core::SharedAttributeComposite& root, const char* variation = nullptr)
{
    if (!command.SendWithRetry(&transport)) {
        DumpCommandErrorStatus(command, structure, root, variation);
        return Core::SharedAttributeComposite();
    }
    const Core::SharedAttributeComposite entry = AddStructureEntry(root, structure, variation);
    // Bounded by the buffer as it came back, which a longer answer may have grown.
    DumpStructure(operation, structure, command.Data(), entry);
    return entry;
}
