// The desktop program as a user starts it: on the simulated machine, with
// its printed start URL, its browser start and its ways to end.
#include "app/client/tests/ServerFixture.h"
#include "programs/arvo/tests/ArvoChild.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// One run of arvo with its standard output on a pipe and its standard error
// in a file, in a fresh state, settings and web folder.
class ArvoRun : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() /
                  ("arvo-run-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "web");
        std::ofstream(folder_ / "web" / "arvo.htm") << "start page";
    }
    void TearDown() override
    {
        arvo_.Kill();
        fs::remove_all(folder_);
    }

    void Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {})
    {
        ASSERT_TRUE(arvo_.Start(folder_, arguments, environment, folder_ / "stderr.txt"));
    }
    std::string FirstLine() { return arvo_.FirstLine(); }
    int Exit(int seconds = 180) { return arvo_.Exit(seconds); }

    static std::string Request(const std::string& port, const std::string& target, const std::string& headers)
    {
        testing_client::RawClient client(port);
        client.Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n" + headers + "\r\n");
        return client.ReadAnswer();
    }
    // An application call as the interface makes it: a POST with the token.
    static std::string Call(const std::string& port, const std::string& target, const std::string& token)
    {
        testing_client::RawClient client(port);
        client.Send("POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n" +
                    (token.empty() ? std::string() : "X-VW-Token: " + token + "\r\n") + "Content-Length: 0\r\n\r\n");
        return client.ReadAnswer();
    }

    fs::path folder_;
    ArvoTest::ArvoChild arvo_;
};

TEST_F(ArvoRun, PrintsTheStartUrlThatOpensTheApplicationAndEndsOnSigterm)
{
    Start({"-nobrowser"});
    const std::string url = FirstLine();
    std::string port;
    std::string token;
    ASSERT_TRUE(ArvoTest::ParseStartUrl(url, port, token)) << url << "\n" << ReadFile(folder_ / "stderr.txt");

    // Left for a run of this user that forwards here, and for nobody else.
    const fs::path tokenFile = folder_ / "locks" / ("arvo-" + port + ".token");
    EXPECT_EQ(ReadFile(tokenFile), token + "\n");
    EXPECT_EQ(fs::status(tokenFile).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    const std::string start = Request(port, "/arvo.htm?WLA=1&token=" + token, "");
    EXPECT_TRUE(start.starts_with("HTTP/1.1 200 OK")) << start;
    EXPECT_TRUE(start.ends_with("start page"));
    // No cookie: the page keeps the token and sends it in a header.
    EXPECT_EQ(start.find("Set-Cookie"), std::string::npos) << start;
    const std::string variables = Call(port, "/GetVariables.json?PROP=Vars", token);
    EXPECT_NE(variables.find("\"ApplicationTitle\" : \"QSN Volume Warden\""), std::string::npos) << variables;
    EXPECT_TRUE(Call(port, "/GetVariables.json", "").starts_with("HTTP/1.1 403"));
    EXPECT_TRUE(Request(port, "/ExitApplication.json", "X-VW-Token: " + token + "\r\n").starts_with("HTTP/1.1 405"));

    // A client that keeps calling does not hold the end back.
    std::atomic<bool> polling{true};
    std::thread poller([&] {
        while (polling) {
            Call(port, "/GetVariables.json", token);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto signalled = std::chrono::steady_clock::now();
    ::kill(arvo_.Pid(), SIGTERM);
    EXPECT_EQ(Exit(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(2));
    polling = false;
    poller.join();
    EXPECT_EQ(ReadFile(folder_ / "stderr.txt").find(token), std::string::npos);
    EXPECT_FALSE(fs::exists(tokenFile));
}

TEST_F(ArvoRun, EndsWhenTheBrowserAsksForTheExit)
{
    // A log file that cannot be written is said, and the run goes on
    // without it: a link is not followed into the file it names.
    const fs::path target = folder_ / "elsewhere.log";
    std::ofstream(target) << "";
    fs::create_symlink(target, folder_ / "link.log");
    Start({"-nobrowser", "-lang", "ja", "-vlogfile", (folder_ / "link.log").string()});
    const std::string url = FirstLine();
    ASSERT_TRUE(url.ends_with("/arvo.htm?WLA=1&lang=ja&token=" + url.substr(url.rfind('=') + 1))) << url;
    const std::string port = url.substr(17, url.find('/', 7) - 17);
    const std::string token = url.substr(url.rfind('=') + 1);
    EXPECT_TRUE(Call(port, "/ExitApplication.json", token).starts_with("HTTP/1.1 200"));
    EXPECT_EQ(Exit(), 0);
    EXPECT_NE(ReadFile(folder_ / "stderr.txt").find("arvo: the log file " + (folder_ / "link.log").string() +
                                                    " cannot be written"),
              std::string::npos);
    EXPECT_EQ(fs::file_size(target), 0u);
}

TEST_F(ArvoRun, BadCommandLinesEndWithTheUsageAndNoServer)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-offline"}, {"-lang"}, {"/nobrowser"}, {"-nobrowser", "extra"}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        Start(arguments);
        EXPECT_EQ(FirstLine(), "");
        EXPECT_EQ(Exit(), 101);
        EXPECT_NE(ReadFile(folder_ / "stderr.txt").find("usage: arvo"), std::string::npos);
        arvo_.CloseOutput();
    }
    // Forwarding needs the other server's own token.
    Start({"-nobrowser", "-server", "127.0.0.1:1"});
    EXPECT_EQ(Exit(), 101);
    EXPECT_NE(ReadFile(folder_ / "stderr.txt").find("arvo: cannot read the token of the server 127.0.0.1:1 from"),
              std::string::npos);
}

TEST_F(ArvoRun, OpensThePrivateRedirectPageWithXdgOpen)
{
    // A stand-in for xdg-open that notes its arguments and the page's mode.
    fs::create_directories(folder_ / "bin");
    const fs::path fake = folder_ / "bin" / "xdg-open";
    std::ofstream(fake) << "#!/bin/sh\n"
                           "for a in \"$@\"; do echo \"arg $a\"; done > \"$XDG_OUT.partial\"\n"
                           "stat -c 'mode %a' \"${1#file://}\" >> \"$XDG_OUT.partial\"\n"
                           "grep -c 'token=' \"${1#file://}\" >> \"$XDG_OUT.partial\"\n"
                           "mv \"$XDG_OUT.partial\" \"$XDG_OUT\"\n";
    fs::permissions(fake, fs::perms::owner_all);
    const fs::path seen = folder_ / "xdg.txt";
    Start({}, {"DISPLAY=:99", "PATH=" + (folder_ / "bin").string() + ":/usr/bin:/bin", "XDG_OUT=" + seen.string(),
               "TMPDIR=" + folder_.string()});
    for (int i = 0; i < 1200 && !fs::exists(seen); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string text = ReadFile(seen);
    const std::regex shape("arg file://" + folder_.string() + "/arvo-[A-Za-z0-9]{6}/start\\.htm\nmode 600\n1\n");
    EXPECT_TRUE(std::regex_match(text, shape)) << text;
    ::kill(arvo_.Pid(), SIGINT);
    EXPECT_EQ(Exit(), 0);
    // Nothing printed, and the page gone with the program.
    EXPECT_EQ(FirstLine(), "");
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
        EXPECT_FALSE(entry.path().filename().string().starts_with("arvo-")) << entry.path();
}

} // namespace
