#pragma once
// A server for "arvo" on a free loopback port over a temporary web root, a
// test dispatcher that records what reaches the application, and a raw
// socket client that sends bytes as given and reads what comes back.
#include "app/client/AccessToken.h"
#include "app/client/ApplicationDispatch.h"
#include "app/client/ClientSettings.h"
#include "app/client/LibLog.h"
#include "app/client/RequestReader.h"
#include "app/client/Server.h"
#include "platform/Sockets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace testing_client {

// A text as the page's encodeURIComponent sends it: letters, digits and
// "-_.!~*'()" as they are, every other byte as its upper-case %XX code.
inline std::string PageEncoded(const std::string& text)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || std::string_view("-_.!~*'()").find(c) != std::string_view::npos) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kDigits[byte >> 4];
            encoded += kDigits[byte & 15];
        }
    }
    return encoded;
}

class RawClient {
public:
    explicit RawClient(const std::string& port)
    {
        socket_ = win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP);
        win::sockaddr_in address{};
        address.sin_family = win::AF_INET;
        address.sin_port = win::htons(static_cast<std::uint16_t>(std::stoi(port)));
        address.sin_addr.s_addr = win::htonl(win::INADDR_LOOPBACK);
        connected_ = win::connect(socket_, reinterpret_cast<win::sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { Close(); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return connected_; }
    void Send(const std::string& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            int n = win::send(socket_, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
            if (n <= 0)
                return;
            sent += static_cast<std::size_t>(n);
        }
    }
    // One send without waiting: false when it fails or would block (the
    // server closed the connection, or stopped reading).
    bool SendSome(const std::string& bytes)
    {
        win::WSAPOLLFD entry{socket_, win::POLLOUT, 0};
        if (win::WSAPoll(&entry, 1, 0) != 1 || (entry.revents & (win::POLLERR | win::POLLHUP)) != 0)
            return false;
        return win::send(socket_, bytes.data(), static_cast<int>(bytes.size()), 0) == static_cast<int>(bytes.size());
    }
    // Everything until the server closes, or until the time is up.
    std::string ReadUntilClosed(int milliseconds = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < deadline && ReadSome(50)) {
        }
        return TakeAll();
    }
    // One answer: the head, then as many bytes as its Content-Length says.
    std::string ReadAnswer(int milliseconds = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            auto end = buffer_.find("\r\n\r\n");
            if (end != std::string::npos) {
                std::size_t length = 0;
                auto at = buffer_.find("Content-Length: ");
                if (at != std::string::npos && at < end)
                    length = std::stoul(buffer_.substr(at + 16));
                if (buffer_.size() >= end + 4 + length) {
                    std::string answer = buffer_.substr(0, end + 4 + length);
                    buffer_.erase(0, end + 4 + length);
                    return answer;
                }
            }
            if (std::chrono::steady_clock::now() >= deadline || !ReadSome(100))
                return TakeAll();
        }
    }
    // What one read returns once bytes arrive (empty after the time).
    std::string ReadOnce(int milliseconds = 5000)
    {
        if (!VWDCLIENT_PRIVATE::WaitReadable(socket_, milliseconds))
            return {};
        char chunk[65536];
        int n = win::recv(socket_, chunk, sizeof chunk, 0);
        return n > 0 ? std::string(chunk, static_cast<std::size_t>(n)) : std::string();
    }
    // True when the server has closed the connection (a read gives 0).
    bool ServerClosed(int milliseconds = 3000)
    {
        if (!VWDCLIENT_PRIVATE::WaitReadable(socket_, milliseconds))
            return false;
        char byte;
        return win::recv(socket_, &byte, 1, 0) <= 0;
    }
    // Nothing arrives within the time.
    bool Silent(int milliseconds) { return !VWDCLIENT_PRIVATE::WaitReadable(socket_, milliseconds); }
    // Sends nothing more; reading stays open.
    void ShutdownSend() { win::shutdown(socket_, win::SD_SEND); }
    void Close()
    {
        if (socket_ != win::INVALID_SOCKET)
            win::closesocket(socket_);
        socket_ = win::INVALID_SOCKET;
    }

