// Saving the report onto removable drives: which drives are offered, the
// pieces written, and every refusal leaving no file behind.
#include "app/webui/PresentationServices.h"
#include "app/webui/RemovableDrives.h"
#include "platform/DriveFiles.h"
#include "platform/WinErrors.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Saves go through the drive letter U of a simulated machine, while the tests look at the same
// stick as an ordinary folder on the host. SetUp joins the two by pointing the drive at folder_,
// Stick changes the drive's properties in the middle of a test, and Files lists what a save left
// behind. WriteReportToRemovableDevice answers 0 for a saved report and 3 for the refusals tried
// here. Most refusals are therefore checked twice, by the result and by the files.
class RemovableDrives : public testing::Test {
protected:
    // The machine must be open before its description can be changed. The folder is emptied but
    // not created, so a test that places files on the stick itself has to create it first.
    void SetUp() override
    {
        ASSERT_TRUE(sim_.Opened());
        // The process id keeps test processes that run side by side out of each other's folders.
        folder_ = fs::temp_directory_path() / ("vw-removable-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        Stick([&](win::RemovableDrive& u) { u.folder = folder_.string(); });
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Applies the change to drive U alone and leaves the others as described. It goes through the
    // machine's Change, so the next save sees the new property.
    void Stick(const std::function<void(win::RemovableDrive&)>& change)
    {
        sim_.machine().Change([&](Sim::MachineDescription& machine) {
            for (win::RemovableDrive& drive : machine.removableDrives) {
                if (drive.letter == 'U')
                    change(drive);
            }
        });
    }
    // The error code form of the iterator gives an empty list when the folder does not exist,
    // instead of throwing. The order of directory entries is unspecified, so a test that expects
    // more than one name would have to sort them.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error))
            names.push_back(entry.path().filename().string());
        return names;
    }

    SimTest::MachineScope sim_{SimTest::DescriptionFile{"data/removable_drives.json"}};
    fs::path folder_;
};

TEST_F(RemovableDrives, OnlyRemovableDrivesWithAMediumAreOffered)
{
    const std::vector<VWDOPL::RemovableDevice> devices = VWDOPL::EnumerateRemovableDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].id, "U");
    EXPECT_EQ(devices[0].description, "STICK (U:\\)");
    EXPECT_EQ(devices[1].id, "V");
    // The second drive is described by a text key with its root as the parameter, where the first
    // shows a name of its own.
    EXPECT_EQ(devices[1].description, "STR_REMOVABLE_WINDOWS_DRIVE|V:\\");
}

TEST_F(RemovableDrives, ReportIsWrittenWhole)
{
    // 40000 is no multiple of the 16384-byte piece, so the last piece is a short one. The bytes
    // run through all 256 values, zero included, which would expose code that stops at a NUL or
    // translates line ends.
    std::string report(40000, '\0');
    for (std::size_t i = 0; i < report.size(); ++i)
        report[i] = static_cast<char>(i * 7);
    EXPECT_EQ(VWDOPL::WriteReportToRemovableDevice("U", "KDXReport.zip", report.data(), report.size()), 0);
    EXPECT_EQ(Files(), std::vector<std::string>{"KDXReport.zip"});
    std::stringstream saved;
    saved << std::ifstream(folder_ / "KDXReport.zip", std::ios::binary).rdbuf();
    EXPECT_EQ(saved.str(), report);
    // An empty report is an empty file, and a second save replaces the first.
    EXPECT_EQ(VWDOPL::WriteReportToRemovableDevice("U", "KDXReport.zip", report.data(), 0), 0);
    EXPECT_EQ(fs::file_size(folder_ / "KDXReport.zip"), 0u);
}

TEST_F(RemovableDrives, WritesInPiecesOfSixteenKiB)
{
    const std::string bytes(40000, 'x');
    std::vector<std::size_t> pieces;
    // The callback stands for the device and returns how many bytes it took. Writing goes on only
    // while that equals the number offered.
    EXPECT_TRUE(VWDOPL_PRIVATE::WriteInPieces(bytes.data(), bytes.size(), [&](const char*, std::size_t n) {
        pieces.push_back(n);
        return n;
    }));
    // 16384 + 16384 + 7232 = 40000: two full pieces and the rest.
    EXPECT_EQ(pieces, (std::vector<std::size_t>{16384, 16384, 7232}));
    // A piece not taken whole ends the writing.
    pieces.clear();
    EXPECT_FALSE(VWDOPL_PRIVATE::WriteInPieces(bytes.data(), bytes.size(), [&](const char*, std::size_t n) {
        pieces.push_back(n);
        // One byte less than offered counts as a failure, so the second piece must not be tried.
        return n - 1;
    }));
    EXPECT_EQ(pieces.size(), 1u);
}

