// Lines a script gets wrong, sent through the console's RPC methods: a "?"
// only answers, a refusal fails the command, and neither changes the
// machine (its saved state and what "ctrl all show config detail" prints).
#include "app/cli/tests/ConsoleOverHttpFixture.h"
#include "platform/sim/FirmwareImage.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace CliTest {
namespace {

struct Refusal {
    const char* line;
    int result;      // of the turn: 0 answered, 3 failed
    int returnCode;  // 0 or 1
    const char* output;
};

class ConsoleRefusals : public ConsoleOverHttp {
protected:
    struct Turn {
        int result = -1;
        int returnCode = -1;
        std::string output;
    };

    Turn Run(const std::string& line)
    {
        const nlohmann::json answer = Answer("/BeginCLICommand.json?PV0=" + Encoded(line));
        return {answer.value("Result", -1), answer.value("ReturnCode", -1), answer.value("OutputBuffer", "")};
    }

    // Each line answers as the row says and leaves the machine as it was.
    void ExpectAnsweredAndUnchanged(const std::vector<Refusal>& rows)
    {
        const std::string before = MachineState();
        for (const Refusal& row : rows) {
            SCOPED_TRACE(row.line);
            const Turn turn = Run(row.line);
            EXPECT_EQ(turn.output, row.output);
            EXPECT_EQ(turn.result, row.result);
            EXPECT_EQ(turn.returnCode, row.returnCode);
            ExpectSame(MachineState(), before);
        }
    }