private:
    // False when the peer closed or an error came.
    bool ReadSome(int milliseconds)
    {
        if (!VWDCLIENT_PRIVATE::WaitReadable(socket_, milliseconds))
            return true;
        char chunk[65536];
        int n = win::recv(socket_, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    std::string TakeAll()
    {
        std::string all;
        all.swap(buffer_);
        return all;
    }

    win::SOCKET socket_;
    bool connected_ = false;
    std::string buffer_;
};

// Lines written to the library log.
class LogCapture : public Common::OutputStream {
public:
    void Write(const void* data, std::size_t length) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        text.append(static_cast<const char*>(data), length);
    }
    std::string Text()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return text;
    }
    std::mutex mutex;
    std::string text;
};

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = std::filesystem::temp_directory_path() /
                ("vw-client-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        VWDCLIENT_PRIVATE::Settings().webRoot = root_.string();
        VWDCLIENT_PRIVATE::SetApplicationDispatcher(
            [this](VWDCLIENT_PRIVATE::HttpRequest&, const std::string& path, const std::string& headerParameters,
                   const std::string& parameters, VWDCLIENT_PRIVATE::HTTPOutputAcceptor& output) {
                ++dispatched;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    lastPath = path;
                    lastParameters = parameters;
                    lastHeaderParameters = headerParameters;
                }
                output.Stream() << answer;
                output.Flush();
                return 200;
            });
        server_ = std::make_unique<VWDCLIENT::Server>(0, "", "arvo");
        char address[64];
        ASSERT_TRUE(server_->Listen(address, sizeof address));
        std::string text = address;
        port = text.substr(text.find(':') + 1);
        host = "127.0.0.1:" + port;
        token = VWDCLIENT_PRIVATE::GetAccessTokenText();
    }
    void TearDown() override
    {
        server_.reset();
        VWDCLIENT_PRIVATE::SetApplicationDispatcher(nullptr);
        VWDCLIENT_PRIVATE::ResetSettingsForTests();
        VWDCLIENT_PRIVATE::ResetLibLogForTests();
        std::filesystem::remove_all(root_);
    }

    void WriteFile(const std::string& name, const std::string& content)
    {
        std::filesystem::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name, std::ios::binary) << content;
    }
    // A GET of HTTP/1.1 with the right Host and any further header lines.
    std::string Get(const std::string& target, const std::string& moreHeaders = "")
    {
        return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + moreHeaders + "\r\n";
    }
    std::string TokenHeader() { return "X-VW-Token: " + token + "\r\n"; }
    // An application call as the interface makes it: a POST with the token.
    std::string Post(const std::string& target, const std::string& body = "", const std::string& moreHeaders = "")
    {
        return "POST " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + TokenHeader() +
               "Content-Length: " + std::to_string(body.size()) + "\r\n" + moreHeaders + "\r\n" + body;
    }
    // One request on a new connection; the whole answer.
    std::string Exchange(const std::string& request)
    {
        RawClient client(port);
        client.Send(request);
        return client.ReadUntilClosed();
    }
    std::string LastPath()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastPath;
    }
    std::string LastHeaderParameters()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastHeaderParameters;
    }
    std::string LastParameters()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastParameters;
    }
    void StopServer() { server_->Shutdown(); }

    std::filesystem::path root_;
    std::string port;
    std::string host;
    std::string token;
    std::string answer = "{\"RequestStatus\" : 0}";
    std::atomic<int> dispatched{0};

private:
    std::mutex mutex_;
    std::string lastPath;
    std::string lastParameters;
    std::string lastHeaderParameters;
    std::unique_ptr<VWDCLIENT::Server> server_;
};

} // namespace testing_client
