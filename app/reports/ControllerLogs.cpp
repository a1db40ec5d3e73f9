#include "app/reports/ControllerLogs.h"

#include "app/reports/ArchiveMemberNames.h"
#include "app/reports/ControllerDebugLog.h"
#include "app/reports/ReportGenerator.h"
#include "app/reports/ReportGlobals.h"
#include "app/reports/ReportJob.h"
#include "common/OutputStreamToBuffer.h"
#include "common/Time.h"
#include "common/ZipInMemoryFile.h"
#include "devicemodel/sysmod/SerialLogCapture.h"

#include <memory>
#include <mutex>

namespace VWDRPL_PRIVATE {

namespace {

// One console capture at a time, process-wide: the controller's event queue
// has one reader.
std::mutex& CaptureSlotMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool& CaptureSlotTaken()
{
    static bool taken = false;
    return taken;
}

bool TakeCaptureSlot()
{
    const std::lock_guard<std::mutex> lock(CaptureSlotMutex());
    if (CaptureSlotTaken())
        return false;
    CaptureSlotTaken() = true;
    return true;
}

void ReleaseCaptureSlot()
{
    const std::lock_guard<std::mutex> lock(CaptureSlotMutex());
    CaptureSlotTaken() = false;
}

// The capture record and the text it fills, kept together so that both can
// be left to a reader that its controller never lets go of.
struct ConsoleCapture {
    explicit ConsoleCapture(const Core::DevicePtr& controller) : capture(controller, &WriteSerialText, &text, true) {}
    Common::OutputStreamToBuffer text;
    Interface::SysMod::SerialLogCapture capture;
};

// The console text the controller has queued; empty when the slot is taken
// or no thread could be started.
std::string CaptureConsoleText(const Core::DevicePtr& controller)
{
    if (!TakeCaptureSlot())
        return "";
    auto session = std::make_unique<ConsoleCapture>(controller);
    std::string text;
    if (Interface::SysMod::StartSerialLogCapture(session->capture)) {
        // The capture ends by itself once the queue is drained; the stop
        // only matters for a capture that is still waiting.
        Interface::SysMod::WaitForSerialLogCapture(session->capture);
        if (Interface::SysMod::StopSerialLogCapture(session->capture)) {
            Common::Synchronization::JoinThread(session->capture.thread);
            text = session->text.GetText();
        } else {
            // The reader is stuck in a command the controller holds: it keeps
            // the record it uses, and there is no console text.
            Common::Synchronization::ReleaseThreadHandle(session->capture.thread);
            static_cast<void>(session.release());
        }
    }
    ReleaseCaptureSlot();
    return text;
}

} // namespace

bool IsCaptureSlotTaken()
{
    const std::lock_guard<std::mutex> lock(CaptureSlotMutex());
    return CaptureSlotTaken();
}

void WriteSerialText(void* context, const char* text, std::size_t length)
{
    static_cast<Common::OutputStreamToBuffer*>(context)->Write(text, length);
}

BasecodeLog AddBasecodeLog(const Core::DevicePtr& controller)
{
    BasecodeLog log;
    const ControllerDebugLog read = ReadControllerDebugLog(controller, "ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG");
    if (!read.read)
        return log;
    log.stamp = static_cast<std::time_t>(Common::time::Now());
    log.name = "basecode_log_" + ControllerMemberPart(*controller) + ".bin";
    log.content = read.text;
    return log;
}

} // namespace VWDRPL_PRIVATE

namespace VWDRPL {

bool WriteControllerLogs(Common::OutputStream& stream)
{
    using namespace VWDRPL_PRIVATE;
    _RPLGlobals& globals = ReportGlobals();
    // The job reads the selected devices unlocked.
    if (ReportJobBusy())
        return false;
    Common::Compression::_ZipInMemoryFile archive;
    void* handle = archive.OpenZip();
    if (handle == nullptr || globals.selection.Size() == 0) {
        if (handle != nullptr)
            Common::Compression::CloseZip(handle);
        return false;
    }
    bool complete = true;
    for (const auto& entry : globals.selection) {
        const Core::DevicePtr controller = FindRecordedDevice(entry.second);
        if (!controller)
            continue;
        const std::string console = CaptureConsoleText(controller);
        const std::time_t now = static_cast<std::time_t>(Common::time::Now());
        complete &= Common::Compression::AddZipEntry(handle, "serial_log_" + ControllerMemberPart(*controller) + ".txt",
                                                     &now, console.data(), static_cast<std::uint32_t>(console.size()));
        const BasecodeLog log = AddBasecodeLog(controller);
        if (!log.name.empty()) {
            complete &= Common::Compression::AddZipEntry(handle, log.name, &log.stamp, log.content.data(),
                                                         static_cast<std::uint32_t>(log.content.size()));
        }
    }
    complete &= Common::Compression::CloseZip(handle);
    // A zip writer that failed leaves an archive that no reader accepts.
    if (!complete)
        return false;
    archive.WriteTo(stream);
    return true;
}

} // namespace VWDRPL