    // The states are long: a difference is shown where it starts.
    static void ExpectSame(const std::string& now, const std::string& before)
    {
        if (now == before)
            return;
        std::size_t at = 0;
        while (at < now.size() && at < before.size() && now[at] == before[at])
            ++at;
        const std::size_t from = at < 300 ? 0 : at - 300;
        ADD_FAILURE() << "the machine changed at byte " << at << "\nbefore: " << before.substr(from, 600)
                      << "\nnow:    " << now.substr(from, 600);
    }
};

class RefusalsOnTheDefaultMachine : public ConsoleRefusals {
protected:
    std::string MachineDescription() const override { return "platform/sim/machines/default.json"; }
};

// On an array and on a controller, where the create builds the array the
// answer needs and removes it again.
TEST_F(RefusalsOnTheDefaultMachine, AQueryInCreateOnlyListsAndABadValueFails)
{
    const char kNoOptions[] = "\n   There are no options currently available.\n\n";
    ExpectAnsweredAndUnchanged({
        {"ctrl slot=1 array A create type=ld parityinitializationmethod=?", 0, 0, kNoOptions},
        {"ctrl slot=1 array A create type=ld raid=?", 0, 0,
         "\nAvailable options are:\n   0\n   1+0\n   1+0ktw\n   5\n   6\n   50 (default value)\n\n"},
        {"ctrl slot=1 array A create type=ld size=?", 0, 0,
         "\nAvailable options are:\n   Max: 1638398 (Units in MB)\n   Min: 16 (Units in MB)\n\n"},
        {"ctrl slot=1 array A create type=ld stripsize=?", 0, 0,
         "\nAvailable options are:\n   8 kb / Full Stripe Size: 16 kb\n   16 kb / 32 kb\n   32 kb / 64 kb\n"
         "   64 kb / 128 kb\n   128 kb / 256 kb\n   256 kb / 512 kb (default value)\n   512 kb / 1024 kb\n\n"},
        {"ctrl slot=1 array A create type=ld sectors=?", 0, 0,
         "\nAvailable options are:\n   63\n   32 (default value)\n\n"},
        {"ctrl slot=1 array A create type=ld numberparitygroups=?", 0, 0,
         "\nAvailable options are:\n   2 (default value)\n\n"},
        {"ctrl slot=2 create type=ld drives=1I:1:1,1I:1:2 raid=1 parityinitializationmethod=?", 0, 0, kNoOptions},
        {"ctrl slot=2 create type=ld drives=1I:1:1,1I:1:2 raid=?", 0, 0,
         "\nAvailable options are:\n   0\n   1 (default value)\n\n"},
        {"ctrl slot=1 array A create type=ld parityinitializationmethod=bogus", 3, 1,
         "\nError: Invalid parameters. parityinitializationmethod \n\n"
         "          There are no options currently available.\n\n\n"},
    });
}

TEST_F(RefusalsOnTheDefaultMachine, AnIndexThatIsNotPlainDigitsInRangeSelectsNoController)
{
    ExpectAnsweredAndUnchanged({
        {"ctrl index=4294967297 ld all delete forced", 3, 1,
         "\nError: The controller identified by \"index=4294967297\" was not detected.\n\n"},
        {"ctrl index=-4294967295 ld all delete forced", 3, 1,
         "\nError: The controller identified by \"index=-4294967295\" was not detected.\n\n"},
        {"ctrl index=1x ld all delete forced", 3, 1,
         "\nError: The controller identified by \"index=1x\" was not detected.\n\n"},
        {"ctrl index=+1 ld all delete forced", 3, 1,
         "\nError: The controller identified by \"index=+1\" was not detected.\n\n"},
        {"ctrl index=0 ld all delete forced", 3, 1,
         "\nError: The controller identified by \"index=0\" was not detected.\n\n"},
        {"ctrl index=5 ld all delete forced", 3, 1,
         "\nError: The controller identified by \"index=5\" was not detected.\n\n"},
    });
    // Plain digits within the count still select.
    EXPECT_EQ(Run("ctrl index=2 show status").result, 0);
}

TEST_F(RefusalsOnTheDefaultMachine, AMistypedValueWordFailsWhereItsQueryAnswers)
{
    ExpectAnsweredAndUnchanged({
        {"ctrl slot=1 array A create type=ld ssdorrinpath=bogus", 3, 1,
         "\nError: Invalid parameters. ssdorrinpath\nThere are no options currently available.\n"},
        {"ctrl slot=1 array A create type=ld ssdorrinpath=?", 0, 0,
         "Invalid parameters. ssdorrinpath\nThere are no options currently available.\n"},
        {"ctrl slot=1 array A create type=ld arrayaccelerator=bogus", 3, 1,
         "\nError: Invalid parameters. arrayaccelerator\nAvailable options are:\n   enable (default value)\n"
         "   disable\n"},
        {"ctrl slot=1 array A create type=ld arrayaccelerator=?", 0, 0,
         "\nAvailable options are:\n   enable (default value)\n   disable\n\n"},
        {"ctrl slot=1 setcache action=bogus", 3, 1,
         "\nError: \"action=bogus\" is not a valid option for Orrin Array C110-8i in Slot 1\n"
         "Available options are:\n   flushenable\n   flushdisable\n"},
        {"ctrl slot=1 setcache action=?", 0, 0, "\nAvailable options are:\n   flushenable\n   flushdisable\n\n"},
        {"ctrl slot=1 ld 1 modify bootvolume=bogus", 3, 1,
         "\nError: Invalid parameters. bootvolume\nAvailable options are:\n"
         "   primary (current drive: logicaldrive 1)\n   secondary\n   none\n"},
    });
}

class RefusalsOnTheSparesMachine : public ConsoleRefusals {
protected:
    std::string MachineDescription() const override { return "app/cli/tests/data/config_spares_machine.json"; }
};

TEST_F(RefusalsOnTheSparesMachine, AMistypedValueWordFailsWhereItsQueryAnswers)
{
    ExpectAnsweredAndUnchanged({
        {"ctrl slot=0 array A add drives=1I:1:12 drivetype=bogus", 3, 1,
         "\nError: Invalid drive type specified.\nAvailable options are:\n   sas\n"},
        {"ctrl slot=0 array A add drives=1I:1:12 drivetype=?", 0, 0, "\nAvailable options are:\n   sas\n"},
        {"ctrl slot=0 array A remove drives=1I:1:4 modifyparitygroups=bogus", 3, 1,
         "\nError: \"modifyparitygroups=bogus\" is not a valid option for array A\nAvailable options are:\n"
         "   no (reduce number of drives in each parity group) (default value)\n"},
        {"ctrl slot=2 array A add spares=1I:1:13 sparetype=bogus", 3, 1,
         "\nError: \"sparetype=bogus\" is not a valid option for array A\nAvailable options are:\n"
         "   dedicated\n   autoreplace\n"},
        {"ctrl slot=2 array A add spares=1I:1:13 sparetype=?", 0, 0,
         "Available options are:\n   dedicated\n   autoreplace\n"},
        {"ctrl slot=2 array A add spares=1I:1:13 spareactivationmode=off", 3, 1,
         "\nError: \"spareactivationmode=off\" is not a valid option for Orrin Array C110-8i \n"
         "       in Slot 2\nAvailable options are:\n   failure (current value) (default value)\n   predictive\n"},
        {"ctrl slot=2 array A add spares=1I:1:13 spareactivationmode=?", 0, 0,
         "\nAvailable options are:\n   failure (current value) (default value)\n   predictive\n\n"},
        // The modify forms already refused a mistyped word.
        {"ctrl slot=2 array A modify sparetype=bogus", 3, 1,
         "\nError: \"sparetype=bogus\" is not a valid option for array A\n\nAvailable options are:\n"
         "   dedicated (current value) (default value)\n   autoreplace\n\n"},
        {"ctrl slot=2 modify spareactivationmode=bogus", 3, 1,
         "\nError: \"spareactivationmode=bogus\" is not a valid option for Orrin Array\n"
         "       C110-8i in Slot 2\n\nAvailable options are:\n   failure (current value) (default value)\n"
         "   predictive\n\n"},
    });
}

TEST_F(RefusalsOnTheSparesMachine, AHealWithAMissingOrRepeatedDriveIsRefused)
{
    ExpectAnsweredAndUnchanged({
        {"ctrl slot=4 array A heal drives=1I:1:5,1I:1:6,1I:1:99 forced", 3, 1,
         "\nError: Cannot create array. Cannot add physical drive 1I:1:99\n\n"},
        {"ctrl slot=4 array A heal drives=1I:1:5,1I:1:5,1I:1:6 forced", 3, 1,
         "\nError: There cannot be duplicate drives specified.\n\n"},
    });
}

class RefusalsOnTheVolumeMachine : public ConsoleRefusals {
protected:
    std::string MachineDescription() const override { return "app/cli/tests/data/modify_volume_machine.json"; }
};

TEST_F(RefusalsOnTheVolumeMachine, AMoveWithAMissingOrRepeatedDriveOrAMistypedTypeIsRefused)
{
    ExpectAnsweredAndUnchanged({
        {"ctrl slot=0 ld 3 modify drives=3I:3:1,3I:3:2,3I:3:99 forced", 3, 1,
         "\nError: Cannot create array. Cannot add physical drive 3I:3:99\n\n"},
        {"ctrl slot=0 ld 3 modify drives=3I:3:1,3I:3:1,3I:3:2 forced", 3, 1,
         "\nError: There cannot be duplicate drives specified.\n\n"},
        {"ctrl slot=0 ld 3 modify drives=3I:3:1-3I:3:3 drivetype=bogus forced", 3, 1,
         "\nError: Invalid drive type specified.\nAvailable options are:\n   ss_sas\n   sas\n"},
        {"ctrl slot=0 array A modify drives=3I:3:1-3I:3:3 drivetype=bogus forced", 3, 1,
         "\nError: Invalid drive type specified.\n\nAvailable options are:\n   ss_sas\n   sas\n"},
    });
}

// slot=1 has drives 1I:1:1 (it takes deferred updates) and 1I:1:2, slot=3
// has SEP 40.
class RefusalsOnTheFlashMachine : public ConsoleRefusals {
protected:
    std::string MachineDescription() const override { return "app/cli/tests/data/flash_machine.json"; }

