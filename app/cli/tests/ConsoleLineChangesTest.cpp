// Whether a console line changed something is decided by what it did,
// whatever kind of line it is: each line of the table runs on a machine of
// its own whose background work stands still, between two readings of
// everything the library holds (every device with its attributes, links and
// operations, and each controller's login). Where the two readings differ,
// the line's answers must say "ChangeSent"; a line that only reads, and one
// refused before it did anything, must say it changed nothing. The table has
// a line for every command word that can change something, on each kind of
// target the word takes.
#include "app/cli/grammar/CommandWordTables.h"
#include "app/cli/tests/PageAndConsoleFixture.h"
#include "app/startup/ReadCacheControl.h"
#include "app/startup/ReenumeratePredicates.h"
#include "app/webui/OPLState.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "platform/sim/FirmwareImage.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace CliTest {
namespace {

// What a line is expected to do.
enum class Does {
    Change,       // changes what a reading shows
    ChangeUnseen, // changes what no reading shows (a LED, a cache flush, a password)
    Read,         // reads only
    Refuse,       // is refused before it does anything
};

// What brings a machine to the state a line needs, beside console lines.
enum class Prepare {
    None,
    // "Create array" opened on two unassigned drives of slot 2, its page
    // still open: the array lives in the library alone, without a logical
    // drive (leaving the page would delete it).
    LibraryOnlyArray,
    // Slot 1's first logical drive holds a boot record with a broken
    // signature.
    BrokenBootRecord,
    // The library runs offline, where the boot settings, automatic
    // configuration and split mirrors are offered.
    Offline,
};

struct LineCase {
    const char* machine;
    const char* line;
    Does does;
    // Console lines run after the preparation, each answered yes at its
    // question.
    std::vector<std::string> before = {};
    Prepare prepare = Prepare::None;
    // Typed at the line's questions, in turn; a question beyond them is
    // declined.
    std::vector<std::string> answers = {};
};

void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.machine << ": " << c.line;
}

std::string MachineFile(const std::string& machine)
{
    if (machine == "default")
        return "platform/sim/machines/default.json";
    return "app/cli/tests/data/" + machine + "_machine.json";
}

// The firmware a flash line names, written where its word stands: for slot
// 1's controller, its drive 1I:1:1 and its SEP 20 on the default machine.
std::string WithFirmwareFiles(std::string line)
{
    struct Image {
        const char* word;
        Sim::FirmwareTarget target;
        const char* model;
        const char* revision;
    };
    const Image images[] = {
        {"CONTROLLER_IMAGE", Sim::FirmwareTarget::Controller, "LANSTEAD", "2.70"},
        {"DRIVE_IMAGE", Sim::FirmwareTarget::Drive, "OHS1200G", "H200"},
        {"SEP_IMAGE", Sim::FirmwareTarget::EnclosureProcessor, "SXB8 ENCL", "1.08"},
    };
    for (const Image& image : images) {
        const std::size_t at = line.find(image.word);
        if (at == std::string::npos)
            continue;
        const std::string path = (std::filesystem::temp_directory_path() / image.word).string();
        const std::vector<std::uint8_t> bytes = Sim::MakeFirmwareImage({image.target, image.model, image.revision}, 3000);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        line.replace(at, std::strlen(image.word), path);
    }
    return line;
}

class ConsoleLineChanges : public PageAndConsole, public testing::WithParamInterface<LineCase> {
protected:
    void SetUp() override
    {
        machine_ = MachineFile(GetParam().machine);
        PageAndConsole::SetUp();
        // Nothing moves on by itself between the readings: a rebuild, an
        // erase or a transformation stands where it is.
        sim_->machine().Change([](Sim::MachineDescription& machine) {
            for (Sim::Adapter& adapter : machine.adapters)
                if (adapter.controller)
                    adapter.controller->transformation.blocksPerSecond = 0;
        });
    }

