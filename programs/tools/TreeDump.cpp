// Builds the device tree of the machine (the simulated one unless VW_MACHINE
// names another description) and writes it to standard output as XML.
#include "app/startup/LibraryStartup.h"
#include "common/OutputStream.h"
#include "devicemodel/core/DeviceFactory.h"
#include "devicemodel/core/VisitorDebugXML.h"
#include "platform/Machine.h"
#include "platform/sim/SimulatedMachine.h"

#include <cstdio>

namespace {

// The dump comes in many small pieces: standard output's own buffer
// gathers them, rather than a write of each (the console stream flushes
// every piece).
class BufferedStandardOutput : public Common::OutputStream {
public:
    void Write(const void* data, std::size_t length) override
    {
        if (data != nullptr && length != 0)
            std::fwrite(data, 1, length, stdout);
    }
};

} // namespace

int main()
{
    // Set before anything is written, as the buffer must be.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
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

    Core::VisitorDebugXML dump{Common::shared_ptr<Common::OutputStream>(new BufferedStandardOutput)};
    dump.visit(*root);
    std::fputs("\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
