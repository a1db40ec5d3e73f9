// Builds the device tree of the machine (the simulated one unless VW_MACHINE
// names another description) and writes it to standard output as XML.
#include "common/OutputStreamToConsole.h"
#include "devicemodel/core/DeviceFactory.h"
#include "devicemodel/core/DeviceModelStartup.h"
#include "devicemodel/core/VisitorDebugXML.h"
#include "devicemodel/operations/Registration.h"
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

    bool treeDump = false;
    bool performTime = false;
    InitializeDeviceModel(treeDump, performTime);
    Operations::RegisterDeviceOperations();

    Core::DevicePtr root = Core::DeviceFactory().GetRootDevice();
    Core::Device::ReenumeratePredicate everything;
    root->Reenumerate(everything);

    Core::VisitorDebugXML dump{Common::shared_ptr<Common::OutputStream>(new Common::OutputStreamToConsole)};
    dump.visit(*root);
    std::fputs("\n", stdout);
    return 0;
}
