// Physical and tape drives shown through the executor on the default
// machine: the logical view's array groups, a drive's detail block, the
// physical view's enclosure groups, tape drives and the erase-pattern form.
#include "app/cli/tests/ExecutorFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace CliTest {
namespace {

const char kSlot1[] = "Orrin Array C110-8i in Slot 1\n";

std::string SummaryLine(const std::string& address, const std::string& rest)
{
    const std::string port = address.substr(0, 2);
    const std::string box = address.substr(3, 1);
    const std::string bay = address.substr(5);
    return "      physicaldrive " + address + " (port " + port + ":box " + box + ":bay " + bay + ", " + rest + ")\n";
}

class ShowDrivesCommand : public ExecutorFixture {
protected:
    void SetUp() override
    {
        ExecutorFixture::SetUp();
        StartExecutor();
    }

    std::string Output(const std::string& line)
    {
        const Turn turn = Begin(line);
        EXPECT_EQ(turn.result, 0) << line;
        return turn.output;
    }

    static std::string ArrayA()
    {
        std::string lines = "\n   array A\n\n";
        for (const char* bay : {"1", "2", "3", "4", "5"})
            lines += SummaryLine(std::string("1I:1:") + bay, "SAS, 1288.4 GB, OK");
        return lines + SummaryLine("1I:1:6", "SAS, 1288.4 GB, Rebuilding") +
               SummaryLine("1I:1:7", "SAS, 1288.4 GB, OK, spare");
    }
    static std::string ArrayBAndCache()
    {
        std::string lines = "\n   array B\n\n";
        for (const char* bay : {"1", "2", "3", "4"})
            lines += SummaryLine(std::string("2I:2:") + bay, "SAS, 2576.9 GB, OK");
        lines += "\n   OrrinCache array C\n\n";
        for (const char* bay : {"5", "6"})
            lines += SummaryLine(std::string("2I:2:") + bay, "Solid State SATA, 858.9 GB, OK");
        return lines;
    }
    static std::string Unassigned1I8() { return SummaryLine("1I:1:8", "SAS, 1932.7 GB, Predictive Failure"); }
};

TEST_F(ShowDrivesCommand, AllDrivesOfAControllerStandUnderTheirArrays)
{
    EXPECT_EQ(Output("ctrl slot=1 pd all show"), "\n" + std::string(kSlot1) + ArrayA() + ArrayBAndCache() +
                                                     "\n   unassigned\n\n" + Unassigned1I8() + "\n");
}

TEST_F(ShowDrivesCommand, TheNamedDriveShowsItsDetailBlock)
{
    EXPECT_EQ(Output("ctrl slot=1 pd 1I:1:1 show"),
              "\n"
              "Orrin Array C110-8i in Slot 1\n"
              "\n"
              "   array A\n"
              "\n"
              "      physicaldrive 1I:1:1\n"
              "         Port: 1I\n"
              "         Box: 1\n"
              "         Bay: 1\n"
              "         Status: OK\n"
              "         Drive Type: Data Drive\n"
              "         Interface Type: SAS\n"
              "         Size: 1288.4 GB\n"
              "         Drive exposed to OS: False\n"
              "         Native Block Size: 512\n"
              "         Rotational Speed: 10000\n"
              "         Firmware Revision: H104\n"
              "         Serial Number: ODR359ABE67\n"
              "         Model: ORRIN   OHS1200G\n"
              "         Current Temperature (C): 30\n"
              "         Maximum Temperature (C): 40\n"
              "         PHY Count: 2\n"
              "         PHY Transfer Rate: 12.0Gbps, Not Attached\n"
              "         Sanitize Erase Supported: True\n"
              "         Sanitize Estimated Max Erase Time: 1 hour(s) 12 minute(s)\n"
              "         Unrestricted Sanitize Supported: True\n"
              "\n"
              "\n");
}

TEST_F(ShowDrivesCommand, EveryDriveInDetailWithTheSsdWearBlock)
{
    const std::string text = Output("ctrl slot=1 pd all show detail");
    const std::size_t ssd = text.find("      physicaldrive 2I:2:5\n");
    ASSERT_NE(ssd, std::string::npos) << text;
    const std::string block = text.substr(ssd, text.find("\n\n", ssd) - ssd);
    EXPECT_NE(block.find("         Interface Type: Solid State SATA\n"), std::string::npos) << block;
    EXPECT_NE(block.find("         Usage remaining: 97.00%\n"
                         "         Power On Hours: 1200\n"),
              std::string::npos)
        << block;
    for (const char* drive : {"1I:1:1\n", "1I:1:7\n", "1I:1:8\n", "2I:2:4\n", "2I:2:6\n"})
        EXPECT_NE(text.find(std::string("      physicaldrive ") + drive + "         Port: "), std::string::npos)
            << drive;
}

TEST_F(ShowDrivesCommand, ThePhysicalViewGroupsByEnclosureWithUnassignedDrivesLast)
{
    Output("set view=physical");
    std::string box1 = "\n   Orrin 8 SFF Drive Backplane at Port 1I, Box 1, OK\n\n";
    std::string box2 = "\n   Orrin 8 SFF Drive Backplane at Port 2I, Box 2, OK\n\n";
    std::string arrayA = ArrayA();
    std::string arrayB = ArrayBAndCache();
    // The same lines as the logical view, without the array headings.
    for (std::string* lines : {&arrayA, &arrayB})
        for (const char* heading : {"\n   array A\n\n", "\n   array B\n\n", "\n   OrrinCache array C\n\n"})
            if (const std::size_t at = lines->find(heading); at != std::string::npos)
                lines->erase(at, std::string(heading).size());
    EXPECT_EQ(Output("ctrl slot=1 pd all show"), "\n" + std::string(kSlot1) + box1 + arrayA + box2 + arrayB +
                                                     "\n\n   Unassigned\n" + box1 + Unassigned1I8() + "\n");
}

TEST_F(ShowDrivesCommand, TapeDrivesInBothForms)
{
    // The default machine's tape drive reports its port and an unknown box
    // and bay, so it is shown by place rather than by SCSI address.
    EXPECT_EQ(Output("ctrl slot=1 tapedrive all show"),
              "\n" + std::string(kSlot1) + "   tapedrive 1E:Unknown:Unknown (port 1E:box Unknown:bay Unknown, OK)\n\n");
    EXPECT_EQ(Output("ctrl slot=1 tapedrive all show detail"), "\n" + std::string(kSlot1) +
                                                                   "   tapedrive 1E:Unknown:Unknown\n"
                                                                   "      Port: 1E\n"
                                                                   "      Box: Unknown\n"
                                                                   "      Bay: Unknown\n"
                                                                   "      Status: OK\n"
                                                                   "      Serial Number: OTP7A10042\n"
                                                                   "      Device Number: 14\n"
                                                                   "      Firmware Revision: T310\n"
                                                                   "      Vendor ID: QS\n"
                                                                   "      Product ID: OR-LTO7 SAS\n"
                                                                   "\n");
}

TEST_F(ShowDrivesCommand, TheErasePatternFormListsTheDrivesThatCanTakeIt)
{
    EXPECT_EQ(Output("ctrl slot=1 pd all show erasepattern=zero"),
              std::string(kSlot1) + "\n   unassigned\n\n" + Unassigned1I8());
    const std::string block = Output("ctrl slot=1 pd all show detail erasepattern=zero");
    EXPECT_EQ(
        block.rfind(std::string(kSlot1) + "\n   unassigned\n\n      physicaldrive 1I:1:8\n         Port: 1I\n", 0), 0u)
        << block;
    EXPECT_NE(block.find("         Status: Predictive Failure\n"), std::string::npos) << block;
}

} // namespace
} // namespace CliTest