    // Everything the library holds, read anew: each device below the root
    // with its attributes, links and actions, and the login of each
    // controller.
    std::string Reading()
    {
        const Core::DevicePtr root = VWDOPL_PRIVATE::GetOPLState().deviceManager.GetRootDevice();
        VWDCOMMON::ClearReadCache(root);
        VWDCOMMON::ReenumeratePredicateWithCallback predicate(VWDOPL_PRIVATE::ReenumerateCallbackRegisterDevice);
        root->Reenumerate(predicate);
        ReadEverything(root);
        std::string reading;
        Describe(*root, reading);
        for (const std::string& id : VWDOPL::EnumerateDevices("TypeOrrinArrayController")) {
            const Core::DevicePtr controller = VWDOPL_PRIVATE::GetOPLState().deviceManager.GetDevice(id);
            if (controller)
                reading += "\nlogin " + id + " " +
                           std::to_string(Operations::Encryption(controller).GetSessionRole());
        }
        return reading;
    }

    // A device and all below it: its attributes, the actions it offers and
    // why it offers the others not, and its links.
    static void Describe(Core::Device& device, std::string& text)
    {
        text += "<" + device.GetValueFor("ATTR_NAME_UNIQUE_ID") + "\n";
        for (auto it = device.AttributesBegin(); it != device.AttributesEnd(); ++it)
            text += it->first + "=" + it->second.ToString() + "\n";
        for (auto it = device.OperationsBegin(); it != device.OperationsEnd(); ++it)
            text += "offers " + (*it)->GetName() + "\n";
        for (auto it = device.OperationStatusBegin(); it != device.OperationStatusEnd(); ++it) {
            text += "refuses";
            for (auto attribute = (*it)->AttributesBegin(); attribute != (*it)->AttributesEnd(); ++attribute)
                text += " " + attribute->first + "=" + attribute->second.ToString();
            text += "\n";
        }
        for (auto it = device.AssociationsBegin(); it != device.AssociationsEnd(); ++it) {
            text += "links " + (*it)->GetName();
            for (auto linked = (*it)->DevicesBegin(); linked != (*it)->DevicesEnd(); ++linked)
                text += " " + (*linked)->GetValueFor("ATTR_NAME_UNIQUE_ID");
            text += "\n";
        }
        for (const Core::DevicePtr& child : device.ChildrenSnapshot())
            Describe(*child, text);
        text += ">\n";
    }

    // Every reading a device offers beside its discovery (a show line runs
    // some of them), so that what a line reads is held already.
    static void ReadEverything(const Core::DevicePtr& device)
    {
        for (const Core::DevicePtr& child : device->ChildrenSnapshot())
            ReadEverything(child);
        std::vector<Core::DeviceOperationPtr> reads;
        for (auto it = device->OperationsBegin(); it != device->OperationsEnd(); ++it)
            if ((*it)->GetName().rfind("OPERATION_READ_", 0) == 0)
                reads.push_back(*it);
        for (const Core::DeviceOperationPtr& read : reads)
            device->PerformOperation(read);
    }

    void TearDown() override
    {
        VWDCML_PRIVATE::SetOfflineMode(false);
        Schema::SetOfflineCapabilityMaskEnabled(false);
        PageAndConsole::TearDown();
    }

    void PrepareMachine(Prepare prepare)
    {
        switch (prepare) {
        case Prepare::None:
            return;
        case Prepare::LibraryOnlyArray:
            return LeaveCreateArray();
        case Prepare::BrokenBootRecord:
            return BreakBootRecord();
        case Prepare::Offline:
            VWDCML_PRIVATE::SetOfflineMode(true);
            Schema::SetOfflineCapabilityMaskEnabled(true);
            return;
        }
    }

