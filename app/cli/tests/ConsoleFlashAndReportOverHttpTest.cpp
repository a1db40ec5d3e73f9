// The flash and report commands over loopback HTTP: the report's file turn
// and its download, and an enabled firmware operation that a page request
// cannot point at memory of its choosing.
#include "app/cli/tests/ConsoleOverHttpFixture.h"
#include "app/reports/ReportGenerator.h"
#include "platform/sim/FirmwareImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

} // namespace
} // namespace CliTest
