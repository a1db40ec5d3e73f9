// Builds the device tree of the machine (the simulated one unless VW_MACHINE
// names another description) and writes it to standard output as XML.
#include "app/startup/LibraryStartup.h"
#include "common/Clock.h"
#include "common/OutputStream.h"
#include "devicemodel/core/DeviceFactory.h"
#include "devicemodel/core/VisitorDebugXML.h"
#include "platform/Machine.h"
#include "platform/sim/SimulatedMachine.h"

#include <atomic>
#include <cstdio>
#include <thread>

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

// The machine's own time, on which every pause has passed at once: the
// simulated expanders need none of the pacing a real one does between its
// phys (four seconds a dump of the default machine), and whatever the
// library times by the clock sees the pauses as taken.
class PauselessClock : public Common::Clock {
public:
    std::uint64_t GetSystemTimeAsFileTime() override
    {
        return real_.GetSystemTimeAsFileTime() + skipped_.load() * 10000u;
    }
    void Sleep(std::uint32_t milliseconds) override
    {
        skipped_ += milliseconds;
        std::this_thread::yield();
    }

private:
    Common::SystemClock real_;
    std::atomic<std::uint64_t> skipped_{0};
};

} // namespace

int main()
{
    // Set before anything is written, as the buffer must be.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    PauselessClock clock;
    Common::ScopedClock pauseless(clock);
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
    Sim::CloseDefaultMachine();
    return std::fflush(stdout) == 0 ? 0 : 1;
}
