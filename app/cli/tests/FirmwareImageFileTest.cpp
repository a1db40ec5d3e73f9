// The flash command's image file: what a load leaves for each kind of file,
// and which files count as segmented and what joining their segments gives.
#include "app/cli/firmware/FileImage.h"
#include "platform/sim/FirmwareImage.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

using FileImage = VWDCML_PRIVATE::StorageCLI::FileImage;
using Bytes = std::vector<std::uint8_t>;

// Writes small files into a folder of their own, loads them through FileImage and checks what the
// object then holds. The helpers build a file with a segment table byte by byte, so a case can
// make one field wrong at a time. A load comes first and settles the failure kind and size; after
// that the image is asked whether it has a table, and joining replaces its bytes only when the
// table is usable. The last test runs the same steps on files from the simulator's own image
// builder.
void ImagePut32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    // Least significant byte first: 200 is stored as C8 00 00 00. at() throws if the field would
    // pass the end of the buffer.
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// Both fields count bytes, and the offset runs from the start of the file: {150, 2} means bytes
// 150 and 151.
struct ImageSegment {
    std::uint32_t offset;
    std::uint32_t length;
};

// `size` bytes counting up from 0, the total-size field and a table of the
// segments; `declaredSize` 0 declares the true size.
Bytes SegmentedBytes(std::size_t size, std::vector<ImageSegment> segments, std::uint32_t declaredSize = 0)
{
    Bytes bytes(size);
    // Each byte equals its own offset (modulo 256), so the joined bytes expected below read
    // directly as file positions. This must run before the header fields are written, or it would
    // overwrite them.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    ImagePut32(bytes, 56, declaredSize != 0 ? declaredSize : static_cast<std::uint32_t>(size));
    ImagePut32(bytes, 68, static_cast<std::uint32_t>(segments.size()));
    for (std::size_t n = 0; n < segments.size(); ++n) {
        // Entries are 20 bytes apart from offset 76, so the second one (n = 1) starts at 96 and
        // has its offset at 100 and its length at 104. The rest of an entry keeps the counting
        // pattern.
        ImagePut32(bytes, 76 + 20 * n + 4, segments[n].offset);
        ImagePut32(bytes, 76 + 20 * n + 8, segments[n].length);
    }
    return bytes;
}

class ImageFileFolder : public testing::Test {
protected:
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = (folder_ / name).string();
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // gtest constructs a new fixture for each test, so this path is chosen anew before SetUp
    // creates the folder.
    std::filesystem::path folder_ = SimTest::FreshStateDirectory();
    void SetUp() override { std::filesystem::create_directories(folder_); }
    void TearDown() override { std::filesystem::remove_all(folder_); }
};

TEST_F(ImageFileFolder, OnlyARegularFileWithinTheLargestImageLoads)
{
    const std::string good = Write("good.bin", Bytes(300, 7));
    const std::string empty = Write("empty.bin", {});
    const std::string fifo = (folder_ / "pipe").string();
    // Nothing ever writes to this pipe, so a load that opened it with an ordinary blocking read
    // would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Sparse: the size is refused before a byte is read or allocated.
    const std::string huge = Write("huge.bin", {});
    // One byte over the limit, the smallest size that must be refused.
    std::filesystem::resize_file(huge, std::uintmax_t(FileImage::kMaxLength) + 1);
    const struct {
        std::string path;
        FileImage::LoadFailure failure;
    } cases[] = {
        {good, FileImage::LoadFailure::kNone},
        {empty, FileImage::LoadFailure::kEmpty},
        {(folder_ / "missing.bin").string(), FileImage::LoadFailure::kUnreadable},
        {folder_.string(), FileImage::LoadFailure::kUnreadable},
        {fifo, FileImage::LoadFailure::kUnreadable},
        {huge, FileImage::LoadFailure::kTooLarge},
    };
    for (const auto& c : cases) {
        const FileImage image(c.path);
        EXPECT_EQ(image.GetLoadFailure(), c.failure) << c.path;
        EXPECT_EQ(image.IsLoaded(), c.failure == FileImage::LoadFailure::kNone) << c.path;
        // A failed load must leave nothing behind, so the size is 0 even for the huge file.
        EXPECT_EQ(image.GetSize(), c.failure == FileImage::LoadFailure::kNone ? 300u : 0u) << c.path;
    }
    EXPECT_EQ(FileImage(good).GetData()[299], 7);
}

TEST_F(ImageFileFolder, OnlyAConsistentTableIsJoinedAndABadOneKeepsTheWholeFile)
{
    using Join = FileImage::SegmentJoin;
    // Having a table and joining it are separate answers: a table without entries, or with only
    // empty ones, is recognised yet leaves nothing to join. A file that ends exactly where its
    // table does has none: 76 bytes with no entries, or 76 + 20 = 96 with one. In "beyond the
    // file", 198 + 3 = 201 passes the 200 bytes, and the valid first segment is not kept on its
    // own.
    const struct {
        const char* what;
        Bytes file;
        bool hasTable;
        Join join;
        Bytes joined; // empty: the file stays whole
    } cases[] = {
        {"76 bytes", SegmentedBytes(76, {}), false, Join::kNothingListed, {}},
        {"size field differs", SegmentedBytes(200, {{100, 4}}, 199), false, Join::kNothingListed, {}},
        {"table ends at the last byte", SegmentedBytes(96, {{80, 4}}), false, Join::kNothingListed, {}},
        {"no entries", SegmentedBytes(200, {}), true, Join::kNothingListed, {}},
        {"empty entries", SegmentedBytes(200, {{100, 0}, {150, 0}}), true, Join::kNothingListed, {}},
        {"beyond the file", SegmentedBytes(200, {{100, 4}, {198, 3}}), true, Join::kBeyondFile, {}},
        {"in table order", SegmentedBytes(200, {{150, 2}, {120, 3}}), true, Join::kJoined, {150, 151, 120, 121, 122}},
        {"a range twice", SegmentedBytes(200, {{130, 2}, {130, 2}}), true, Join::kJoined, {130, 131, 130, 131}},
    };
    for (const auto& c : cases) {
        // Not const, because joining changes the image in place; the table is therefore asked
        // about first.
        FileImage image(Write("table.bin", c.file));
        ASSERT_TRUE(image.IsLoaded()) << c.what;
        EXPECT_EQ(image.HasSegmentTable(), c.hasTable) << c.what;
        EXPECT_EQ(image.JoinSegments(), c.join) << c.what;
        // Every outcome other than kJoined must leave the loaded bytes exactly as they were in the
        // file.
        const Bytes expected = c.joined.empty() ? c.file : c.joined;
        EXPECT_EQ(Bytes(image.GetData(), image.GetData() + image.GetSize()), expected) << c.what;
    }
}

TEST_F(ImageFileFolder, TheImageToolsSegmentedFileJoinsToItsImageAndAPlainImageIsNeverSegmented)
{
    const Bytes image = Sim::MakeFirmwareImage({Sim::FirmwareTarget::Drive, "OHS1200G", "H200"}, 5000);
    FileImage segmented(Write("segmented.bin", Sim::MakeSegmentedFirmwareFile(image, 4)));
    ASSERT_TRUE(segmented.HasSegmentTable());
    ASSERT_EQ(segmented.JoinSegments(), FileImage::SegmentJoin::kJoined);
    // Comparing with the image before it was split checks the order, the length and the content of
    // the pieces together.
    EXPECT_EQ(Bytes(segmented.GetData(), segmented.GetData() + segmented.GetSize()), image);

    EXPECT_FALSE(FileImage(Write("plain.bin", image)).HasSegmentTable());
}

} // namespace
