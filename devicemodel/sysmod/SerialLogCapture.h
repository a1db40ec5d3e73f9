#pragma once
// Captures a controller's serial console output. The controller queues its
// events; a reader thread keeps asking for the next one with the
// event-notification command and hands every serial-output line to a
// callback, until it is stopped (or, when asked, until the queue is empty).
#include "common/SharedPtr.h"
#include "common/Thread.h"

#include <atomic>
#include <cstddef>

namespace Core {
class Device;
}

namespace Interface::SysMod {

// One capture of one controller. The record must outlive its thread; its
// destructor stops and joins a thread still running.
class SerialLogCapture : public Common::Synchronization::Threadable {
public:
    // Receives each line (not NUL-terminated) on the reader thread.
    using TextCallback = void (*)(void* context, const char* text, std::size_t length);

    // The device must carry a controller-command transport.
    SerialLogCapture(Common::shared_ptr<Core::Device> device, TextCallback callback, void* context,
                     bool stopWhenDrained = true);
    ~SerialLogCapture() override;
    SerialLogCapture(const SerialLogCapture&) = delete;
    SerialLogCapture& operator=(const SerialLogCapture&) = delete;

    // The thread body.
    void operator()() override;

    Common::shared_ptr<Core::Device> device;
    TextCallback textCallback;
    void* callbackContext;
    // Written by one thread and polled by the other.
    std::atomic<bool> running{false};
    std::atomic<bool> keepGoing{true};
    std::atomic<bool> stopWhenDrained;
    Common::Synchronization::ThreadHolder thread;
};

// Pauses of the reader: between polls of an empty queue, and after a failed
// event command (a controller that keeps failing must not be hammered).
inline constexpr unsigned kSerialLogPollMilliseconds = 500;
inline constexpr unsigned kSerialLogRetryMilliseconds = 500;
// A controller whose event command fails this many times in a row has no
// console to read: the capture ends.
inline constexpr unsigned kSerialLogFailuresInARow = 3;
// Longest capture, on the process clock: a console that never drains must
// not hold its caller forever.
inline constexpr unsigned kSerialLogCaptureLimitMilliseconds = 60000;
// Longest wait of a stop for the reader to leave its loop.
inline constexpr unsigned kSerialLogStopLimitMilliseconds = 10000;

// Marks the capture running and starts SerialLogThread on a new thread. The
// flags are set before the thread exists, so a stop that comes before the
// thread has run is not lost. False (and nothing running) when the thread
// could not be started or the capture already runs.
bool StartSerialLogCapture(SerialLogCapture& capture);

// The reader: until keep going is cleared, sends the event command; passes
// serial-output events (class 11) to the callback; on an empty queue ends
// when stop-when-drained is set, else polls again after a pause. It also
// ends after kSerialLogFailuresInARow failed commands in a row and once it
// has run kSerialLogCaptureLimitMilliseconds.
void SerialLogThread(SerialLogCapture* capture);

// Waits until the capture has ended by itself, at most its time limit on
// the process clock and a little more. True when it has ended.
bool WaitForSerialLogCapture(SerialLogCapture& capture);

// Ends a running capture: clears keep going, cancels the pending event
// command and waits, at most kSerialLogStopLimitMilliseconds, until the
// reader has left its loop. At once when the capture is not running. True
// when the reader has left; the caller then joins the thread
// (Common::Synchronization::JoinThread on `thread`). False when it is still
// inside a command the controller does not complete: the record must then
// be left to the thread.
bool StopSerialLogCapture(SerialLogCapture& capture);

} // namespace Interface::SysMod
