// The saved state of the controllers: written whole through a rename, read
// back on start, and never replaced when it cannot be used.
#include "CissRequest.h"
#include "platform/sim/BlockStore.h"
#include "platform/sim/DescriptionLoader.h"
#include "platform/sim/StateStore.h"

#include "platform/sim/FirmwareImage.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace SimTest;

// Replaces whatever the file held, byte for byte. The stream is closed on return, so the text is
// on file before the next call opens it. A failed write is not reported here and shows only in the
// checks that follow.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Saves one parse of the shipped description and loads the file over a second parse, then compares
// the two field by field.
TEST(StatePersistenceTest, StateOfEveryControllerRoundTrips)
{
    const std::string dir = FreshStateDirectory();
    Sim::MachineDescription machine = Sim::ParseMachineDescription(DefaultDescription());
    const std::string path = Sim::StateFilePath(dir, machine.name);
    std::string error;
    ASSERT_TRUE(Sim::SaveState(path, machine, error)) << error;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        EXPECT_EQ(entry.path().string(), path);  // no temporary file stays behind
    }
    Sim::MachineDescription reread = Sim::ParseMachineDescription(DefaultDescription());
    // Both machines come from the same text, so their drives would match even if nothing were
    // loaded. Emptying the list first means that the logical drives compared below can only have
    // come from the file.
    reread.adapters[0].controller->logicalDrives.clear();
    ASSERT_EQ(Sim::LoadState(path, reread, error), Sim::StateLoad::Loaded) << error;
    const auto& a = machine.adapters[0].controller->logicalDrives;
    const auto& b = reread.adapters[0].controller->logicalDrives;
    // The loop indexes both lists by the length of the first, so a difference in length has to end
    // the test here.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].number, b[i].number);
        EXPECT_EQ(a[i].blocks, b[i].blocks);
        EXPECT_EQ(a[i].dataOffset, b[i].dataOffset);
        EXPECT_EQ(a[i].dataDrives, b[i].dataDrives);
        EXPECT_EQ(a[i].spares, b[i].spares);
        EXPECT_EQ(a[i].uniqueId, b[i].uniqueId);
        EXPECT_EQ(a[i].faultToleranceMode, b[i].faultToleranceMode);
        EXPECT_EQ(a[i].drivesConsumed, b[i].drivesConsumed);
        EXPECT_EQ(a[i].cachingRole, b[i].cachingRole);
    }
    EXPECT_EQ(machine.adapters[0].controller->parameters, reread.adapters[0].controller->parameters);
    EXPECT_EQ(machine.adapters[1].controller->drives.size(), reread.adapters[1].controller->drives.size());
}

// Goes through every controller of the large machine and compares what the round trip above leaves
// out: features, identify overrides, the parameters and the spare and original drives of each
// logical drive.
TEST(StatePersistenceTest, FeaturesOverridesPendingModeAndDriveRolesRoundTrip)
{
    const std::string dir = FreshStateDirectory();
    // VW_SOURCE_DIR names the source tree; without it the path is taken relative to the working
    // directory, three folders up. ReadFile gives an empty text when the file is not found there.
    const std::string large = ReadFile(std::string(std::getenv("VW_SOURCE_DIR") != nullptr ? std::getenv("VW_SOURCE_DIR")
                                                                                            : "../../..") +
                                       "/platform/sim/machines/large.json");
    Sim::MachineDescription machine = Sim::ParseMachineDescription(large);
    const std::string path = Sim::StateFilePath(dir, machine.name);
    std::string error;
    ASSERT_TRUE(Sim::SaveState(path, machine, error)) << error;
    Sim::MachineDescription reread = Sim::ParseMachineDescription(large);
    // The second parse already holds the right values, so they are wiped before the load and a
    // match proves that the file carried them. Each adapter of the description needs a controller,
    // as the pointer is used without a test.
    for (auto& adapter : reread.adapters) {
        adapter.controller->features.clear();
        adapter.controller->identifyOverrides.clear();
        adapter.controller->parameters.clear();
        for (auto& ld : adapter.controller->logicalDrives) {
            ld.activeSpares.clear();
            ld.originalDrives.clear();
        }
    }
    ASSERT_EQ(Sim::LoadState(path, reread, error), Sim::StateLoad::Loaded) << error;
    ASSERT_EQ(machine.adapters.size(), reread.adapters.size());
    for (std::size_t i = 0; i < machine.adapters.size(); ++i) {
        const Sim::ArrayController& a = *machine.adapters[i].controller;
        const Sim::ArrayController& b = *reread.adapters[i].controller;
        EXPECT_EQ(a.features, b.features) << i;
        // Ends the test on a difference in length, as the loop below reads both lists at the same
        // index.
        ASSERT_EQ(a.identifyOverrides.size(), b.identifyOverrides.size()) << i;
        for (std::size_t k = 0; k < a.identifyOverrides.size(); ++k) {
            EXPECT_EQ(a.identifyOverrides[k].field, b.identifyOverrides[k].field);
            EXPECT_EQ(a.identifyOverrides[k].number, b.identifyOverrides[k].number);
        }
        // The pending mode lives in the parameters' NVRAM flags.
        EXPECT_EQ(a.parameters, b.parameters) << i;
        for (std::size_t k = 0; k < a.logicalDrives.size(); ++k) {
            EXPECT_EQ(a.logicalDrives[k].configModuleVersion, b.logicalDrives[k].configModuleVersion);
            EXPECT_EQ(a.logicalDrives[k].activeSpares, b.logicalDrives[k].activeSpares);
            EXPECT_EQ(a.logicalDrives[k].originalDrives, b.logicalDrives[k].originalDrives);
        }
    }
}