TEST_F(RemovableDrives, RefusedSavesLeaveNoFile)
{
    const std::string report(40000, 'r');
    struct Case {
        const char* id;
        const char* name;
    } refused[] = {
        {"Q", "r.zip"},     {"C", "r.zip"},   {"W", "r.zip"},     {"u", "r.zip"},       {"UV", "r.zip"},
        {"", "r.zip"},      {"U", "..\\x.zip"}, {"U", "a/b.zip"}, {"U", "a:b.zip"},     {"U", "a\x01.zip"},
        {"U", "CON"},       {"U", "lpt1.zip"}, {"U", ""},         {"U", ".."},
    };
    // The ids must match exactly: lower-case "u" and "UV" are refused although U is there. The
    // names fail for separators, a colon, a control character, a reserved device name with or
    // without an extension, or for being empty or "..".
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.id) + " " + c.name);
        EXPECT_EQ(VWDOPL::WriteReportToRemovableDevice(c.id, c.name, report.data(), report.size()), 3);
    }
    EXPECT_EQ(VWDOPL::WriteReportToRemovableDevice("U", std::string(256, 'n'), report.data(), report.size()), 3);
    // 255 characters is the longest name taken; the 256 above is one too many.
    EXPECT_EQ(VWDOPL::WriteReportToRemovableDevice("U", std::string(255, 'n'), report.data(), 1), 0);
    // Removed by hand, because the check at the end expects an empty stick.
    fs::remove(folder_ / std::string(255, 'n'));

    // A write-protected stick, then one with too little room.
    Stick([](win::RemovableDrive& u) { u.readOnly = true; });
    EXPECT_EQ(VWDOPL::WriteReportToRemovableDevice("U", "r.zip", report.data(), report.size()), 3);
    // Protection is lifted in the same change, since otherwise the refusal could still come from
    // it. 40000 bytes cannot fit into 32768, so this save fails for lack of room.
    Stick([](win::RemovableDrive& u) {
        u.readOnly = false;
        u.capacityBytes = 32768;
    });
    EXPECT_EQ(VWDOPL::WriteReportToRemovableDevice("U", "r.zip", report.data(), report.size()), 3);
    EXPECT_TRUE(Files().empty());
}

// A save writes into a file it made itself: a file or link someone placed
// on the stick under that name is taken as a name in use, and left alone.
TEST_F(RemovableDrives, ASaveNeverWritesIntoAFileThatWasThereBefore)
{
    // SetUp leaves the folder absent, and the planted files need it.
    fs::create_directories(folder_);
    // Lies outside the stick, so a write that followed the link would change a file the drive does
    // not even hold.
    const fs::path outside = fs::temp_directory_path() / ("vw-outside-" + std::to_string(::getpid()));
    std::ofstream(outside) << "kept";
    std::ofstream(folder_ / "planted.tmp") << "kept";
    fs::create_symlink(outside, folder_ / "link.tmp");
    for (const char* name : {"U:\\planted.tmp", "U:\\link.tmp"}) {
        win::DriveFileWriter file;
        EXPECT_EQ(file.Open(name, true), win::ERROR_FILE_EXISTS) << name;
    }
    std::stringstream planted;
    planted << std::ifstream(folder_ / "planted.tmp").rdbuf();
    EXPECT_EQ(planted.str(), "kept");
    std::stringstream target;
    target << std::ifstream(outside).rdbuf();
    EXPECT_EQ(target.str(), "kept");
    fs::remove(outside);
    const std::string report(100, 'r');
    // The planted names do not block an ordinary save under another name.
    EXPECT_EQ(VWDOPL::WriteReportToRemovableDevice("U", "r.zip", report.data(), report.size()), 0);
}

TEST_F(RemovableDrives, FailedSaveKeepsTheEarlierReport)
{
    const std::string first(10000, '1');
    ASSERT_EQ(VWDOPL::WriteReportToRemovableDevice("U", "r.zip", first.data(), first.size()), 0);
    // The first report uses 10000 of the 20000 bytes. The second, with 15000, would fit only if
    // the first were deleted beforehand, so the refusal shows that the old report is kept until
    // the new one is complete.
    Stick([](win::RemovableDrive& u) { u.capacityBytes = 20000; });
    const std::string second(15000, '2');
    EXPECT_EQ(VWDOPL::WriteReportToRemovableDevice("U", "r.zip", second.data(), second.size()), 3);
    // A single name in the list also means that no partial file of the failed save remains.
    EXPECT_EQ(Files(), std::vector<std::string>{"r.zip"});
    EXPECT_EQ(fs::file_size(folder_ / "r.zip"), first.size());
}

} // namespace
