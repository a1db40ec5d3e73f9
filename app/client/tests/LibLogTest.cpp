// The library log: levels, sinks, the hexadecimal dump and what a request
// writes at each level, secrets masked.
#include "ServerFixture.h"

#include "app/client/ClientInterface.h"
#include "app/client/HTTPHandler.h"

namespace {

using namespace VWDCLIENT_PRIVATE;
using testing_client::LogCapture;
using testing_client::ServerFixture;

class LibLogTest : public ::testing::Test {
protected:
    void SetUp() override { AddLibLogSink(Common::shared_ptr<Common::OutputStream>(sink_)); }
    void TearDown() override { ResetLibLogForTests(); }
    LogCapture* sink_ = new LogCapture;
};

TEST_F(LibLogTest, LinesUpToTheLevelReachEverySink)
{
    EXPECT_EQ(GetLibLogLevelValue(), 0);
    VWDCLIENT::SetLibLogLevel(-3);
    EXPECT_EQ(VWDCLIENT::GetLibLogLevel(), 0);
    LibLogAtLevel(1, "hidden %d", 1);
    LibLog("Client: %s", "always");
    WriteLogLine(0, "zero");
    VWDCLIENT::SetLibLogLevel(2);
    LibLogAtLevel(2, "shown %s", "two");
    LibLogAtLevel(3, "hidden");
    EXPECT_EQ(sink_->Text(), "Client: always\r\nzero\r\nshown two\r\n");

    // A sink added twice gets every line twice.
    Common::shared_ptr<Common::OutputStream> twice(new LogCapture);
    AddLibLogSink(twice);
    AddLibLogSink(twice);
    WriteLogLine(1, "x");
    EXPECT_EQ(static_cast<LogCapture*>(twice.get())->Text(), "x\r\nx\r\n");
}

TEST_F(LibLogTest, HexDumpRowsLineUp)
{
    const std::string body = "ABCDEFGHIJKLMNOP\x01";
    HexDumpLog(body.data(), body.size());
    EXPECT_EQ(sink_->Text(), "");
    SetLibLogLevelValue(4);
    HexDumpLog(body.data(), body.size());
    const std::string expected =
        "      00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0123456789ABCDEF\n\r\n"
        "      ----------------------------------------------------------------\n\r\n"
        " 000  41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 ABCDEFGHIJKLMNOP\r\n"
        " 010  01                                              .\r\n";
    EXPECT_EQ(sink_->Text(), expected);
}

TEST_F(LibLogTest, RowsPastFourKilobytesKeepEveryColumn)
{
    SetLibLogLevelValue(4);
    const std::string body(4097, 'z');
    HexDumpLog(body.data(), body.size());
    const std::string text = sink_->Text();
    EXPECT_NE(text.find("\r\n 1000  7A                                              z\r\n"), std::string::npos);
    EXPECT_NE(text.find(" FF0  7A 7A 7A 7A 7A 7A 7A 7A 7A 7A 7A 7A 7A 7A 7A 7A zzzzzzzzzzzzzzzz\r\n"),
              std::string::npos);
}

TEST(LibLogRedaction, ParametersHideValuesAndTokens)
{
    EXPECT_EQ(RedactParameters("PROP=Result&PN0=Password&PV0=secret&PV12=x&token=abc&PN1=b"),
              "PROP=Result&PN0=Password&PV0=****&PV12=****&token=****&PN1=b");
    EXPECT_EQ(RedactParameters(""), "");
}

class RequestLog : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        AddLibLogSink(Common::shared_ptr<Common::OutputStream>(sink_));
    }
    LogCapture* sink_ = new LogCapture;
};

TEST_F(RequestLog, EachLevelAddsItsLinesWithSecretsMasked)
{
    Exchange(Post("/Quiet.json"));
    EXPECT_EQ(sink_->Text(), "");

    SetLibLogLevelValue(1);
    Exchange(Post("/One.json"));
    EXPECT_EQ(sink_->Text(), "/One.json 200\r\n");

    SetLibLogLevelValue(4);
    // Header names in any case are masked alike.
    Exchange("POST /Set.json?token=" + token + " HTTP/1.1\r\nHost: " + host + "\r\nCookie: VWToken_" + port + "=" +
             token + "\r\nx-vw-token: " + token + "\r\nContent-Length: 20\r\n\r\nPN0=Password&PV0=pw1");
    const std::string text = sink_->Text();
    EXPECT_EQ(text.find(token), std::string::npos);
    EXPECT_EQ(text.find("pw1"), std::string::npos);
    EXPECT_NE(text.find("Request        : PN0=Password&PV0=****&token=****\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("* Cookie : ****\r\n"), std::string::npos);
    EXPECT_NE(text.find("* x-vw-token : ****\r\n"), std::string::npos);
    EXPECT_NE(text.find("Calling App    : /Set.json\r\n"), std::string::npos);
    // The application's answer is not dumped.
    EXPECT_EQ(text.find("0123456789ABCDEF"), std::string::npos);
}

} // namespace