// Box 2 names no port and holds the only drive, so the state has to carry a missing port for a box
// and for the drive in it without the load refusing either.
TEST(StatePersistenceTest, ABoxWithoutAPortAndAnIncompatibleCacheModuleRoundTrip)
{
    const std::string description = R"({"name": "loose", "adapters": [{"id": "a", "controller": {
        "model": "LANSTEAD", "cache": {"incompatibleModule": true}, "ports": [{"name": "1I"}],
        "boxes": [{"number": 1, "port": "1I", "bays": 2}, {"number": 2, "bays": 2}],
        "physicalDrives": [{"index": 0, "box": 2, "bay": 1, "sizeGiB": 100}]}}]})";
    const std::string dir = FreshStateDirectory();
    Sim::MachineDescription machine = Sim::ParseMachineDescription(description);
    const std::string path = Sim::StateFilePath(dir, machine.name);
    std::string error;
    ASSERT_TRUE(Sim::SaveState(path, machine, error)) << error;
    Sim::MachineDescription reread = Sim::ParseMachineDescription(description);
    // The description itself sets this flag, so it is turned off here to make sure that only the
    // saved state can turn it on again.
    reread.adapters[0].controller->cache.health.incompatibleModule = false;
    ASSERT_EQ(Sim::LoadState(path, reread, error), Sim::StateLoad::Loaded) << error;
    const Sim::ArrayController& controller = *reread.adapters[0].controller;
    EXPECT_TRUE(controller.cache.health.incompatibleModule);
    ASSERT_EQ(controller.boxes.size(), 2u);
    // A box without a port comes back with an empty port name and counts as internal, and the
    // drive in its bay 1 has the same empty port.
    EXPECT_EQ(controller.boxes[1].port, "");
    EXPECT_FALSE(controller.boxes[1].external);
    EXPECT_EQ(controller.drives.at(0).port, "");

    // A port that is named must still exist.
    EXPECT_THROW(Sim::ParseMachineDescription(R"({"name": "bad", "adapters": [{"id": "a", "controller": {
        "model": "LANSTEAD", "boxes": [{"number": 1, "port": "2I", "bays": 2}]}}]})"),
                 Sim::DescriptionError);
}

