#pragma once
// The command line's printer: a small value object (enabled flag and the
// turn's output sink) copied into everything that prints. Copies share the
// sink; disabling one copy leaves the others printing. PrintError is the one
// error form of the command line and marks the turn as failed even when the
// printer is disabled.
#include "common/SharedPtr.h"

#include <string>

namespace Common {
class OutputStream;
}

namespace Core {
class Device;
}

namespace VWDCML_PRIVATE {

// The message of the not-supported error, also printed as plain lines by
// commands that go on with their other targets.
extern const char kUnsupportedOperation[];

class CLIPrinter {
public:
    // Disabled, without a sink: prints nothing, errors still set the flags.
    CLIPrinter() = default;
    explicit CLIPrinter(Common::OutputStream* sink, bool enabled = true) : enabled_(enabled), sink_(sink) {}
    virtual ~CLIPrinter() = default;
    CLIPrinter(const CLIPrinter&) = default;
    CLIPrinter& operator=(const CLIPrinter&) = default;

    void Enable() { enabled_ = true; }
    void Disable() { enabled_ = false; }
    bool IsEnabled() const { return enabled_; }
    Common::OutputStream* Sink() const { return sink_; }

    // The text up to its first NUL, padded with blanks on the right to
    // `width`; nothing is added after it.
    void Print(const std::string& text, int width = 0) const;
    void PrintLine(const std::string& text = {}) const;
    // One Print of prefix + item + suffix per item of a "*-*"-joined list;
    // the caller puts the line feed into the suffix.
    void PrintLines(const std::string& listText, const std::string& prefix, const std::string& suffix, int width) const;
    // An empty line, "Error: " and the message wrapped, then the detail line
    // or an empty line. While a target of several has its turn
    // (TargetAnswers), the message begins with the target's name, once.
    // Sets the command-error flag and, while exit-on-error
    // is on, the exit-requested flag; answers the exit-requested flag.
    bool PrintError(const std::string& message, const std::string& detail = {}) const;
    // PrintError of a refusal that concerns one device: while the command
    // has several targets the message begins with the device's name.
    bool PrintErrorFor(const Common::shared_ptr<Core::Device>& device, const std::string& message) const;
    // The not-supported error for the device (PrintErrorFor), with its
    // reason for the operation when it gives one.
    void PrintUnsupportedOperation(const Common::shared_ptr<Core::Device>& device,
                                   const std::string& operationName) const;

private:
    bool enabled_ = false;
    Common::OutputStream* sink_ = nullptr;
};

// The text broken into lines of at most 79 characters: the first begins
// with the prefix, the others with as many blanks. Line feeds of the text
// stay and start an indented line; no final line feed.
std::string WordWrap(const std::string& text, const std::string& prefix);

// A text that may start in lower case and end without a stop ("the
// machine's state cannot be saved") as a sentence of its own.
std::string AsSentence(std::string text);

// The reason id of the device's status entry for the operation, or empty.
std::string GetOperationUnavailableReason(const Common::shared_ptr<Core::Device>& device,
                                          const std::string& operationName);

} // namespace VWDCML_PRIVATE