    void LeaveCreateArray()
    {
        std::string controller;
        for (const std::string& id : VWDOPL::EnumerateDevices("TypeOrrinArrayController"))
            if (VWDOPL_PRIVATE::GetOPLState().deviceManager.GetDevice(id)->GetValueFor("ATTR_NAME_SLOT") == "2")
                controller = id;
        const auto [listed, drives] = Rpc("EnumerateDevices", {"TypeUnassignedDrive", controller});
        ASSERT_TRUE(listed) << error_;
        ASSERT_GE(drives["K"].size(), 2u);
        ASSERT_TRUE(Rpc("SelectDevice", {drives["K"][0], drives["K"][1]}).first) << error_;
        ASSERT_TRUE(Rpc("GetOperationDetails", {"OPERATION_WRITE_CREATE_ARRAY"}).first) << error_;
        ASSERT_NE(Console("ctrl slot=2 show config").find("array A"), std::string::npos);
    }

    void BreakBootRecord()
    {
        for (const Sim::OsDisk& disk : sim_->machine().Os().disks)
            if (disk.identity.storeUnit.starts_with("slot1/ld/")) {
                sim_->machine().WriteUnit(disk.identity.storeUnit, 510, std::vector<std::uint8_t>{0xDE, 0xAD});
                return;
            }
        FAIL() << "slot 1 shows no logical drive to the host";
    }
};

TEST_P(ConsoleLineChanges, SaysSoWheneverWhatTheLibraryHoldsDiffers)
{
    const LineCase& c = GetParam();
    PrepareMachine(c.prepare);
    for (const std::string& line : c.before) {
        const std::string printed = ConsoleAnswering(line, {"y"}).second;
        ASSERT_EQ(printed.find("Error:"), std::string::npos) << line << "\n" << printed;
    }
    const std::string before = Reading();
    const auto [changeSent, printed] = ConsoleAnswering(WithFirmwareFiles(c.line), c.answers);
    const std::string after = Reading();
    const bool differs = before != after;
    SCOPED_TRACE(std::string(c.line) + "\nChangeSent " + (changeSent ? "true" : "false") + ", the readings " +
                 (differs ? "differ" : "are the same") + "\n" + printed);
    if (differs)
        EXPECT_TRUE(changeSent) << "what the library holds changed, and the answer says it did not";
    switch (c.does) {
    case Does::Change:
        EXPECT_TRUE(differs) << "the line changed nothing: the case shows nothing";
        break;
    case Does::ChangeUnseen:
        EXPECT_TRUE(changeSent);
        break;
    case Does::Read:
    case Does::Refuse:
        EXPECT_FALSE(changeSent);
        EXPECT_FALSE(differs);
        break;
    }
}

