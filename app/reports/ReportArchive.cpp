#include "app/reports/ReportArchive.h"

#include "app/reports/ArchiveMemberNames.h"
#include "app/reports/ControllerDebugLog.h"
#include "app/reports/ReportProperty.h"
#include "app/reports/ReportStreams.h"
#include "app/reports/ReportViewerPages.h"
#include "app/startup/ReadCacheControl.h"
#include "app/startup/ReenumeratePredicates.h"
#include "common/Adler32.h"
#include "common/OutputStream.h"
#include "common/RegularFile.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"

#include <cstdlib>
#include <set>

namespace VWDRPL_PRIVATE {

namespace {

constexpr const char* kSaveReportPhrase = "by clicking on the \"Save Report\" button below";
constexpr const char* kXmlMemberPhrase = "in KDXReport.xml";

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The HTML rendering in its viewer page. Only the page's first tag is
// replaced, so a rendering that holds the tag's text is never searched.
void WriteDiagnosticPage(const ReportArchiveRun& run, Common::OutputStream& stream)
{
    // The page's note on metadata too large to show points at the member
    // that holds it: wherever the note stands, the page's or the rendering's.
    ReplacingStream page(stream, kSaveReportPhrase, kXmlMemberPhrase);
    const std::string& viewer = DiagnosticReportViewerPage();
    const std::string tag = kDiagHtmlOutputTag;
    const std::size_t at = viewer.find(tag);
    if (at == std::string::npos) {
        page << viewer;
    } else {
        page.Write(viewer.data(), at);
        run.render(kFormatHtml, page);
        page.Write(viewer.data() + at + tag.size(), viewer.size() - at - tag.size());
    }
    page.Finish();
}

// A member on its way into the archive: gathered into pieces of 64 KiB for
// the zip writer, counted and checksummed as it goes.
class MemberStream : public Common::OutputStream {
public:
    explicit MemberStream(void* archive) : archive_(archive) { pending_.reserve(kPiece); }

    void Write(const void* data, std::size_t length) override
    {
        if (length == 0)
            return;
        const auto* bytes = static_cast<const char*>(data);
        length_ += static_cast<std::uint32_t>(length);
        if (pending_.size() + length > kPiece)
            Flush();
        if (length >= kPiece)
            Send(bytes, length);
        else
            pending_.append(bytes, length);
    }

    // Sends what is gathered; false when the zip writer failed on any piece.
    bool Finish()
    {
        Flush();
        return written_;
    }

    std::uint32_t Length() const { return length_; }
    std::uint32_t Checksum() const { return checksum_; }

private:
    static constexpr std::size_t kPiece = 64 * 1024;

    void Flush()
    {
        Send(pending_.data(), pending_.size());
        pending_.clear();
    }

    // The checksum runs over each piece as it is sent rather than over every
    // small write: the renderings write a few bytes at a time.
    void Send(const char* bytes, std::size_t length)
    {
        if (length == 0)
            return;
        checksum_ = Common::Adler32(checksum_, bytes, static_cast<std::uint32_t>(length));
        // After a failure nothing more goes in; the entry is still closed.
        if (archive_ == nullptr || !written_)
            return;
        written_ = Common::Compression::WriteZipEntry(archive_, bytes, static_cast<std::uint32_t>(length));
    }