// Puts four unusable files in turn at the state's path. Each time the machine must not open, the
// error must name the file and the reason, and the file must keep its content so that its owner
// can still look at it.
TEST(StatePersistenceTest, UnusableStateIsReportedAndLeftAlone)
{
    const std::string dir = FreshStateDirectory();
    const std::string description = DefaultDescription();
    // The file is found only if this name is the one in the shipped description. The "another
    // machine" case differs from it in the machine field alone.
    const std::string path = Sim::StateFilePath(dir, "default");
    // Each case gets further into the load than the one before: text that does not parse, a sound
    // header for another machine, a controller id the machine lacks, and a known controller whose
    // content cannot be. In the last, a RAID 0 volume of 20 blocks lies on a single drive of 10.
    const struct {
        const char* what;
        std::string content;
        const char* message;
    } cases[] = {
        {"cut short", "{\"format\": \"volumewarden-simulated-controllers\", \"vers", "not a JSON document"},
        {"another machine", R"({"format": "volumewarden-simulated-controllers", "version": 1, "machine": "other", "controllers": {}})",
         "machine: saved for another machine"},
        {"unknown controller", R"({"format": "volumewarden-simulated-controllers", "version": 1, "machine": "default",
                                  "controllers": {"slot9": {}}})",
         "controllers.slot9: the machine has no array controller of that id"},
        {"impossible state", R"({"format": "volumewarden-simulated-controllers", "version": 1, "machine": "default",
                                "controllers": {"slot1": {"model": "MARROK", "physicalDrives": [{"index": 0, "blocks": 10}],
                                "ports": [{"name": "1I"}],
                                "arrays": [{"drives": [0], "logicalDrives": [{"number": 0, "raid": "0", "blocks": 20}]}]}}})",
         "controllers.slot1.arrays[0].logicalDrives[0].blocks: larger than its drives"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        WriteFile(path, test.content);
        std::string error;
        EXPECT_EQ(Sim::SimulatedMachine::Open(description, dir, error), nullptr);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(test.message), std::string::npos) << error;
        // A refused start must not write its own state over the file, not even in another layout,
        // so the text is compared whole.
        EXPECT_EQ(ReadFile(path), test.content);
    }
    // With the file gone the same folder opens, which shows that the file alone was the reason for
    // the refusals.
    std::filesystem::remove(path);
    std::string error;
    EXPECT_NE(Sim::SimulatedMachine::Open(description, dir, error), nullptr) << error;
}