// clang-format off
const LineCase kLines[] = {
    // The default machine. Slot 1: arrays A (logical drives 1-3, spare
    // 1I:1:7, a rebuild), B (4, 5) and caching array C (6), 1I:1:8
    // unassigned, SEP 20. Slot 2: six unassigned drives (1I:1:1-4,
    // 2E:2:1-2), an expander and a configurable SEP.
    {"default", "ctrl slot=1 show config", Does::Read},
    {"default", "ctrl all show config detail", Does::Read},
    {"default", "ctrl all show status", Does::Read},
    {"default", "ctrl slot=1 pd all show detail", Does::Read},
    {"default", "ctrl slot=1 ld all show detail", Does::Read},
    {"default", "ctrl slot=1 array all show detail", Does::Read},
    {"default", "ctrl slot=2 sep all show detail", Does::Read},
    {"default", "ctrl slot=2 enclosure all show detail", Does::Read},
    {"default", "ctrl slot=1 show ssdinfo detail", Does::Read},
    {"default", "ctrl slot=1 ld 1 modify raid=?", Does::Read},
    {"default", "ctrl slot=2 modify cacheratio=?", Does::Read},
    {"default", "ctrl slot=1 ld 1 showmbr", Does::Read},
    {"default", "ctrl slot=1 target", Does::Read},
    {"default", "set target ctrl slot=1", Does::Read},
    {"default", "set view=physical", Does::Read},
    {"default", "help modify", Does::Read},
    {"default", "version", Does::Read},
    {"default", "ctrl slot=1 diag file=report.zip", Does::Read, {}, Prepare::None, {"report.zip"}},
    {"default", "ctrl slot=1 genkdxrep file=report.zip", Does::Read, {}, Prepare::None, {"report.zip"}},
    {"default", "ctrl slot=1 genssdrep file=report.zip", Does::Read, {}, Prepare::None, {"report.zip"}},
    // The devices the library holds below the controller in use are dropped
    // and the top level is read anew: the page must read it too.
    {"default", "rescan", Does::ChangeUnseen},
    {"default", "ctrl slot=2 create type=ld drives=1I:1:1,1I:1:2 raid=1", Does::Change},
    {"default", "ctrl slot=1 array A create type=ld size=10000 raid=5", Does::Change},
    {"default", "ctrl slot=2 create type=arrayr0 drives=1I:1:3", Does::Change},
    {"default", "ctrl slot=1 modify rebuildpriority=high", Does::Change},
    {"default", "ctrl slot=2 modify spareactivationmode=predictive", Does::Refuse, {"ctrl slot=2 create type=ld drives=1I:1:1,1I:1:2 raid=1"}, Prepare::None, {"y"}},
    {"default", "ctrl slot=1 modify surfacescandelay=3", Does::Change},
    {"default", "ctrl slot=1 modify led=on", Does::ChangeUnseen},
    {"default", "ctrl slot=1 array B modify led=on", Does::ChangeUnseen},
    {"default", "ctrl slot=1 ld 1 modify arrayaccelerator=disable", Does::Change},
    {"default", "ctrl slot=1 ld 1 modify led=on", Does::ChangeUnseen},
    {"default", "ctrl slot=2 pd 1I:1:1 modify led=on", Does::ChangeUnseen},
    {"default", "ctrl slot=1 pd 1I:1:8 modify disablepd forced", Does::Change},
    {"default", "ctrl slot=2 sep all modify sepzoning=?", Does::Read},
    {"default", "ctrl slot=2 sep all modify sepzoning=off", Does::Change},
    {"default", "ctrl slot=2 sep all modify configurationmode=1", Does::Refuse},
    {"default", "ctrl slot=2 delete forced", Does::Change, {"ctrl slot=2 create type=ld drives=1I:1:1,1I:1:2 raid=1"}},
    {"default", "ctrl slot=1 array B delete forced", Does::Change},
    {"default", "ctrl slot=1 ld 5 delete forced", Does::Change},
    {"default", "ctrl slot=1 ld 1 fixmbr", Does::Read},
    {"default", "ctrl slot=1 ld 1 fixmbr", Does::ChangeUnseen, {}, Prepare::BrokenBootRecord, {"y"}},
    {"default", "ctrl slot=1 pd 1I:1:1 flash forced file=DRIVE_IMAGE", Does::Change},
    {"default", "ctrl slot=1 sep 20 flash forced file=SEP_IMAGE", Does::Change},
    {"default", "ctrl slot=1 flash forced file=CONTROLLER_IMAGE", Does::Change},
    // An array that "Create array" left in the library alone.
    {"default", "ctrl slot=2 array A delete forced", Does::Change, {}, Prepare::LibraryOnlyArray},
    {"default", "ctrl slot=2 array A add spares=1I:1:3", Does::Change, {}, Prepare::LibraryOnlyArray},
    {"default", "ctrl slot=2 array A remove spares=1I:1:3", Does::Change, {"ctrl slot=2 array A add spares=1I:1:3"}, Prepare::LibraryOnlyArray},
    // Refused before anything is done.
    {"default", "ctrl slot=1 frobnicate", Does::Refuse},
    {"default", "ctrl slot=9 ld 1 delete forced", Does::Refuse},
    {"default", "ctrl slot=1 modify cacheratio=25/75", Does::Refuse},
    {"default", "ctrl slot=1 array A modify sparetype=autoreplace", Does::Refuse},
    {"default", "ctrl slot=1 array A remove spares=1I:1:7", Does::Refuse},
    {"default", "ctrl slot=1 delete forced", Does::Refuse},
    {"default", "ctrl slot=2 autoconfig", Does::Refuse},
    {"default", "ctrl slot=2 modify cacheratio=25/75", Does::Refuse},
    {"default", "ctrl slot=1 ld 1 modify size=max forced", Does::Refuse},
    {"default", "ctrl slot=1 array B add spares=1I:1:8", Does::Refuse},
    {"default", "ctrl slot=1 ld 5 delete", Does::Refuse},
    {"default", "ctrl slot=1 ld 5 modify led=sideways", Does::Refuse},
    // The move machine: slot 1 as the default machine's, without a caching
    // array; 2I:2:5-12 unassigned.
    {"move", "ctrl slot=1 create type=ldcache drives=2I:2:5,2I:2:6 datald=2", Does::Change},
    {"move", "ctrl slot=1 array B add drives=2I:2:7,2I:2:8", Does::Change},
    {"move", "ctrl slot=1 array B add spares=2I:2:9", Does::Change},
    {"move", "ctrl slot=1 ld 4 add drives=2I:2:7,2I:2:8", Does::Change},
    {"move", "ctrl slot=1 array B modify drives=2I:2:7,2I:2:8,2I:2:9,2I:2:10", Does::Change},
    {"move", "ctrl slot=1 ld 5 modify drives=2I:2:7,2I:2:8,2I:2:9,2I:2:10", Does::Change, {}, Prepare::None, {"y"}},
    {"move", "ctrl slot=1 ld 6 modify size=max forced", Does::Change, {"ctrl slot=1 create type=ld drives=2I:2:7,2I:2:8 raid=1 size=10000"}},
    {"move", "ctrl slot=1 ld 4 modify raid=0 forced", Does::Change},
    {"move", "ctrl slot=1 array C modify sparetype=autoreplace", Does::Refuse, {"ctrl slot=1 create type=ld drives=2I:2:7,2I:2:8 raid=1", "ctrl slot=1 array C add spares=2I:2:9"}},
    {"move", "ctrl slot=1 array B remove spares=2I:2:9", Does::Change, {"ctrl slot=1 array B add spares=2I:2:9"}},
    {"move", "ctrl slot=1 array C splitmirror action=splitwithbackup", Does::Refuse, {"ctrl slot=1 create type=ld drives=2I:2:7,2I:2:8 raid=1"}},

    {"move", "ctrl slot=1 array B remove drives=2I:2:3,2I:2:4", Does::Change, {"ctrl slot=1 ld 5 delete forced"}},
    {"move", "ctrl slot=1 array B heal drives=2I:2:7", Does::Change, {"ctrl slot=1 pd 2I:2:1 modify disablepd forced"}},
    {"move", "ctrl slot=1 array B modify consolidatespace", Does::Refuse, {"ctrl slot=1 ld 4 delete forced"}, Prepare::None, {"y"}},
    {"move", "ctrl slot=1 setcache action=flushdisable", Does::Change},
    {"move", "ctrl slot=1 reenablecache", Does::ChangeUnseen, {"ctrl slot=1 setcache action=flushdisable"}},
    // The encryption machine (see EncryptionMachine.h).
    {"encryption_cli", "ctrl slot=2 login user=crypto password=Crypto-Officer1!", Does::Change},
    {"encryption_cli", "ctrl slot=2 login user=crypto", Does::Change, {}, Prepare::None, {"Crypto-Officer1!"}},
    {"encryption_cli", "ctrl slot=5 logout user=crypto", Does::Change, {"ctrl slot=5 login user=crypto password=Crypto-Officer1!"}},
    {"encryption_cli", "ctrl slot=5 logout user=crypto", Does::Refuse},
    {"encryption_cli", "ctrl slot=2 setpasswd suser=user spassword=Another-User-8!", Does::ChangeUnseen, {"ctrl slot=2 login user=crypto password=Crypto-Officer1!"}},
    {"encryption_cli", "ctrl slot=2 setrecoveryparams question=Sixteen-bytes-qq answer=Recovery-Answer-22", Does::Change, {"ctrl slot=2 login user=crypto password=Crypto-Officer1!"}},
    {"encryption_cli", "ctrl slot=2 recoverpassword password=Recovered-Pass1!", Does::Change, {}, Prepare::None, {"Basement-Room-B7"}},
    {"encryption_cli", "ctrl slot=2 setmasterkey masterkey=Renamed-Key-02", Does::ChangeUnseen, {"ctrl slot=2 login user=crypto password=Crypto-Officer1!"}},
    {"encryption_cli", "ctrl slot=2 clearencryptionconfig", Does::Change, {}, Prepare::None, {"y"}},
    {"encryption_cli", "ctrl slot=2 clearencryptionconfig", Does::Refuse},
    {"encryption_cli", "ctrl slot=1 enableencryption encryption=on eula=yes masterkey=First-Master-01 password=Abcdef1#", Does::Change},
    {"encryption_cli", "ctrl slot=1 expresslocalencryption eula=yes", Does::Change, {}, Prepare::None, {"y"}},
    {"encryption_cli", "ctrl slot=5 rekey forced", Does::Change, {"ctrl slot=5 login user=crypto password=Crypto-Officer1!"}},
    {"encryption_cli", "ctrl slot=5 ld 1 rekey forced", Does::Change, {"ctrl slot=5 login user=crypto password=Crypto-Officer1!"}},
    {"encryption_cli", "ctrl slot=3 rescankeys", Does::ChangeUnseen, {"ctrl slot=3 login user=crypto password=Crypto-Officer1!"}},
    {"encryption_cli", "ctrl slot=3 setmasterkeycache masterkeycache=on retrycnt=5 retryinterval=30", Does::Refuse, {"ctrl slot=3 login user=crypto password=Crypto-Officer1!"}},
    {"encryption_cli", "ctrl slot=2 import masterkey=Imported-Key-03", Does::Refuse, {"ctrl slot=2 login user=crypto password=Crypto-Officer1!"}},
    {"encryption_cli", "ctrl slot=2 setctrlpasswd spassword=abcdefgh", Does::Change, {"ctrl slot=2 login user=crypto password=Crypto-Officer1!"}},
    {"encryption_cli", "ctrl slot=2 removectrlpasswd", Does::Change, {"ctrl slot=2 login user=crypto password=Crypto-Officer1!", "ctrl slot=2 setctrlpasswd spassword=abcdefgh"}},
    {"encryption_cli", "ctrl slot=1 setctrlpasswd spassword=abcdefgh", Does::Refuse},
    {"encryption_cli", "ctrl slot=8 setctrlpasswd spassword=abcdefgh", Does::Refuse},
    {"encryption_cli", "ctrl slot=5 modify fwlock=on", Does::Change, {"ctrl slot=5 login user=crypto password=Crypto-Officer1!"}, Prepare::None, {"y"}},
    {"encryption_cli", "ctrl slot=5 ld 1 modify instantsecureerase forced", Does::ChangeUnseen, {"ctrl slot=5 login user=crypto password=Crypto-Officer1!"}},
    {"encryption_cli", "ctrl slot=5 ld 1 modify volatileencryptionkeys=on", Does::Refuse},
    // The encryption machine of volumes and keys: slot 1 a local key, slot 4
    // a volume waiting for a foreign key, slot 6 encrypted and plaintext
    // volumes.
    {"encryption_keys", "ctrl slot=6 ld 1 encode preservedata=yes", Does::Change, {"ctrl slot=6 login user=crypto password=Crypto-Officer1!"}},
    {"encryption_keys", "ctrl slot=6 ld 3 rekey forced", Does::Change, {"ctrl slot=6 login user=crypto password=Crypto-Officer1!"}},
    {"encryption_keys", "ctrl slot=4 import masterkey=Moved-In-Master-7 user=crypto password=Crypto-Officer1!", Does::Change},
    {"encryption_keys", "ctrl slot=1 setmasterkeycache masterkeycache=on retrycnt=5 retryinterval=30", Does::Change, {"ctrl slot=1 login user=crypto password=Crypto-Officer1!"}},
    // The erase machine: slot 1 array A (logical drives 1, 2, spare 1I:1:5),
    // 1I:1:3, 1I:1:4, 1I:1:7 (SAS) and 1I:1:6 (SATA SSD) unassigned; slot 3
    // with a mixed port and an HBA drive.
    {"boot_erase", "ctrl slot=1 pd 1I:1:3 modify erase erasepattern=zero forced", Does::Change},
    {"boot_erase", "ctrl slot=1 pd 1I:1:6 modify erase erasepattern=block unrestricted=on forced", Does::Change},
    {"boot_erase", "ctrl slot=1 pd 1I:1:7 modify erase erasepattern=crypto unrestricted=on forced", Does::Change},
    {"boot_erase", "ctrl slot=1 pd 1I:1:3 modify stoperase forced", Does::Change, {"ctrl slot=1 pd 1I:1:3 modify erase erasepattern=zero forced"}},
    {"boot_erase", "ctrl slot=1 pd 1I:1:3 modify stoperase forced", Does::Refuse},
    {"boot_erase", "ctrl slot=1 ld 1 modify bootvolume=primary", Does::Change},
    {"boot_erase", "ctrl slot=4 modify hbamode=on forced", Does::Refuse},
    {"boot_erase", "autoconfig", Does::Change, {}, Prepare::Offline, {"y"}},
    {"boot_erase", "ctrl slot=1 modify bootcontroller=enable", Does::Change, {}, Prepare::Offline},
    {"boot_erase", "ctrl slot=2 modify bootcontroller=enable", Does::Refuse},
    {"boot_erase", "ctrl slot=3 modify raidmode=mixed", Does::Refuse},
    {"boot_erase", "ctrl slot=3 pd 1I:2:1 modify clearconfigdata", Does::Refuse, {}, Prepare::None, {"y"}},
    // Controllers of other tests' machines, for what the four above do not
    // offer: shared spares, HBA mode, a split mirror.
    {"config_spares", "ctrl slot=2 array A modify sparetype=autoreplace", Does::Change, {}, Prepare::None, {"y", "y"}},
    {"config_spares", "ctrl slot=2 modify spareactivationmode=predictive", Does::Change, {}, Prepare::None, {"y"}},
    {"modify_controller", "ctrl slot=2 modify hbamode=on forced", Does::Change},
    {"modify_volume", "ctrl slot=4 array A splitmirror action=splitwithbackup", Does::Change, {}, Prepare::Offline, {"y"}},
};
// clang-format on

