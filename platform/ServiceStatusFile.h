#pragma once
// The status of a running service, kept in "service-<escaped name>.status"
// in the lock directory. The service's process holds the file locked for as
// long as it runs and rewrites it on every status change; a file that no
// process holds means the service is stopped, however it ended.
#include "platform/Services.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Platform {

struct ServiceStatusRecord {
    win::SERVICE_STATUS status{};
    int processId = 0;
    // Rises each time the service has handled a control.
    std::uint32_t controlsHandled = 0;
};

std::string ServiceStatusPath(const std::string& name);

// What the running service last wrote; nothing when no process holds the
// file (or it is not this user's or root's).
std::optional<ServiceStatusRecord> ReadServiceStatus(const std::string& name);

// The service's side: opened when the service connects, held until it ends.
class ServiceStatusFile {
public:
    ServiceStatusFile() = default;
    ServiceStatusFile(const ServiceStatusFile&) = delete;
    ServiceStatusFile& operator=(const ServiceStatusFile&) = delete;
    ~ServiceStatusFile();

    // False with errno (EAGAIN when another process runs the service).
    bool Open(const std::string& name);
    bool Write(const ServiceStatusRecord& record);
    // Removes the file, then lets it go.
    void Close();

private:
    int fd_ = -1;
    std::string path_;
};

} // namespace Platform
