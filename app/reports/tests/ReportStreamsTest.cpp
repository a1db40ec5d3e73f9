#include "app/reports/ReportStreams.h"

#include "common/OutputStreamToBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VWDRPL_PRIVATE {
namespace {

// Every way of cutting the text in two, and cutting it into single bytes,
// gives what a replacement in the whole text gives.
TEST(ReplacingStream, ReplacesAsInTheWholeTextWhereverTheWritesAreCut)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"by Save Report below", "by the XML below"},
        {"Save ReportSave Report", "the XMLthe XML"},
        // A false start just before an occurrence.
        {"SaveSave Report!", "Savethe XML!"},
        // An unfinished occurrence at the end is passed on at the finish.
        {"Save Repor", "Save Repor"},
        {"", ""},
    };
    for (const Case& entry : cases) {
        std::vector<std::vector<std::string>> cuts;
        for (std::size_t at = 0; at <= entry.text.size(); ++at)
            cuts.push_back({entry.text.substr(0, at), entry.text.substr(at)});
        std::vector<std::string> bytes;
        for (char c : entry.text)
            bytes.push_back(std::string(1, c));
        cuts.push_back(bytes);
        for (const std::vector<std::string>& pieces : cuts) {
            Common::OutputStreamToBuffer out;
            ReplacingStream stream(out, "Save Report", "the XML");
            for (const std::string& piece : pieces)
                stream.Write(piece.data(), piece.size());
            stream.Finish();
            EXPECT_EQ(out.GetText(), entry.expected) << entry.text << " in " << pieces.size() << " pieces";
        }
    }
}

TEST(TextUntilZero, PassesNothingFromTheFirstZeroOn)
{
    Common::OutputStreamToBuffer out;
    TextUntilZero stream(out);
    stream.Write("abc", 3);
    stream.Write("de\0fg", 5);
    stream.Write("hij", 3);
    EXPECT_EQ(out.GetText(), "abcde");
}

// What the next stream is given, write by write.
class RecordingStream : public Common::OutputStream {
public:
    void Write(const void* data, std::size_t length) override
    {
        writes.emplace_back(static_cast<const char*>(data), length);
    }
    std::vector<std::string> writes;
};

TEST(GatheringStream, PassesEverythingInOrderInPiecesOfTheSizeAndTheRestAtFlush)
{
    RecordingStream out;
    GatheringStream stream(out, 8);
    stream.Write("abc", 3);
    stream.Write("defg", 4);
    EXPECT_TRUE(out.writes.empty());
    // Reaching the size passes the piece on; a large write goes on as it
    // is when nothing waits, and with what waits otherwise.
    stream.Write("h", 1);
    stream.Write("ijklmnopqrst", 12);
    stream.Write("uv", 2);
    stream.Write("wxyz012345", 10);
    stream.Write("67", 2);
    stream.Write("", 0);
    stream.Flush();
    stream.Flush();
    EXPECT_EQ(out.writes, (std::vector<std::string>{"abcdefgh", "ijklmnopqrst", "uvwxyz012345", "67"}));
}

} // namespace
} // namespace VWDRPL_PRIVATE