// The words that change nothing of what the library holds: they read, write
// a report file or set how the console itself prints.
const std::set<std::string> kReadingWords = {"help", "show", "showmbr", "diag", "genkdxrep", "genssdrep", "target",
                                             "set"};

// Each word the language has is in the table, and each that can change
// something has a line that does: a word added later without one fails here.
TEST(ConsoleLineTable, HasALineForEveryCommandWord)
{
    std::set<std::string> changing;
    std::set<std::string> any;
    for (const LineCase& c : kLines) {
        std::istringstream words(c.line);
        for (std::string word; words >> word;) {
            if (std::find(VWDCML_PRIVATE::CommandWords().begin(), VWDCML_PRIVATE::CommandWords().end(), word) ==
                VWDCML_PRIVATE::CommandWords().end())
                continue;
            any.insert(word);
            if (c.does == Does::Change || c.does == Does::ChangeUnseen)
                changing.insert(word);
            break;
        }
    }
    for (const char* word : VWDCML_PRIVATE::CommandWords()) {
        EXPECT_EQ(any.count(word), 1u) << word;
        if (kReadingWords.count(word) == 0)
            EXPECT_EQ(changing.count(word), 1u) << word << " has no line that changes something";
    }
}

std::string CaseName(const testing::TestParamInfo<LineCase>& info)
{
    std::string name = std::to_string(info.index) + "_";
    for (const char c : std::string(info.param.line))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, ConsoleLineChanges, testing::ValuesIn(kLines), CaseName);

} // namespace
} // namespace CliTest
