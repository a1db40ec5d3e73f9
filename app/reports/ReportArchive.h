#pragma once
// The zipped report: the renderings of a run, the page that views them, the
// controllers' event-log files and lockup dumps, and last "report.checksum",
// one line per other member with its length and Adler-32 checksum. The
// archive stays in memory until it is written out.
#include "common/ZipInMemoryFile.h"
#include "devicemodel/core/Device.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace Common {
class OutputStream;
}

namespace VWDRPL_PRIVATE {

// Eight upper-case hexadecimal digits of the value, most significant first.
std::string CrcToHex(const std::uint32_t* value);

// "name:<length>:<adler-32>;" and CR LF.
std::string WriteReportChecksum(const std::string& name, const std::string& data);
// The same line for a member known by its length and checksum alone.
std::string ReportChecksumLine(const std::string& name, std::uint32_t length, std::uint32_t checksum);

// Splits the first item off a comma-separated list: `item` gets the text
// before the first comma (the whole list when there is none) and `list` the
// rest; `more` turns false when nothing follows. Start with more = (list not
// empty).
void TakeFirstListItem(bool& more, std::string& list, std::string& item);

// Where the event-notification service keeps the controller's event logs:
// the folder under "ProgramFiles" (else "SystemDrive" and "Program Files")
// and the names "Slot<slot>.txt" and "Slot<slot>.old". False, outputs
// empty, when no device below `root` has the id or it has no slot, or its
// slot text could lead outside the folder.
bool AddControllerEventLogs(const Core::DevicePtr& root, const std::string& id, std::string& folder,
                            std::string& currentName, std::string& previousName);

// The whole file; false when it cannot be opened.
bool ReadEventLogFile(const std::string& folder, const std::string& name, std::string& content);

// What a finished run hands to the archive.
struct ReportArchiveRun {
    bool ssdReport = false;
    // Writes the tree rendered in a format (0 HTML, 1 script object, 2 XML,
    // 3 text) to the stream: the archive takes a page piece by piece as it
    // is rendered and never holds it whole.
    std::function<void(int format, Common::OutputStream& stream)> render;
    // The run's selected ids, joined with ",".
    std::string ids;
    std::time_t stamp = 0;
    // The report library's tree: the controllers' slots and lockup dumps.
    Core::DevicePtr reportRoot;
};

class ReportArchive {
public:
    ReportArchive() = default;
    ReportArchive(const ReportArchive&) = delete;
    ReportArchive& operator=(const ReportArchive&) = delete;
    ~ReportArchive() { Clear(); }

    // Drops the previous archive and builds the run's. A member that cannot
    // be read is left out; its checksum line goes with it.
    void Build(const ReportArchiveRun& run);
    // Finishes the archive when it is still open, then writes its bytes;
    // nothing before any archive was built, or when its writer failed.
    void WriteTo(Common::OutputStream& stream);
    // Drops the archive: WriteTo writes nothing until the next Build.
    void Clear();
    // Whether WriteTo would write anything.
    bool HasArchive() const;
    // The member names, in order, and the checksum text of the last build.
    const std::string& ChecksumText() const { return checksums_; }

private:
    void AddMember(const std::string& name, const std::string& data);
    // A member whose bytes `write` produces into the stream it is given.
    void AddStreamedMember(const std::string& name, const std::function<void(Common::OutputStream&)>& write);
    void AddDiagnosticMembers(const ReportArchiveRun& run);
    void AddEventLogMembers(const ReportArchiveRun& run);
    void AddLockupMembers(const ReportArchiveRun& run);

    // None until the first build and after Clear.
    std::unique_ptr<Common::Compression::_ZipInMemoryFile> zip_;
    void* handle_ = nullptr;
    bool failed_ = false;
    std::time_t stamp_ = 0;
    std::string checksums_;
};

} // namespace VWDRPL_PRIVATE
