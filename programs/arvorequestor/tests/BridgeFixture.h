#pragma once
// A private responder world for one test: a temporary program folder with
// the test host copied in as "arvoserver", a private lock folder (so the
// slot table and the pipe are the test's own), the broker on a thread of
// this process, its log lines, and the requestor run as a program.
#include "common/OutputStream.h"
#include "common/SharedPtr.h"
#include "programs/arvorequestor/SharedSlotTable.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace BridgeTesting {

// A reply frame taken apart; `complete` when its lengths cover every byte.
struct Frame {
    bool complete = false;
    std::string contentType;
    std::string token;
    std::string body;
};
Frame ParseFrame(const std::string& bytes);

struct ProcessResult {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

// A loopback listener of another user ("nobody"), in a process of its own,
// that takes every connection and keeps what arrives. Needs root to become
// that user; `Ready` tells whether it listens. An IPv6-only listener on
// every address is made as this user when the tests do not run as root.
class ForeignListener {
public:
    // On that port when given, else on one the system picks.
    explicit ForeignListener(std::uint16_t port = 0, bool ipv6Only = false);
    ~ForeignListener();
    ForeignListener(const ForeignListener&) = delete;
    ForeignListener& operator=(const ForeignListener&) = delete;

    bool Ready() const { return port_ != 0; }
    std::uint16_t Port() const { return port_; }
    // Ends the listener after it took what is pending; the bytes received
    // over all its connections.
    std::string Received();

private:
    pid_t pid_ = -1;
    int stop_ = -1;
    int results_ = -1;
    std::uint16_t port_ = 0;
    std::string received_;
};

class Bridge : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void StartBroker();
    // Sets the stop event and waits for the broker to end.
    void StopBroker();
    std::string Log() const;

    // The eleven arguments of a request (program name first); `query` is
    // argument 10.
    static std::vector<std::string> RequestArguments(const std::string& token, const std::string& path,
                                                     const std::string& language, const std::string& method,
                                                     const std::string& query = "");
    // Runs the requestor program with these arguments (program name
    // replaced), within 90 s.
    ProcessResult RunRequestor(std::vector<std::string> arguments, bool asNobody = false);

    // The arguments and process id the host of a slot recorded, waiting up
    // to 10 s for them.
    std::optional<nlohmann::json> HostRecord(int index);
    // Waits up to that long for the slot's in-use byte to clear.
    bool WaitForSlotFree(int index, int seconds = 20);
    // The responder's table as the requestor sees it (null without one).
    ArvoBridge::SharedSlotMapping OpenTable() { return ArvoBridge::OpenSharedSlots(); }

    std::filesystem::path folder_;
    std::filesystem::path programFolder_;
    std::string requestorPath_ = VW_REQUESTOR;

private:
    std::thread broker_;
    struct LogCapture* log_ = nullptr;
    Common::shared_ptr<Common::OutputStream> logSink_;
};

} // namespace BridgeTesting
