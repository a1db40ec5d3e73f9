#pragma once
// Collects what the library logs while the object lives.
#include <string>

#include "common/Log.h"
#include "common/OutputStream.h"
#include "common/SharedPtr.h"

namespace SysModTest {

class LogCapture {
public:
    explicit LogCapture(int mask = Common::LogLevel::General) : stream_(new Stream) {
        Common::ResetLoggingForTests();
        Common::AddLogSink(mask, Common::shared_ptr<Common::OutputStream>(stream_));
    }
    ~LogCapture() { Common::ResetLoggingForTests(); }

    const std::string& Text() const { return stream_->text; }
    int Count(const std::string& needle) const {
        int n = 0;
        for (auto at = Text().find(needle); at != std::string::npos; at = Text().find(needle, at + 1))
            ++n;
        return n;
    }

private:
    struct Stream : Common::OutputStream {
        std::string text;
        void Write(const void* data, std::size_t length) override {
            text.append(static_cast<const char*>(data), length);
        }
    };
    Stream* stream_;
};

} // namespace SysModTest