    void* archive_;
    std::string pending_;
    bool written_ = true;
    std::uint32_t length_ = 0;
    std::uint32_t checksum_ = Common::Adler32(nullptr, 0);
};

// The ids of a run, whole: "AC:10" selects AC:10, never AC:1.
std::set<std::string> IdSet(std::string ids)
{
    std::set<std::string> set;
    bool more = !ids.empty();
    while (more) {
        std::string item;
        TakeFirstListItem(more, ids, item);
        if (!item.empty())
            set.insert(item);
    }
    return set;
}

// The controller's last crash dump, left on the controller; empty when it
// has none or it cannot be read.
std::string ReadLockupDump(const Core::DevicePtr& controller)
{
    return ReadControllerDebugLog(controller, "ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP",
                                  "ATTR_VALUE_CLEAR_CRASH_DUMP_LOG_FALSE")
        .text;
}

} // namespace

std::string CrcToHex(const std::uint32_t* value)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const unsigned byte = (*value >> shift) & 0xFF;
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

std::string WriteReportChecksum(const std::string& name, const std::string& data)
{
    const auto length = static_cast<std::uint32_t>(data.size());
    return ReportChecksumLine(name, length, Common::Adler32(data.data(), length));
}

std::string ReportChecksumLine(const std::string& name, std::uint32_t length, std::uint32_t checksum)
{
    return name + ":" + CrcToHex(&length) + ":" + CrcToHex(&checksum) + ";\r\n";
}

void TakeFirstListItem(bool& more, std::string& list, std::string& item)
{
    const std::size_t comma = list.find(',');
    if (comma == std::string::npos) {
        item = list;
        more = false;
        return;
    }
    item = list.substr(0, comma);
    if (comma + 1 < list.size())
        list.erase(0, comma + 1);
    else
        more = false;
}

bool AddControllerEventLogs(const Core::DevicePtr& root, const std::string& id, std::string& folder,
                            std::string& currentName, std::string& previousName)
{
    folder.clear();
    currentName.clear();
    previousName.clear();
    if (!root)
        return false;
    Core::DeviceFinder finder(root);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", id));
    const Core::DevicePtr device = finder.FindFirst(Core::DeviceFinder::Subtree);
    if (!device || !device->HasAttribute("ATTR_NAME_SLOT"))
        return false;
    // The slot text becomes part of a file path.
    const std::string slot = device->GetValueFor("ATTR_NAME_SLOT");
    if (slot.empty() || !IsMemberNameSafe(slot))
        return false;
    std::string base = Environment("ProgramFiles");
    if (base.empty()) {
        const std::string drive = Environment("SystemDrive");
        base = drive.empty() ? "" : drive + "/Program Files/";
    }
    folder = base + "/QS/Mirewatch/";
    currentName = "Slot" + slot + ".txt";
    previousName = "Slot" + slot + ".old";
    return true;
}

bool ReadEventLogFile(const std::string& folder, const std::string& name, std::string& content)
{
    // A FIFO in the program's folder would hold the report for ever.
    return Common::ReadRegularFile(folder + "/" + name, content);
}

void ReportArchive::AddMember(const std::string& name, const std::string& data)
{
    if (handle_ != nullptr && zip_->IsOpen()) {
        if (!Common::Compression::AddZipEntry(handle_, name, &stamp_, data.data(),
                                              static_cast<std::uint32_t>(data.size())))
            failed_ = true;
    }
    checksums_ += WriteReportChecksum(name, data);
}

void ReportArchive::AddStreamedMember(const std::string& name,
                                      const std::function<void(Common::OutputStream&)>& write)
{
    const bool open = handle_ != nullptr && zip_->IsOpen();
    const bool opened = open && Common::Compression::OpenZipEntry(handle_, name, &stamp_);
    if (open && !opened)
        failed_ = true;
    MemberStream member(opened ? handle_ : nullptr);
    write(member);
    // Finished also without an entry: the checksum counts what is flushed.
    const bool written = member.Finish();
    if (opened) {
        if (!Common::Compression::CloseZipEntry(handle_) || !written)
            failed_ = true;
    }
    checksums_ += ReportChecksumLine(name, member.Length(), member.Checksum());
}

void ReportArchive::AddDiagnosticMembers(const ReportArchiveRun& run)
{
    AddStreamedMember("KDXReport.htm", [&](Common::OutputStream& stream) { WriteDiagnosticPage(run, stream); });
    AddStreamedMember("KDXReport.txt", [&](Common::OutputStream& stream) { run.render(kFormatText, stream); });
    AddStreamedMember("KDXReport.xml", [&](Common::OutputStream& stream) { run.render(kFormatXml, stream); });
}

void ReportArchive::AddEventLogMembers(const ReportArchiveRun& run)
{
    std::string ids = run.ids;
    bool more = !ids.empty();
    while (more) {
        std::string id;
        TakeFirstListItem(more, ids, id);
        std::string folder, currentName, previousName;
        if (!AddControllerEventLogs(run.reportRoot, id, folder, currentName, previousName))
            continue;
        std::string content;
        if (ReadEventLogFile(folder, currentName, content))
            AddMember(currentName, content);
        // The previous log is worth having even without the current one.
        if (ReadEventLogFile(folder, previousName, content))
            AddMember(previousName, content);
    }
}

void ReportArchive::AddLockupMembers(const ReportArchiveRun& run)
{
    const Core::DevicePtr& root = run.reportRoot;
    if (!root)
        return;
    VWDCOMMON::ClearReadCache(root);
    VWDCOMMON::TopLevelReenumeratePredicate predicate(root);
    root->Reenumerate(predicate);
    const std::set<std::string> ids = IdSet(run.ids);
    for (const Core::DevicePtr& controller : root->ChildrenSnapshot()) {
        if (!controller || controller->GetValueFor("ATTR_NAME_TYPE") != "ATTR_VALUE_TYPE_ARRAY_CONTROLLER" ||
            ids.count(controller->GetValueFor("ATTR_NAME_UNIQUE_ID")) == 0)
            continue;
        const std::string dump = ReadLockupDump(controller);
        if (!dump.empty())
            AddMember("LockupDetails_" + ControllerMemberPart(*controller) + ".bin", dump);
    }
}

void ReportArchive::Build(const ReportArchiveRun& run)
{
    Clear();
    zip_ = std::make_unique<Common::Compression::_ZipInMemoryFile>();
    handle_ = zip_->OpenZip();
    failed_ = handle_ == nullptr;
    stamp_ = run.stamp;
    checksums_.clear();
    if (!run.ssdReport) {
        AddDiagnosticMembers(run);
        AddEventLogMembers(run);
        AddLockupMembers(run);
    } else {
        AddStreamedMember("OrrinSSDWearGaugeReport.txt",
                          [&](Common::OutputStream& stream) { run.render(kFormatText, stream); });
        AddMember("OrrinSSDWearGaugeReport.htm", SSDWearReportViewerPage());
        AddStreamedMember("OrrinSSDWearGaugeReport.js",
                          [&](Common::OutputStream& stream) { run.render(kFormatScriptObject, stream); });
    }
    const std::string checksums = checksums_;
    if (handle_ != nullptr && zip_->IsOpen() &&
        !Common::Compression::AddZipEntry(handle_, "report.checksum", &stamp_, checksums.data(),
                                          static_cast<std::uint32_t>(checksums.size())))
        failed_ = true;
}

void ReportArchive::Clear()
{
    // An archive never written out is finished first, so that its writer is
    // freed.
    if (zip_ && zip_->IsOpen() && handle_ != nullptr)
        Common::Compression::CloseZip(handle_);
    handle_ = nullptr;
    zip_.reset();
    failed_ = false;
    checksums_.clear();
}

void ReportArchive::WriteTo(Common::OutputStream& stream)
{
    if (!zip_)
        return;
    if (zip_->IsOpen() && handle_ != nullptr) {
        if (!Common::Compression::CloseZip(handle_))
            failed_ = true;
    }
    if (!failed_)
        zip_->WriteTo(stream);
}

bool ReportArchive::HasArchive() const
{
    return zip_ && !failed_ && zip_->GetSize() > 0;
}

} // namespace VWDRPL_PRIVATE
