// Builds the device tree of the machine (the simulated one unless VW_MACHINE
// names another description) and writes it to standard output as XML.
#include "app/startup/LibraryStartup.h"
#include "common/OutputStreamToConsole.h"
#include "devicemodel/core/DeviceFactory.h"
#include "devicemodel/core/VisitorDebugXML.h"
#include "platform/Machine.h"
#include "platform/sim/SimulatedMachine.h"

#include <cstdio>

int main()
{
    Sim::InstallAsDefaultMachine();
    // A refused description or state leaves an empty machine, whose empty
    // tree must not pass for the machine's (the reason is on standard error).
    win::GetMachine();
    if (!Sim::LastOpenError().empty())
        return 1;

    // The operations the library's front ends run during discovery,
    // expander, enclosure-processor and phy discovery among them.
    VWDCOMMON::EnableDiscoveryOperations();

    Core::DevicePtr root = Core::DeviceFactory().GetRootDevice();
    Core::Device::ReenumeratePredicate everything;
    root->Reenumerate(everything);

    Core::VisitorDebugXML dump{Common::shared_ptr<Common::OutputStream>(new Common::OutputStreamToConsole)};
    dump.visit(*root);
    std::fputs("\n", stdout);
    return 0;
}
