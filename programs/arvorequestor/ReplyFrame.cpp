/*
 * Serialises one reply into a caller-supplied sink: two short texts, then the body, each behind
 * its length. A step runs only when the sink took the one before it, so a sink that stops leaves a
 * truncated frame and the caller gets no notice.
 */
#include "programs/arvorequestor/ReplyFrame.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace ArvoRequestor {

namespace {

// A length byte and exactly that many bytes of the text.
bool WriteShortText(const std::string& text, const FrameSink& sink)
{
    // A text of 300 bytes gives 300 & 0xFF = 44, and just its first 44 bytes follow.
    const auto length = static_cast<std::uint8_t>(text.size() & 0xFF);
    const char lengthByte = static_cast<char>(length);
    if (sink(&lengthByte, 1) != 1)
        return false;
    return length == 0 || sink(text.data(), length) == length;
}

} // namespace

void WriteReplyFrame(const std::string& contentType, const std::string& token, const std::string& body,
                     const FrameSink& sink)
{
    if (!WriteShortText(contentType, sink) || !WriteShortText(token, sink))
        return;
    const auto bodyLength = static_cast<std::uint32_t>(body.size() & 0xFFFFFFFFu);
    const char lengthBytes[4] = {static_cast<char>(bodyLength & 0xFF), static_cast<char>((bodyLength >> 8) & 0xFF),
                                 static_cast<char>((bodyLength >> 16) & 0xFF),
                                 static_cast<char>((bodyLength >> 24) & 0xFF)};
    if (sink(lengthBytes, sizeof lengthBytes) != sizeof lengthBytes)
        return;
    // The sink may take less than it was offered; the next piece starts behind what it took. With
    // full writes, 40000 bytes go out as 16384, 16384 and 7232.
    for (std::size_t at = 0; at < bodyLength;) {
        const std::size_t piece = std::min<std::size_t>(kFramePieceBytes, bodyLength - at);
        const std::size_t written = sink(body.data() + at, piece);
        if (written == 0)
            return;
        at += written;
    }
}

FrameSink StandardOutputSink()
{
    return [](const char* data, std::size_t length) {
        const std::size_t written = std::fwrite(data, 1, length, stdout);
        std::fflush(stdout);
        return written;
    };
}

} // namespace ArvoRequestor