    std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // The first bytes of a good image, header included.
    static std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> image)
    {
        image.resize(500);
        return image;
    }
};

TEST_F(RefusalsOnTheFlashMachine, AnImageTheDeviceDoesNotRunIsAFailure)
{
    const std::string drive =
        WriteFile("drive.bin", Cut(Sim::MakeFirmwareImage({Sim::FirmwareTarget::Drive, "OHS1200G", "H200"}, 3000)));
    const std::string sep = WriteFile(
        "sep.bin",
        Cut(Sim::MakeFirmwareImage({Sim::FirmwareTarget::EnclosureProcessor, "SXB24 ENCL G3", "3.40"}, 3000)));
    std::vector<std::uint8_t> noise(3000);
    std::mt19937 bytes(122);
    for (std::uint8_t& b : noise)
        b = static_cast<std::uint8_t>(bytes());
    const std::string random = WriteFile("random.bin", noise);
    const std::string line1 = "ctrl slot=1 pd 1I:1:2 flash forced immediate=enable file=" + drive;
    const std::string line2 = "ctrl slot=3 sep 40 flash forced mode=7 file=" + sep;
    const std::string line3 = "ctrl slot=1 pd 1I:1:1 flash forced file=" + random;
    ExpectAnsweredAndUnchanged({
        {line1.c_str(), 3, 1,
         "Flashing in progress...\n\nError: The device did not activate the new firmware. It still runs "
         "revision\n       H104.\n\n"},
        {line2.c_str(), 3, 1,
         "Flashing in progress...\n\nError: The device did not activate the new firmware. It still runs "
         "revision\n       3.20.\n\n"},
        {line3.c_str(), 3, 1,
         "Flashing in progress...\n\nError: This command did not complete properly. Please check your "
         "configuration \n       for possible hardware or configuration problems. Use the \"show\" command \n"
         "       on devices to show additional details about the configuration.\n\n"},
    });
}

} // namespace
} // namespace CliTest
