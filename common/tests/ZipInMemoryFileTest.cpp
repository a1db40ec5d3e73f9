/*
 * Checks the in-memory zip archive from three sides: through the calls that add entries, through
 * its raw minizip I/O callbacks, and by reading the result back with minizip and the unzip
 * program. An archive is opened on a _ZipInMemoryFile, filled through the returned handle and
 * closed, and only then are its bytes read or written out. Failed writes must surface as false
 * results, and a member streamed in pieces must match one written whole. The Adler-32 checksum is
 * tested here as well.
 */
#include "common/Adler32.h"
#include "common/Clock.h"
#include "common/OutputStreamToBuffer.h"
#include "common/OutputStreamToFile.h"
#include "common/ZipInMemoryFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <unzip.h>
#include <utility>
#include <vector>

// The zip library keeps the central header it allocated for an entry whose
// local header could not be written, and nothing frees it afterwards (its
// close frees it only for an entry that opened). Only that frame is
// suppressed; the failing-write test reaches it on purpose.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer looks this function up by name and skips leaks whose stack matches the text
    // after "leak:".
    return "leak:zipOpenNewFileInZip4_64\n";
}

namespace {

using Common::Compression::_ZipInMemoryFile;

struct Member {
    std::string name;
    std::string bytes;
    tm_unz date;
};

// Every member, read back with minizip's own reader through the object's
// I/O functions.
std::vector<Member> ReadBack(_ZipInMemoryFile& zip)
{
    std::vector<Member> members;
    // The callbacks take the place of file access, so the empty path never reaches the disk.
    unzFile reader = unzOpen2("", zip.GetFileFunctions());
    // A fatal ASSERT works only in functions returning void, hence the separate null check that
    // follows.
    EXPECT_NE(reader, nullptr);
    if (reader == nullptr)
        return members;
    for (int status = unzGoToFirstFile(reader); status == UNZ_OK; status = unzGoToNextFile(reader)) {
        unz_file_info info;
        char name[256];
        EXPECT_EQ(unzGetCurrentFileInfo(reader, &info, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
        // Method 8 is deflate, expected even for the empty member.
        EXPECT_EQ(info.compression_method, 8u);
        EXPECT_EQ(unzOpenCurrentFile(reader), UNZ_OK);
        std::string bytes(info.uncompressed_size, '\0');
        // An empty string has no byte to point at, so the read is skipped and counted as 0.
        int read = bytes.empty() ? 0 : unzReadCurrentFile(reader, &bytes[0], static_cast<unsigned>(bytes.size()));
        EXPECT_EQ(read, static_cast<int>(bytes.size()));
        EXPECT_EQ(unzCloseCurrentFile(reader), UNZ_OK); // checks the CRC
        members.push_back({name, bytes, info.tmu_date});
    }
    EXPECT_EQ(unzClose(reader), UNZ_OK);
    return members;
}

// A fixed seed makes the same bytes on every run, so two calls with one length agree. The top byte
// of the state is taken because the low bits of such a generator repeat after short periods. The
// result hardly compresses, which forces the archive to grow.
std::string Noise(std::size_t n)
{
    std::string s(n, '\0');
    std::uint32_t x = 12345;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

std::string CommandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        // Appends by count, so binary output with zero bytes survives; the loop drains the pipe
        // before pclose waits for the command.
        for (std::size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
            output.append(chunk, n);
        pclose(pipe);
    }
    return output;
}

TEST(ZipInMemoryFile, NewObjectWritesNothing)
{
    _ZipInMemoryFile zip;
    Common::OutputStreamToBuffer out;
    zip.WriteTo(out);
    EXPECT_EQ(out.GetLength(), 0u);
    // A null handle is refused with false rather than passed on to the zip library.
    EXPECT_FALSE(Common::Compression::AddZipEntry(nullptr, "a", nullptr, "x", 1));
    EXPECT_FALSE(Common::Compression::CloseZip(nullptr));
}

TEST(ZipInMemoryFile, EmptyArchiveIsTheEndRecordOnly)
{
    _ZipInMemoryFile zip;
    void* archive = zip.OpenZip();
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(zip.IsOpen());
    EXPECT_TRUE(Common::Compression::CloseZip(archive));
    EXPECT_FALSE(zip.IsOpen());
    Common::OutputStreamToBuffer out;
    zip.WriteTo(out);
    std::string expected("PK\x05\x06", 4);
    // The end record is 22 bytes: the 4-byte signature and 18 bytes of counts, sizes, offsets and
    // comment length, all zero in an empty archive.
    expected.append(18, '\0');
    EXPECT_EQ(out.GetText(), expected);
}

TEST(ZipInMemoryFile, RoundTripThroughMinizipAndTheUnzipProgram)
{
    Common::FakeClock clock; // 2024-01-01 00:00:00 UTC
    // Entries without a stamp take their date from the clock, so it is held still while this
    // object lives.
    Common::ScopedClock scoped(clock);
    const std::time_t stamp = 1615107903; // 2021-03-07 09:05:03 UTC

    std::vector<std::pair<std::string, std::string>> entries = {
        {"report.xml", "<report>" + std::string(3000, 'r') + "</report>"},
        {"data/noise.bin", Noise(100000)}, // grows the buffer many times
        {"empty.txt", ""},
        {"report.xml", "second member of the same name"},
    };
    _ZipInMemoryFile zip;
    void* archive = zip.OpenZip();
    ASSERT_NE(archive, nullptr);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& [name, bytes] = entries[i];
        // The first entry gets the stamp; the others pass null and are dated by the fake clock.
        EXPECT_TRUE(Common::Compression::AddZipEntry(archive, name, i == 0 ? &stamp : nullptr, bytes.data(),
                                                     static_cast<std::uint32_t>(bytes.size())));
    }
    ASSERT_TRUE(Common::Compression::CloseZip(archive));
    EXPECT_EQ(zip.GetCapacity() % _ZipInMemoryFile::GrowthStep, 0u);
    EXPECT_LE(zip.GetSize(), zip.GetCapacity());

    std::vector<Member> members = ReadBack(zip);
    // Fatal, because the loop below indexes both lists. Members are compared by position, as two
    // share a name.
    ASSERT_EQ(members.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(members[i].name, entries[i].first);
        EXPECT_EQ(members[i].bytes, entries[i].second);
    }
    // Dated in local time: the given stamp, or now for a null stamp.
    auto expectDate = [](const tm_unz& date, std::time_t when) {
        std::tm local{};
        localtime_r(&when, &local);
        // The zip reader gives the full year while std::tm counts from 1900; months start at 0 in
        // both.
        EXPECT_EQ(date.tm_year, static_cast<unsigned>(local.tm_year + 1900));
        EXPECT_EQ(date.tm_mon, static_cast<unsigned>(local.tm_mon));
        EXPECT_EQ(date.tm_mday, static_cast<unsigned>(local.tm_mday));
        EXPECT_EQ(date.tm_hour, static_cast<unsigned>(local.tm_hour));
        EXPECT_EQ(date.tm_min, static_cast<unsigned>(local.tm_min));
        // A stamp ending in 3 seconds is stored as 2, and halving both sides gives 1 and 1.
        EXPECT_EQ(date.tm_sec / 2, static_cast<unsigned>(local.tm_sec) / 2); // DOS time: 2-second steps
    };
    expectDate(members[0].date, stamp);
    expectDate(members[1].date, 1704067200);

    // The bytes written to a file are a zip archive for the unzip program too.
    if (access("/usr/bin/unzip", X_OK) != 0)
        GTEST_SKIP() << "the unzip program is not installed";
    auto dir = std::filesystem::temp_directory_path() / ("vw_zip_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "archive.zip").string();
    {
        // The inner scope closes the file before another program reads it.
        Common::OutputStreamToFile file(path, false);
        zip.WriteTo(file);
    }
    EXPECT_EQ(CommandOutput("unzip -Z1 '" + path + "'"), "report.xml\ndata/noise.bin\nempty.txt\nreport.xml\n");
    EXPECT_EQ(CommandOutput("unzip -p '" + path + "' data/noise.bin"), entries[1].second);
    EXPECT_EQ(CommandOutput("unzip -p '" + path + "' empty.txt"), "");
    // The echo runs only if unzip exits with 0, so finding OK means that every member passed its
    // test.
    EXPECT_NE(CommandOutput("unzip -tq '" + path + "' && echo OK").find("OK"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(ZipInMemoryFile, AFailingWriteFailsTheCalls)
{
    // A truncated archive must not look finished to the caller.
    _ZipInMemoryFile zip;
    // Reports zero bytes written, as a full disk might. It must be replaced before OpenZip, which
    // is handed these functions.
    zip.GetFileFunctions()->zwrite_file = [](voidpf, voidpf, const void*, uLong) -> uLong { return 0; };
    void* archive = zip.OpenZip();
    ASSERT_NE(archive, nullptr);
    EXPECT_FALSE(Common::Compression::AddZipEntry(archive, "a.txt", nullptr, "abc", 3));
    // The archive still has to be closed after a failed entry, and the close must report the
    // failure too.
    EXPECT_FALSE(Common::Compression::CloseZip(archive));
}

TEST(ZipInMemoryFile, CallbacksGrowInWholeStepsAndFollowFileConventions)
{
    _ZipInMemoryFile zip;
    zlib_filefunc_def* io = zip.GetFileFunctions();
    void* stream = io->zopen_file(io->opaque, "", ZLIB_FILEFUNC_MODE_WRITE | ZLIB_FILEFUNC_MODE_CREATE);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(zip.GetCapacity(), 4096u);

    std::string block = Noise(4096);
    // Fills the first step exactly, so no growth is needed yet; the single byte after it brings
    // the second step.
    EXPECT_EQ(io->zwrite_file(io->opaque, stream, block.data(), 4096), 4096u);
    EXPECT_EQ(zip.GetCapacity(), 4096u);
    EXPECT_EQ(io->zwrite_file(io->opaque, stream, "!", 1), 1u);
    EXPECT_EQ(zip.GetCapacity(), 8192u);
    EXPECT_EQ(zip.GetSize(), 4097u);
    // A shortfall of exactly one step still grows by a further step.
    EXPECT_EQ(io->zwrite_file(io->opaque, stream, Noise(4095 + 4096).data(), 4095 + 4096), 8191u);
    // The size goes from 4097 to 4097 + 8191 = 12288, which is 4096 beyond the 8192 in hand. One
    // step would just fit, but two are added: 8192 + 2 * 4096 = 16384.
    EXPECT_EQ(zip.GetCapacity(), 16384u);
    EXPECT_EQ(zip.GetSize(), 12288u);

    // Seeking from the end adds the offset; a read may end exactly at the end.
    EXPECT_EQ(io->zseek_file(io->opaque, stream, 0, ZLIB_FILEFUNC_SEEK_END), 0);
    EXPECT_EQ(io->ztell_file(io->opaque, stream), 12288);
    // The offset parameter is unsigned, so a negative offset travels as its wrapped value: 12288 -
    // 2 = 12286.
    EXPECT_EQ(io->zseek_file(io->opaque, stream, static_cast<uLong>(-2L), ZLIB_FILEFUNC_SEEK_END), 0);
    EXPECT_EQ(io->ztell_file(io->opaque, stream), 12286);
    char tail[8] = {};
    // Only two bytes remain, so a short count comes back; the next read gives 0, not an error.
    EXPECT_EQ(io->zread_file(io->opaque, stream, tail, 8), 2u);
    EXPECT_EQ(io->zread_file(io->opaque, stream, tail, 8), 0u);
    EXPECT_EQ(io->zseek_file(io->opaque, stream, 4096, ZLIB_FILEFUNC_SEEK_SET), 0);
    // Offset 4096 is the byte just after the first block, where the "!" was written.
    EXPECT_EQ(io->zread_file(io->opaque, stream, tail, 1), 1u);
    EXPECT_EQ(tail[0], '!');
    // The position is now 4097, so going back 4098 would land at -1 and is refused.
    EXPECT_EQ(io->zseek_file(io->opaque, stream, static_cast<uLong>(-4098L), ZLIB_FILEFUNC_SEEK_CUR), -1);
    EXPECT_EQ(io->zseek_file(io->opaque, stream, 0, 7), -1);
    EXPECT_EQ(io->zclose_file(io->opaque, stream), 0);
    EXPECT_FALSE(zip.IsOpen());
    // With a null stream, reads give 0 and tell gives -1.
    EXPECT_EQ(io->zread_file(io->opaque, nullptr, tail, 1), 0u);
    EXPECT_EQ(io->ztell_file(io->opaque, nullptr), -1);
}

TEST(Adler32, MatchesKnownValues)
{
    EXPECT_EQ(Common::Adler32(nullptr, 0), 1u);
    // The low half is 1 plus the sum of the letters, 1 + 919 = 920 = 0x0398; the high half adds up
    // the running sums, 4582 = 0x11E6.
    EXPECT_EQ(Common::Adler32("Wikipedia", 9), 0x11E60398u);
    // Continued over the pieces, the checksum of the whole.
    EXPECT_EQ(Common::Adler32(Common::Adler32("Wiki", 4), "pedia", 5), 0x11E60398u);
    EXPECT_EQ(Common::Adler32(Common::Adler32("Wikipedia", 9), nullptr, 0), 0x11E60398u);
}

// A member written in pieces of any size gives the archive, byte for byte,
// that the member written whole gives: the report streams its pages.
TEST(ZipInMemoryFile, MemberWrittenInPiecesIsTheMemberWrittenWhole)
{
    // Shared by all the archives: a different date would change the header bytes and break the
    // comparison.
    const std::time_t stamp = 1615107903;
    // Text that deflate finds repeats in, across many blocks, and noise.
    std::string data;
    for (int line = 0; data.size() < 400000; ++line)
        data += "<tr><td>Drive " + std::to_string(line % 977) + "</td><td>" + Noise(line % 13) + "</td></tr>\r\n";
    data += Noise(70000);

    _ZipInMemoryFile whole;
    void* archive = whole.OpenZip();
    ASSERT_NE(archive, nullptr);
    ASSERT_TRUE(Common::Compression::AddZipEntry(archive, "page.htm", &stamp, data.data(),
                                                 static_cast<std::uint32_t>(data.size())));
    ASSERT_TRUE(Common::Compression::CloseZip(archive));

    // Far smaller than a growth step, exactly one step, and one byte more than 64 KiB.
    for (std::size_t piece : {61u, 4096u, 65537u}) {
        _ZipInMemoryFile pieces;
        archive = pieces.OpenZip();
        ASSERT_NE(archive, nullptr);
        ASSERT_TRUE(Common::Compression::OpenZipEntry(archive, "page.htm", &stamp));
        for (std::size_t at = 0; at < data.size(); at += piece) {
            // The last piece is cut to what is left, so no read passes the end of the data.
            const std::size_t length = std::min(piece, data.size() - at);
            ASSERT_TRUE(Common::Compression::WriteZipEntry(archive, data.data() + at,
                                                           static_cast<std::uint32_t>(length)));
        }
        // The entry must be closed before the archive.
        ASSERT_TRUE(Common::Compression::CloseZipEntry(archive));
        ASSERT_TRUE(Common::Compression::CloseZip(archive));
        // Sizes first, and fatally, so that a mismatch stops before the two whole archives are
        // compared and printed.
        ASSERT_EQ(pieces.GetSize(), whole.GetSize()) << piece;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(pieces.GetBytes()), pieces.GetSize()),
                  std::string(reinterpret_cast<const char*>(whole.GetBytes()), whole.GetSize()))
            << piece;
    }
}

} // namespace
