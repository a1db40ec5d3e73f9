// The flash and report commands over loopback HTTP: the report's file turn
// and its download, an enabled firmware operation that a page request
// cannot point at memory of its choosing, and a call sent while a flash
// holds the console.
#include "app/cli/tests/ConsoleOverHttpFixture.h"
#include "app/client/AccessToken.h"
#include "app/client/RequestReader.h"
#include "app/reports/ReportGenerator.h"
#include "common/Clock.h"
#include "platform/sim/FirmwareImage.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace CliTest {
namespace {

class ConsoleFlashAndReport : public ConsoleOverHttp {
protected:
    std::string MachineDescription() const override { return "app/cli/tests/data/flash_machine.json"; }

    bool WriteBuffersSent()
    {
        for (const Sim::CommandRecord& r : sim_->machine().Log().Entries())
            if (r.kind != Sim::RequestKind::Bmic && !r.cdb.empty() && r.cdb[0] == 0x3B)
                return true;
        return false;
    }
};

TEST_F(ConsoleFlashAndReport, AReportTurnAsksForTheFileAndTheDownloadIsTheArchive)
{
    nlohmann::json answer = Answer("/BeginCLICommand.json?PV0=ctrl%20slot%3D3%20diag%20file%3Dx.zip");
    EXPECT_EQ(answer["Result"], 5);
    EXPECT_EQ(answer["ParamOut"], "x.zip");
    answer = Answer("/ContinueCLICommand.json?PV0=mine.zip");
    EXPECT_EQ(answer["Result"], 1);
    EXPECT_EQ(answer["OutputBuffer"], "");
    const std::string download = Call("/CLIFile.zip");
    // The generator still holds the archive it made for the command.
    Common::OutputStreamToBuffer archive;
    VWDRPL::WriteReportZip(archive);
    ASSERT_FALSE(archive.GetText().empty());
    EXPECT_EQ(download, archive.GetText());
}

TEST_F(ConsoleFlashAndReport, AnEnabledFlashOperationRefusesAnAddressInText)
{
    // The command line enables the drive download for every drive.
    const std::string path = (std::filesystem::temp_directory_path() / "vw-console-flash.bin").string();
    const auto image = Sim::MakeFirmwareImage({Sim::FirmwareTarget::Drive, "OHS1200G", "H200"}, 3000);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    const nlohmann::json flashed = Answer("/BeginCLICommand.json?PV0=ctrl%20slot%3D1%20pd%201I%3A1%3A2%20flash%20"
                                          "forced%20immediate%3Denable%20file%3D" +
                                          path);
    EXPECT_EQ(flashed["OutputBuffer"], "Flashing in progress...\nDone.\n");
    std::filesystem::remove(path);

    // A page request names an address and a size as numbers.
    const Core::DevicePtr drive = *Find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE").begin();
    Call("/GetOperationDetails.json?PV0=OPERATION_WRITE_FLASH_PHYSICAL_DRIVE&PV1=" + IdOf(drive));
    sim_->machine().Log().Clear();
    const nlohmann::json refused = Answer("/ExecuteOperation.json?PN0=ATTR_NAME_BUFFER_ADDRESS&PV0=140737488355328"
                                          "&PN1=ATTR_NAME_BUFFER_SIZE&PV1=3064&PN2=Confirmed&PV2=Yes")["RequestResult"];
    EXPECT_EQ(refused["Status"], "ExecutedWithError");
    // The refusal names the setting and the value it refused.
    EXPECT_EQ(refused["Notes"][0]["NoteContent"][0], "STR_ARGUMENT_VALUE_REFUSED|ATTR_NAME_BUFFER_ADDRESS|140737488355328");
    EXPECT_FALSE(WriteBuffersSent());
}

// Real time, but every pause holds until the test lets it go: a flash that
// waits for its device to come back lasts as long as the test wants.
class HeldClock : public Common::Clock {
public:
    std::uint64_t GetSystemTimeAsFileTime() override { return real_.GetSystemTimeAsFileTime(); }
    void Sleep(std::uint32_t) override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        sleeping_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
    }
    bool WaitUntilSleeping()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [this] { return sleeping_; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    Common::SystemClock real_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool sleeping_ = false;
    bool released_ = false;
};

TEST_F(ConsoleFlashAndReport, AVersionSentDuringALongFlashIsAnsweredWhenTheFlashEnds)
{
    const std::string path = (folder_ / "sep.bin").string();
    const auto image = Sim::MakeFirmwareImage({Sim::FirmwareTarget::EnclosureProcessor, "SXB24 ENCL G3", "3.40"}, 3000);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // A request's own time, shorter than the flash: the call must not be
    // charged for the wait.
    VWDCLIENT_PRIVATE::SetRequestDeadlineForTests(200);
    HeldClock clock;
    Common::ScopedClock scopedClock(clock);
    std::string flashed;
    struct Flash {
        HeldClock& clock;
        std::thread thread;
        // However the test ends, the flash does and the deadline is put back.
        ~Flash()
        {
            clock.Release();
            if (thread.joinable())
                thread.join();
            VWDCLIENT_PRIVATE::SetRequestDeadlineForTests(0);
        }
    } flash{clock, std::thread([&] {
                flashed = Call("/BeginCLICommand.json?PV0=" +
                               Encoded("ctrl slot=3 sep 40 flash forced immediate=enable file=" + path));
            })};
    // The device is resetting: the flash holds the console.
    ASSERT_TRUE(clock.WaitUntilSleeping());

    // As the page sends a call: its parameters in a body after the head.
    const std::string body = "PV0=version";
    testing_client::RawClient version(port_);
    version.Send("POST /BeginCLICommand.json HTTP/1.1\r\nHost: 127.0.0.1:" + port_ +
                 "\r\nX-VW-Token: " + VWDCLIENT_PRIVATE::GetAccessTokenText() +
                 "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    version.Send(body);
    // Long past the request's own time, the call waits without an answer.
    EXPECT_TRUE(version.Silent(600));
    clock.Release();
    flash.thread.join();
    EXPECT_EQ(nlohmann::json::parse(flashed).value("OutputBuffer", "").rfind("Flashing in progress...\n", 0), 0u);
    const std::string answer = version.ReadAnswer(30000);
    ASSERT_EQ(answer.compare(0, 15, "HTTP/1.1 200 OK"), 0) << answer;
    const nlohmann::json turn = nlohmann::json::parse(answer.substr(answer.find("\r\n\r\n") + 4));
    EXPECT_NE(turn.value("OutputBuffer", "").find("ARVOCLI Version: "), std::string::npos) << answer;
}

} // namespace
} // namespace CliTest