// A FIFO in place of the state file or the block store would hold every
// program at start; a link would have the next save replace it, or be read
// from elsewhere. Either is refused at once with one line, and nothing is
// written, there or where the link points.
TEST(StatePersistenceTest, AStateFileOrBlockStoreThatIsNoRegularFileIsRefusedAtOnce)
{
    const std::string root = FreshStateDirectory();
    // The state gets a folder of its own below the root, so that the link's target lies outside
    // the folder the machine works in.
    const std::string dir = root + "/state";
    const std::string outside = root + "/outside.txt";
    std::filesystem::create_directories(dir);
    WriteFile(outside, "kept");
    const std::string description = DefaultDescription();
    // Each of the two paths is tried as each of the three kinds, six refusals in all. The other
    // path does not exist meanwhile, so the error can only be about the one just made.
    for (const std::string& path : {Sim::StateFilePath(dir, "default"), Sim::BlockStorePath(dir, "default")}) {
        const struct {
            const char* what;
            // The lambdas below capture nothing and so convert to this plain function pointer.
            // They share one signature although only the link uses the second path.
            int (*make)(const std::string& path, const std::string& outside);
            const char* message;
        } kinds[] = {
            {"FIFO", [](const std::string& p, const std::string&) { return ::mkfifo(p.c_str(), 0600); },
             " is not a regular file; remove it"},
            {"link", [](const std::string& p, const std::string& o) { return ::symlink(o.c_str(), p.c_str()); },
             " is a symbolic link; remove it"},
            {"folder", [](const std::string& p, const std::string&) { return ::mkdir(p.c_str(), 0700); },
             " is not a regular file; remove it"},
        };
        for (const auto& kind : kinds) {
            SCOPED_TRACE(path + " as a " + kind.what);
            ASSERT_EQ(kind.make(path, outside), 0);
            struct stat before {};
            // lstat looks at the link itself where stat would follow it. The inode noted here is
            // compared after the refusal to show that the entry was not replaced by a new one.
            ASSERT_EQ(::lstat(path.c_str(), &before), 0);
            std::string error;
            EXPECT_EQ(Sim::SimulatedMachine::Open(description, dir, error), nullptr);
            EXPECT_NE(error.find(path + kind.message), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
            struct stat after {};
            ASSERT_EQ(::lstat(path.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            // Had anything been written through the link, it would show in this file.
            EXPECT_EQ(ReadFile(outside), "kept");
            // Clears the name for the next kind, as mkfifo, symlink and mkdir all fail on a name
            // that exists. For the link this removes the link and not its target.
            std::filesystem::remove(path);
        }
    }
}

// A machine description named by VW_MACHINE that is a FIFO would hold the
// program that opens it: it is refused at once.
TEST(StatePersistenceTest, AMachineDescriptionThatIsAFifoIsRefusedAtOnce)
{
    const std::string root = FreshStateDirectory();
    const std::string fifo = root + "/machine.json";
    // No process opens the other end of this FIFO, so a plain blocking open for reading would
    // never return and the test would hang instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    EXPECT_EQ(Sim::SimulatedMachine::OpenFile(fifo, root + "/state", error), nullptr);
    EXPECT_NE(error.find("machine description " + fifo + " cannot be read"), std::string::npos) << error;
}

// The state holds the digests of the passwords and recovery answer, the
// block store what the host wrote: both are the owner's alone, whatever
// the umask, also where an older file was readable by others.
TEST(StatePersistenceTest, TheStateAndTheDisksAreWrittenForTheOwnerAlone)
{
    const std::string dir = FreshStateDirectory();
    const std::string state = Sim::StateFilePath(dir, "default");
    // Stands for the older file: chmod after the write gives it mode 0644 whatever umask the test
    // was started with.
    WriteFile(state, "{}");
    ::chmod(state.c_str(), 0644);
    // Under this umask a file created with the usual 0666 would end as 0644, so a result of 0600
    // has to come from the writer itself. The umask belongs to the whole process and is put back
    // before the checks.
    const mode_t previous = ::umask(022);
    std::string error;
    Sim::MachineDescription machine = Sim::ParseMachineDescription(DefaultDescription());
    // EXPECT and not ASSERT, here and at the block store's save: an early return would leave the
    // changed umask to the tests that run later in this process.
    EXPECT_TRUE(Sim::SaveState(state, machine, error)) << error;
    Sim::BlockStore blocks(Sim::BlockStorePath(dir, "default"));
    const std::uint8_t label[4] = {'V', 'W', 'L', 'B'};
    blocks.Write("disk", 0, label);
    EXPECT_TRUE(blocks.Save(error)) << error;
    ::umask(previous);
    for (const std::string& path : {state, blocks.File()}) {
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0) << path;
        EXPECT_EQ(status.st_mode & 0777, 0600u) << path;
    }
}

// Another user who can write to the state folder may create the name a
// save would use for its temporary file, and keep it open to read every
// later save, or point it elsewhere. Neither a file nor a link planted
// there is written through or becomes the state.
TEST(StatePersistenceTest, ANamePlantedAtTheTemporaryPathIsNeitherWrittenThroughNorRenamedIntoPlace)
{
    const std::string dir = FreshStateDirectory();
    const std::string state = Sim::StateFilePath(dir, "default");
    const std::string blocksPath = Sim::BlockStorePath(dir, "default");
    const std::string outside = dir + "/outside.txt";
    WriteFile(outside, "kept");
    // The saves below run in this process, so its own id gives the names that could be foreseen
    // for their temporaries.
    const std::string pid = std::to_string(::getpid());
    const std::string plantedFile = state + ".tmp." + pid;
    const std::string plantedLink = blocksPath + ".tmp." + pid;
    // The two plants differ on purpose: a regular file waits for the state's save, and a link
    // leading to another file waits for the block store's.
    WriteFile(plantedFile, "planted");
    ASSERT_EQ(::symlink(outside.c_str(), plantedLink.c_str()), 0);
    // Remembers the inode of the planted file. A rename keeps the inode, so finding the same
    // number at the state's path would mean that the plant had become the state.
    struct stat planted {};
    ASSERT_EQ(::stat(plantedFile.c_str(), &planted), 0);

    std::string error;
    Sim::MachineDescription machine = Sim::ParseMachineDescription(DefaultDescription());
    ASSERT_TRUE(Sim::SaveState(state, machine, error)) << error;
    Sim::BlockStore blocks(blocksPath);
    const std::uint8_t label[4] = {'V', 'W', 'L', 'B'};
    blocks.Write("disk", 0, label);
    ASSERT_TRUE(blocks.Save(error)) << error;

    // Both plants must be as they were: the file with its text, the link still a link, and the
    // file it leads to untouched. The saves succeeded all the same, so they used other names.
    EXPECT_EQ(ReadFile(plantedFile), "planted");
    EXPECT_EQ(ReadFile(outside), "kept");
    EXPECT_TRUE(std::filesystem::is_symlink(plantedLink));
    for (const std::string& path : {state, blocksPath}) {
        struct stat saved {};
        // lstat would report a link here if the planted one had been renamed into place, whereas
        // stat would look through it and see a regular file.
        ASSERT_EQ(::lstat(path.c_str(), &saved), 0) << path;
        EXPECT_TRUE(S_ISREG(saved.st_mode)) << path;
        EXPECT_NE(saved.st_ino, planted.st_ino) << path;
        EXPECT_EQ(saved.st_mode & 0777, 0600u) << path;
    }
    // The format name shows that a real state was written at the path and not the word planted
    // before it.
    EXPECT_NE(ReadFile(state).find("volumewarden-simulated-controllers"), std::string::npos);
}

// A process killed between writing its temporary and the rename leaves the
// temporary behind; the next start removes it, but not one of a writer that
// still runs.
TEST(StatePersistenceTest, TemporariesOfEndedWritersAreRemovedAtStart)
{
    const std::string dir = FreshStateDirectory();
    const std::string path = Sim::StateFilePath(dir, "default");
    // A child that ends at once supplies the id of a process that no longer runs. It leaves
    // through _exit so that it neither goes on with the tests nor runs the exit handlers copied
    // from the parent. The parent waits for it because an ended child keeps its id in the process
    // table until it is reaped.
    pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    // Four names for the clean-up to tell apart: an ended writer's id alone, the same id with a
    // further suffix, the id of this process's parent, which still runs, and "x1", which is no
    // process id. Only the first two may go.
    const std::string stale = path + ".tmp." + std::to_string(ended);
    const std::string staleUnique = stale + ".a1B2c3";
    const std::string running = path + ".tmp." + std::to_string(::getppid());
    const std::string other = path + ".tmp.x1";
    for (const std::string& file : {stale, staleUnique, running, other})
        WriteFile(file, "{");
    std::string error;
    // Opening the machine is what triggers the clean-up. The folder holds no state file, so the
    // broken text in the temporaries must not stop the start either.
    EXPECT_NE(Sim::SimulatedMachine::Open(DefaultDescription(), dir, error), nullptr) << error;
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_FALSE(std::filesystem::exists(staleUnique));
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_TRUE(std::filesystem::exists(other));
}

// Sends drive 3 one firmware image that must be refused and one that must be taken, then starts
// the machine again from the same folder and asks the drive for its revision. A revision saved in
// a form the load rejects would fail at that second start.
TEST(StatePersistenceTest, WhatTheHostWritesIsSavedSoThatTheMachineStartsAgain)
{
    const std::string dir = FreshStateDirectory();
    const std::string description = DefaultDescription();
    auto scope = std::make_unique<MachineScope>(description, dir);
    const std::string slot1 = scope->Path("slot1");
    const auto lun = DriveLun(3);
    // The image is built for the model the drive reports, so that the revision is the only thing
    // wrong with the first one.
    const std::string model = scope->machine().Snapshot().adapters.at(0).controller->FindDrive(3)->model;
    // A whole image whose revision is no text is not firmware: refused as
    // a failed download.
    std::vector<std::uint8_t> image = Sim::MakeFirmwareImage({Sim::FirmwareTarget::Drive, model, "\x01\xFF"}, 100);
    // WRITE BUFFER in mode 5, download and save. The length takes bytes 6 to 8, high byte first,
    // and only byte 8 is filled, so the image has to stay below 256 bytes. The same command is
    // sent again with the second image, which therefore needs the same size as the first.
    const std::uint8_t whole[10] = {0x3B, 0x05, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(image.size()), 0};
    const CissAnswer refused = SendCiss(slot1, lun.data(), whole, 10, kOut, image);
    ASSERT_TRUE(refused.sent);
    EXPECT_EQ(refused.scsiStatus, 2);
    // Byte 12 of fixed-format sense data is the additional sense code, and 0x2C is a command
    // sequence error.
    EXPECT_EQ(refused.sense[12], 0x2C);
    // A good one is taken and saved.
    image = Sim::MakeFirmwareImage({Sim::FirmwareTarget::Drive, model, "H300"}, 100);
    EXPECT_EQ(SendCiss(slot1, lun.data(), whole, 10, kOut, image).scsiStatus, 0);
    // The old scope has to go before the new one is built. Assigning directly would construct the
    // second machine while the first still held the state, and the first would save its progress
    // only after the second had read the folder.
    scope.reset();
    scope = std::make_unique<MachineScope>(description, dir);
    // A standard INQUIRY with room for 96 bytes. The product revision is the four characters from
    // byte 32, which is where the new firmware must show.
    const std::uint8_t inquiry[6] = {0x12, 0, 0, 0, 96, 0};
    EXPECT_EQ(Text(SendCiss(scope->Path("slot1"), lun.data(), inquiry, 6, kIn, std::vector<std::uint8_t>(96)).data,
                   32, 4),
              "H300");
}

// A user of a state folder that every user may write to (mode 1777) leaves
// a file of theirs, readable by them alone, at the state file's name. The
// next change saves the state, with its password digests, over it as the
// writer's own file, which that user can no longer read.
TEST(StatePersistenceTest, AStateFileAnotherUserLeftAtItsNameIsSavedOverForTheWriterAlone)
{
    // Giving the file to another user and later becoming that user both need root, so the test is
    // skipped for everyone else.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root saves over another user's file";
    const std::string dir = FreshStateDirectory();
    // The sticky bit of 1777 lets every user create names in the folder but remove or rename only
    // their own.
    ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
    const std::string description = DefaultDescription();
    const std::string state = Sim::StateFilePath(dir, "default");
    std::string error;
    ASSERT_TRUE(Sim::SaveState(state, Sim::ParseMachineDescription(description), error)) << error;
    // The file at the path is a valid state, so the machine starts from it. Only its owner and
    // group, the unprivileged id 65534, and its mode make it another user's private file.
    ASSERT_EQ(::chown(state.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(state.c_str(), 0600), 0);
    {
        // The inner block ends the scope, and with it the save its destructor makes, before the
        // file is examined.
        MachineScope scope(description, dir);
        const auto lun = DriveLun(3);
        const std::string model = scope.machine().Snapshot().adapters.at(0).controller->FindDrive(3)->model;
        // The revision is chosen so that it can be searched for in the saved text below, which
        // tells the new state from the one written before the change.
        const std::vector<std::uint8_t> image =
            Sim::MakeFirmwareImage({Sim::FirmwareTarget::Drive, model, "H300"}, 100);
        const std::uint8_t download[10] = {0x3B, 0x05, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(image.size()), 0};
        ASSERT_EQ(SendCiss(scope.Path("slot1"), lun.data(), download, 10, kOut, image).scsiStatus, 0);
    }
    struct stat saved {};
    ASSERT_EQ(::lstat(state.c_str(), &saved), 0);
    // Writing into the existing file would have kept 65534 as its owner and group. Root's ids show
    // that a new file took its place.
    EXPECT_EQ(saved.st_uid, 0u);
    EXPECT_EQ(saved.st_gid, 0u);
    // The wider mask also takes in the setuid, setgid and sticky bits, which must be clear.
    EXPECT_EQ(saved.st_mode & 07777, 0600u);
    EXPECT_NE(ReadFile(state).find("\"H300\""), std::string::npos);

    // That user tries to read it. Opened from the folder, so that the
    // folders above it refuse nothing.
    const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The folder is opened while the process is still root, and the child inherits the descriptor
    // across the fork.
    ASSERT_GE(folder, 0);
    const std::string name = std::filesystem::path(state).filename().string();
    const pid_t reader = ::fork();
    if (reader == 0) {
        // The order matters: groups first, then the group id, then the user id, because once the
        // user id is given up the process may no longer change the others. All three ids of each
        // kind are set, so root cannot be taken back.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
            ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(2);
        // Opens by name relative to the inherited folder, so the mode of the state file is what
        // decides. The exit code carries the outcome to the parent, as a failed check in the child
        // would not reach the parent's results.
        const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW);
        ::_exit(fd >= 0 ? 0 : errno == EACCES ? 1 : 3);
    }
    ::close(folder);
    ASSERT_GT(reader, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(reader, &status, 0), reader);
    // WEXITSTATUS has a meaning only for a child that exited by itself, so one ended by a signal
    // has to fail here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "0: the user read it; 2: could not become the user; 3: another error";
}

} // namespace
