#include "devicemodel/sysmod/SerialLogCapture.h"

#include "common/Clock.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/sysmod/ByteOrder.h"
#include "devicemodel/sysmod/ControllerCommand.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace Interface::SysMod {

namespace {

// NOTIFY_ON_EVENT: the event's codes and its message.
constexpr std::size_t kEventClassCodeOffset = 4;
constexpr std::size_t kEventSubClassCodeOffset = 6;
constexpr std::size_t kEventDetailCodeOffset = 8;
constexpr std::size_t kMessageOffset = 74;
constexpr std::size_t kMessageSize = 80;

constexpr std::uint16_t kSerialOutputClass = 11;
// Target of the event-notification command.
constexpr std::uint32_t kEventTarget = 0x18001;

BMICDevice* ControllerTransport(const Common::shared_ptr<Core::Device>& device)
{
    return dynamic_cast<BMICDevice*>(device.get());
}

std::uint64_t NowMilliseconds()
{
    return Common::GetClock().GetSystemTimeAsFileTime() / 10000;
}

} // namespace

SerialLogCapture::SerialLogCapture(Common::shared_ptr<Core::Device> device_, TextCallback callback, void* context,
                                   bool stopWhenDrained_)
    : device(std::move(device_)), textCallback(callback), callbackContext(context), stopWhenDrained(stopWhenDrained_)
{
}

SerialLogCapture::~SerialLogCapture()
{
    // The thread uses this record, so a reader that a controller still holds
    // is waited for even after the stop has given up.
    StopSerialLogCapture(*this);
    Common::Synchronization::JoinThread(thread);
}

void SerialLogCapture::operator()()
{
    SerialLogThread(this);
}

bool StartSerialLogCapture(SerialLogCapture& capture)
{
    if (capture.running || Common::Synchronization::IsThreadStarted(capture.thread))
        return false;
    capture.keepGoing = true;
    capture.running = true;
    Common::Synchronization::StartThread(capture.thread, &capture);
    if (!Common::Synchronization::IsThreadStarted(capture.thread)) {
        capture.running = false;
        Common::Synchronization::ReleaseThreadHandle(capture.thread);
        return false;
    }
    return true;
}

void SerialLogThread(SerialLogCapture* capture)
{
    // Set here too for a caller that starts the body without
    // StartSerialLogCapture; keep going is the stopper's alone.
    capture->running = true;
    BMICDevice* transport = ControllerTransport(capture->device);
    SenseControllerCommand<NotifyOnEventTrait> event(kEventTarget, 0);
    event.SetNoCacheStore(true);
    const std::uint64_t started = NowMilliseconds();
    unsigned failures = 0;
    while (transport != nullptr && capture->keepGoing) {
        if (NowMilliseconds() - started >= kSerialLogCaptureLimitMilliseconds)
            break;
        // A short answer must not leave the previous event behind.
        std::memset(event.Data().Bytes(), 0, event.Data().Size());
        if (!event.SendWithRetry(transport)) {
            if (++failures >= kSerialLogFailuresInARow)
                break;
            Common::GetClock().Sleep(kSerialLogRetryMilliseconds);
            continue;
        }
        failures = 0;
        if (event.Data().Size() < kMessageOffset + kMessageSize)
            continue;
        const std::uint8_t* bytes = event.Data().Bytes();
        const auto classCode = static_cast<std::uint16_t>(LoadLittleEndian(bytes + kEventClassCodeOffset, 2));
        const auto subClassCode = static_cast<std::uint16_t>(LoadLittleEndian(bytes + kEventSubClassCodeOffset, 2));
        const auto detailCode = static_cast<std::uint16_t>(LoadLittleEndian(bytes + kEventDetailCodeOffset, 2));
        if (classCode == kSerialOutputClass) {
            const char* message = reinterpret_cast<const char*>(bytes + kMessageOffset);
            const void* end = std::memchr(message, 0, kMessageSize);
            const std::size_t length =
                end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - message) : kMessageSize;
            if (capture->textCallback != nullptr)
                capture->textCallback(capture->callbackContext, message, length);
        } else if (classCode == 0 && subClassCode == 0 && detailCode <= 2) {
            // The queue is empty.
            if (capture->stopWhenDrained)
                capture->keepGoing = false;
            else
                Common::GetClock().Sleep(kSerialLogPollMilliseconds);
        }
    }
    capture->running = false;
}

bool WaitForSerialLogCapture(SerialLogCapture& capture)
{
    const std::uint64_t started = NowMilliseconds();
    while (capture.running) {
        if (NowMilliseconds() - started >= kSerialLogCaptureLimitMilliseconds + kSerialLogStopLimitMilliseconds)
            return false;
        // Real pauses that leave the process clock alone: the reader's own
        // pauses move it, so its limit and this one run on one clock.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool StopSerialLogCapture(SerialLogCapture& capture)
{
    if (!capture.running)
        return true;
    capture.keepGoing = false;
    // Completes an event command the controller is holding, so the reader
    // reaches its next test; its outcome does not matter.
    if (BMICDevice* transport = ControllerTransport(capture.device)) {
        NoTransferControllerCommand<CancelEventNotifyTrait> cancel(0);
        cancel.SendWithRetry(transport);
    }
    constexpr unsigned kPollMilliseconds = 10;
    for (unsigned waited = 0; capture.running; waited += kPollMilliseconds) {
        if (waited >= kSerialLogStopLimitMilliseconds)
            return false;
        Common::GetClock().Sleep(kPollMilliseconds);
        // A clock that does not really pause (a test's) must still give the
        // reader the moment it needs to reach its test.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace Interface::SysMod
