#pragma once
// Streams the report's pages pass through on their way to the archive, so
// that a page is changed as it is written rather than held whole.
#include "common/OutputStream.h"

#include <string>

namespace VWDRPL_PRIVATE {

// Writes what it is given with every occurrence of `searched` replaced,
// left to right and searching on after each replacement, as a replacement in
// the whole text would. An occurrence may straddle two writes: the last
// bytes that could start one wait for the next write, or for Finish.
class ReplacingStream : public Common::OutputStream {
public:
    ReplacingStream(Common::OutputStream& next, std::string searched, std::string replacement);
    void Write(const void* data, std::size_t length) override;
    // Passes on what still waits; call once, after the last write.
    void Finish();

private:
    Common::OutputStream& next_;
    std::string searched_;
    std::string replacement_;
    std::string pending_;
};

// Passes on what it is given up to the first zero byte and nothing after it:
// a rendering ends at a zero, as a C string would.
class TextUntilZero : public Common::OutputStream {
public:
    explicit TextUntilZero(Common::OutputStream& next) : next_(next) {}
    void Write(const void* data, std::size_t length) override;

private:
    Common::OutputStream& next_;
    bool ended_ = false;
};

// Passes on what it is given in pieces of at least `size` bytes (the last
// one at Flush): a page is written a few bytes at a time, and every write
// down a chain of streams costs a call and a search of its own.
class GatheringStream : public Common::OutputStream {
public:
    GatheringStream(Common::OutputStream& next, std::size_t size);
    void Write(const void* data, std::size_t length) override;
    // Passes on what is gathered; call after the last write.
    void Flush();

private:
    Common::OutputStream& next_;
    std::size_t size_;
    std::string gathered_;
};

} // namespace VWDRPL_PRIVATE
