// The frame the web server's page reads from the requestor's output.
#include "programs/arvorequestor/ReplyFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ArvoRequestor;

// Collects what a sink is given and claims every byte as taken, so a frame runs to its end. The
// sink holds a pointer to its Recorder, which must therefore outlive it.
struct Recorder {
    std::string bytes;
    std::vector<std::size_t> pieces;
    FrameSink Sink()
    {
        return [this](const char* data, std::size_t length) {
            bytes.append(data, length);
            pieces.push_back(length);
            return length;
        };
    }
};

TEST(ReplyFrame, TheErrorFrameByteForByte)
{
    Recorder out;
    WriteReplyFrame("text/html", "", "Error:1", out.Sink());
    // One length byte and 9, one zero length, four length bytes and 7 make 22. The explicit length
    // keeps the literal's zero bytes, and the split stops \x00 from swallowing the hex digit E.
    EXPECT_EQ(out.bytes, std::string("\x09text/html\x00\x07\x00\x00\x00"
                                     "Error:1",
                                     22));
}

TEST(ReplyFrame, EmptyFieldsAreJustTheirLengths)
{
    Recorder out;
    WriteReplyFrame("application/json", "3:8080:77", "", out.Sink());
    EXPECT_EQ(out.bytes, std::string("\x10"
                                     "application/json"
                                     "\x09"
                                     "3:8080:77"
                                     "\x00\x00\x00\x00",
                                     31));
}

TEST(ReplyFrame, LongBodiesGoOutInPieces)
{
    std::string body(40000, 'b');
    // Marks the first byte of the second piece, so swapped or repeated pieces would show.
    body[16384] = 'X';
    Recorder out;
    WriteReplyFrame("t", "k", body, out.Sink());
    ASSERT_GE(out.pieces.size(), 3u);
    // 40000 = 16384 + 16384 + 7232. The 40000 in the head is 0x9C40, low byte first.
    EXPECT_EQ(std::vector<std::size_t>(out.pieces.end() - 3, out.pieces.end()),
              (std::vector<std::size_t>{16384, 16384, 7232}));
    EXPECT_EQ(out.bytes, std::string("\x01t\x01k\x40\x9c\x00\x00", 8) + body);
}

TEST(ReplyFrame, ASinkThatTakesNothingEndsTheFrame)
{
    unsigned calls = 0;
    WriteReplyFrame("text/html", "", std::string(50000, 'b'), [&](const char*, std::size_t length) {
        ++calls;
        // The head goes through; the first body piece is refused.
        return length == kFramePieceBytes ? 0 : length;
    });
    // Four calls for the head and one refused piece; 50000 bytes would otherwise take four pieces.
    EXPECT_EQ(calls, 5u);
}

} // namespace
