/*
 * Plays the Windows Installer for the simulated machine: it installs and removes the files of a
 * package, and serves queries on a package's Property table through handles. Install and Remove
 * stage their writes in a FileChangeSet, apply them together and only then give the machine the
 * file versions; the state file keeps the same versions, from which RestoreInstalledVersions fills
 * a machine again. Database callers open a database, open a view on it, execute the view with a
 * record and fetch the rows. Updates and inserts change a copy in memory until Commit writes the
 * package back.
 */
#include "platform/sim/PackageInstaller.h"

#include "common/RegularFile.h"
#include "platform/Directories.h"
#include "platform/Environment.h"
#include "platform/Machine.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"
#include "platform/sim/FileChangeSet.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <filesystem>
#include <system_error>

namespace Sim {

namespace {

// Queries are compared as whole text, so another spacing or letter case is a syntax error in
// OpenView. Record fields fill the markers from left to right: the update takes the value first
// and then the name, the insert the name first.
constexpr const char16_t* kSelect = u"SELECT Property.Value FROM Property WHERE Property=?";
constexpr const char16_t* kUpdate = u"UPDATE Property SET Property.Value=? WHERE Property.Property=?";
constexpr const char16_t* kInsert = u"Insert INTO Property (Property.Property, Property.Value) VALUES (?, ?)";

// A null argument reads as an empty string.
std::string Narrow(win::LPCWSTR text)
{
    return text == nullptr ? std::string() : win::Utf16ToUtf8(text);
}

// Asks twice: the first call, without a buffer, gives the length needed, and the second fills the
// buffer. When either fails or the lengths differ, the path comes back unexpanded.
std::string Expanded(const std::string& path)
{
    const std::u16string wide = win::Utf8ToUtf16(path);
    const win::DWORD needed = win::ExpandEnvironmentStringsW(wide.c_str(), nullptr, 0);
    std::u16string out(needed == 0 ? 1 : needed, u'\0');
    if (needed == 0 || win::ExpandEnvironmentStringsW(wide.c_str(), out.data(), needed) != needed) {
        return path;
    }
    // The length counts the terminating null, which would otherwise become the last character of
    // the path.
    out.resize(needed - 1);
    return win::Utf16ToUtf8(out);
}

// The state file: each file's path with its version words, company and
// internal name.
nlohmann::json ReadInstalledFiles(const std::string& path)
{
    // A missing, unreadable or malformed file gives an empty object, not an error: the parser is
    // told not to throw, and its discarded value is not an object. Callers can therefore iterate
    // or add entries without a check.
    std::string text;
    nlohmann::json state =
        Common::ReadRegularFile(path, text, false) ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
    return state.is_object() ? state : nlohmann::json::object();
}

nlohmann::json InstalledFileEntry(const win::VersionResource& resource)
{
    return {{"fileVersion", {resource.fileVersionMS, resource.fileVersionLS}},
            {"productVersion", {resource.productVersionMS, resource.productVersionLS}},
            {"company", resource.companyName},
            {"internalName", resource.internalName}};
}

// A field that is missing or of the wrong type reads as 0 or empty text, so one odd entry does not
// keep the others from being restored.
win::VersionResource InstalledFileResource(const nlohmann::json& entry)
{
    win::VersionResource resource;
    const auto word = [&](const char* name, std::size_t index) -> win::DWORD {
        const auto found = entry.find(name);
        if (found == entry.end() || !found->is_array() || found->size() <= index || !(*found)[index].is_number_unsigned())
            return 0;
        return (*found)[index].get<win::DWORD>();
    };
    const auto text = [&](const char* name) {
        const auto found = entry.find(name);
        return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    if (!entry.is_object())
        return resource;
    resource.fileVersionMS = word("fileVersion", 0);
    resource.fileVersionLS = word("fileVersion", 1);
    resource.productVersionMS = word("productVersion", 0);
    resource.productVersionLS = word("productVersion", 1);
    resource.companyName = text("company");
    resource.internalName = text("internalName");
    return resource;
}

// The two reboot codes count as success: the files are installed, and the code is passed on to the
// caller.
bool Succeeded(unsigned code)
{
    return code == 0 || code == win::ERROR_SUCCESS_REBOOT_REQUIRED || code == win::ERROR_SUCCESS_REBOOT_INITIATED;
}

} // namespace

// Splits NAME=value pairs parted by spaces. A quoted value may hold spaces, and a doubled quote
// inside it stands for one: A=1 B="x ""y""" gives A with 1 and B with x "y". Repeated names are
// all kept, in order.
std::vector<std::pair<std::string, std::string>> ParsePropertyString(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> properties;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t equals = text.find('=', at);
        // A rest without an equals sign is dropped, and the pairs found so far are returned.
        if (equals == std::string::npos) {
            break;
        }
        std::string name = text.substr(at, equals - at);
        std::string value;
        at = equals + 1;
        if (at < text.size() && text[at] == '"') {
            ++at;
            while (at < text.size()) {
                if (text[at] == '"') {
                    // The doubled quote is tested first, as its first half looks just like the
                    // closing one. A value whose closing quote is absent runs to the end of the
                    // text.
                    if (at + 1 < text.size() && text[at + 1] == '"') {
                        value.push_back('"');
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                value.push_back(text[at++]);
            }
        } else {
            // An unquoted value ends at the next space and may be empty: "A= B=2" gives A an empty
            // value and still finds B.
            const std::size_t end = text.find(' ', at);
            value = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? text.size() : end;
        }
        properties.emplace_back(std::move(name), std::move(value));
    }
    return properties;
}

// An empty path switches its file off: without a journal path Journal does nothing, and without a
// state path StageVersions succeeds with nothing staged.
PackageInstaller::PackageInstaller(std::string journalPath, std::string statePath)
    : journalPath_(std::move(journalPath)), statePath_(std::move(statePath))
{}

std::string PackageInstaller::DefaultJournalPath()
{
    return Platform::GetStateDirectory() + "/installer-journal.txt";
}

std::string PackageInstaller::DefaultStatePath()
{
    return Platform::GetStateDirectory() + "/installed-files.json";
}

// Replays the record into the machine. Removed files are still listed, with empty resources, and
// are set like the others.
void PackageInstaller::RestoreInstalledVersions(win::Machine& machine, const std::string& statePath)
{
    const nlohmann::json state = ReadInstalledFiles(statePath);
    for (const auto& [path, entry] : state.items())
        machine.SetVersionResource(path, InstalledFileResource(entry));
}

// Only stages the new record; the disk changes when the caller applies the set. It starts from the
// record as it stands, so files of other packages keep their entries. True also means there was
// nothing to write.
bool PackageInstaller::StageVersions(const Versions& versions, FileChangeSet& changes) const
{
    if (statePath_.empty() || versions.empty())
        return true;
    nlohmann::json state = ReadInstalledFiles(statePath_);
    for (const auto& [path, resource] : versions)
        state[path] = InstalledFileEntry(resource);
    return changes.Stage(statePath_, state.dump(1) + "\n");
}

// Call this after Apply has succeeded, so that the machine does not report versions whose files
// were not written.
void PackageInstaller::RecordVersions(const Versions& versions)
{
    for (const auto& [path, resource] : versions)
        win::GetMachine().SetVersionResource(path, resource);
}

// The closing sentence in nothingDone is used only when every file was put back, since otherwise
// it would not be true.
unsigned PackageInstaller::FailChanges(const FileChangeSet& changes, const std::string& nothingDone)
{
    std::string reason = changes.Problem();
    if (changes.Unrestored().empty())
        return Fail(win::ERROR_INSTALL_FAILURE, reason + "; " + nothingDone);
    // Some files are left as the failed step made them: say which.
    for (const std::string& file : changes.Unrestored())
        reason += "; " + file + " could not be put back as it was";
    return Fail(win::ERROR_INSTALL_FAILURE, reason + ".");
}

// Returns the code it was given, so that a caller can journal, remember and return a failure in
// one statement. LastErrorRecord later hands out what is kept here.
unsigned PackageInstaller::Fail(unsigned code, const std::string& reason)
{
    Journal(reason);
    lastError_ = {code, reason};
    return code;
}

void PackageInstaller::Journal(const std::string& line)
{
    if (journalPath_.empty()) {
        return;
    }
    std::error_code error;
    // The result of this call and of the write is ignored: a journal that cannot be written does
    // not fail the operation it describes.
    std::filesystem::create_directories(std::filesystem::path(journalPath_).parent_path(), error);
    Common::WriteRegularFile(journalPath_, line + "\n", O_APPEND, 0644);
}

win::MSIHANDLE PackageInstaller::NewHandle()
{
    // One counter serves databases, views and records, so a handle belongs to one kind only and
    // CloseHandle can look it up in all three maps.
    return nextHandle_++;
}

win::INSTALLUILEVEL PackageInstaller::SetInternalUI(win::INSTALLUILEVEL level)
{
    Journal("SetInternalUI " + std::to_string(static_cast<int>(level)));
    const win::INSTALLUILEVEL previous = level_;
    // INSTALLUILEVEL_NOCHANGE only asks for the current level.
    if (level != win::INSTALLUILEVEL_NOCHANGE) {
        level_ = level;
    }
    return previous;
}

win::UINT PackageInstaller::InstallProduct(win::LPCWSTR packagePath, win::LPCWSTR commandLine)
{
    const std::string path = Narrow(packagePath);
    const std::string properties = Narrow(commandLine);
    Journal("InstallProduct " + path + " | " + properties);
    // Cleared before the first step that can fail, so that a later LastErrorRecord does not report
    // the failure of an earlier call.
    lastError_.reset();
    InstallerPackage package;
    if (const unsigned code = ReadInstallerPackage(path, package); code != 0) {
        return Fail(code, code == win::ERROR_INSTALL_PACKAGE_INVALID ? path + " is not an installer package."
                                                                      : "The package " + path + " cannot be opened.");
    }
    // Name and value must match exactly, in upper case. Removal is decided before installResult is
    // looked at, so a package whose installation is set to fail can still be removed.
    for (const auto& [name, value] : ParsePropertyString(properties)) {
        if (name == "REMOVE" && value == "ALL") {
            return Remove(package);
        }
    }
    if (!Succeeded(package.installResult)) {
        // A failed installation leaves nothing behind.
        return Fail(package.installResult,
                    "The installation of " + path + " failed with error " + std::to_string(package.installResult) + ".");
    }
    return Install(package);
}

unsigned PackageInstaller::Install(const InstallerPackage& package)
{
    // Every file, the report and the record of versions are written beside
    // their places first, and renamed over them only once all are written:
    // a step that fails leaves the component as it was, and the versions
    // reach the machine only when every step is done. A package file keeps
    // the owner of the file it replaces; the report and the record are the
    // installer's own, whoever left a file at their names.
    FileChangeSet changes;
    Versions versions;
    for (const PackageFile& file : package.files) {
        // The expanded path is also the key in the record. Remove expands the package's path
        // again, so both must see the same environment values to reach the same entry.
        const std::string path = Expanded(file.path);
        if (!changes.Stage(path, "installed\n", FileChangeSet::Owner::Kept))
            return FailChanges(changes, "nothing was installed.");
        win::VersionResource resource;
        resource.fileVersionMS = resource.productVersionMS =
            static_cast<win::DWORD>(file.version[0]) << 16 | file.version[1];
        resource.fileVersionLS = resource.productVersionLS =
            static_cast<win::DWORD>(file.version[2]) << 16 | file.version[3];
        resource.companyName = file.company;
        resource.internalName = std::filesystem::path(path).filename().string();
        versions.emplace_back(path, std::move(resource));
    }
    // The report goes into the current folder: a link there is not
    // followed elsewhere, nor a FIFO waited on, and a report that cannot be
    // written fails the installation, as the plug-in would read no verdict.
    if (package.report && !changes.Stage("report.file", *package.report))
        return FailChanges(changes, "nothing was installed.");
    // A record that cannot be written would have every later process read
    // the old versions beside the new files.
    if (!StageVersions(versions, changes) || !changes.Apply())
        return FailChanges(changes, "nothing was installed.");
    RecordVersions(versions);
    // Not necessarily 0: InstallProduct lets the reboot codes through, and the caller gets them
    // here after a complete installation.
    return package.installResult;
}

unsigned PackageInstaller::Remove(const InstallerPackage& package)
{
    Versions removed;
    for (const PackageFile& file : package.files) {
        // The table has no removal: an empty resource reads as none, as the
        // file itself is gone.
        removed.emplace_back(Expanded(file.path), win::VersionResource{});
    }
    // The record goes first: one that cannot be written leaves the files,
    // which it still lists, in place.
    FileChangeSet changes;
    if (!StageVersions(removed, changes) || !changes.Apply())
        return FailChanges(changes, "nothing was removed.");
    for (const auto& [path, resource] : removed) {
        // The error code form does not throw, so a file that is already gone does not stop the
        // loop.
        std::error_code error;
        std::filesystem::remove(path, error);
    }
    RecordVersions(removed);
    return package.removeResult;
}

win::UINT PackageInstaller::OpenDatabase(win::LPCWSTR path, bool transacted, win::MSIHANDLE* database)
{
    const std::string file = Narrow(path);
    Journal("OpenDatabase " + file + (transacted ? " transacted" : " read-only"));
    if (database == nullptr) {
        return win::ERROR_INVALID_PARAMETER;
    }
    Database opened;
    opened.path = file;
    opened.transacted = transacted;
    // The code is returned without Fail, so opening a database leaves no last error. The caller's
    // handle is written only on success.
    if (const unsigned code = ReadInstallerPackage(file, opened.package); code != 0) {
        return code;
    }
    *database = NewHandle();
    // From here on the queries work on this copy of the package; the file itself is not touched
    // until Commit.
    databases_[*database] = std::move(opened);
    return win::ERROR_SUCCESS;
}

win::UINT PackageInstaller::OpenView(win::MSIHANDLE database, win::LPCWSTR query, win::MSIHANDLE* view)
{
    Journal("OpenView " + Narrow(query));
    // A null result pointer is answered like an unknown database, with ERROR_INVALID_HANDLE.
    if (view == nullptr || databases_.count(database) == 0) {
        return win::ERROR_INVALID_HANDLE;
    }
    // Opening only picks the statement; the values arrive with Execute, so one view can run many
    // times with different records.
    const std::u16string text = query == nullptr ? u"" : query;
    View opened;
    opened.database = database;
    if (text == kSelect) {
        opened.statement = Statement::Select;
    } else if (text == kUpdate) {
        opened.statement = Statement::Update;
    } else if (text == kInsert) {
        opened.statement = Statement::Insert;
    } else {
        return win::ERROR_BAD_QUERY_SYNTAX;
    }
    *view = NewHandle();
    views_[*view] = std::move(opened);
    return win::ERROR_SUCCESS;
}

win::UINT PackageInstaller::Execute(win::MSIHANDLE view, win::MSIHANDLE parameters)
{
    const auto found = views_.find(view);
    if (found == views_.end()) {
        return win::ERROR_INVALID_HANDLE;
    }
    View& opened = found->second;
    const auto record = records_.find(parameters);
    // Field 0 holds no parameter, so the record must be larger than the number of markers: an
    // update needs size 3, which CreateRecord(2) makes.
    const std::size_t needed = opened.statement == Statement::Select ? 1 : 2;
    if (record == records_.end() || record->second.size() <= needed) {
        return win::ERROR_INVALID_PARAMETER; // every statement has markers to fill
    }
    const Record& values = record->second;
    std::string line = "Execute";
    for (std::size_t field = 1; field <= needed; ++field) {
        line += " '" + win::Utf16ToUtf8(values[field]) + "'";
    }
    Journal(line);
    Database& database = databases_.at(opened.database);
    auto& properties = database.package.properties;
    const std::string first = win::Utf16ToUtf8(values[1]);
    // Each run starts afresh: rows not yet fetched from the previous one are dropped, and Fetch
    // begins at the first row again.
    opened.results.clear();
    opened.next = 0;
    switch (opened.statement) {
    case Statement::Select:
        // Names are unique, so there is at most one row. An unknown property is no error here;
        // Fetch then answers ERROR_NO_MORE_ITEMS at once.
        if (const auto property = properties.find(first); property != properties.end()) {
            opened.results.push_back(win::Utf8ToUtf16(property->second));
        }
        return win::ERROR_SUCCESS;
    case Statement::Update: {
        if (!database.transacted) {
            return win::ERROR_FUNCTION_FAILED;
        }
        const auto property = properties.find(win::Utf16ToUtf8(values[2]));
        // An unknown name changes nothing and still succeeds, like an SQL update whose condition
        // matches no row.
        if (property != properties.end()) {
            property->second = first;
        }
        return win::ERROR_SUCCESS;
    }
    case Statement::Insert:
        // For a database opened read-only the test stops before emplace, so nothing is added. A
        // name already present also fails, and its old value stays.
        if (!database.transacted || !properties.emplace(first, win::Utf16ToUtf8(values[2])).second) {
            return win::ERROR_FUNCTION_FAILED;
        }
        return win::ERROR_SUCCESS;
    }
    return win::ERROR_FUNCTION_FAILED;
}

win::UINT PackageInstaller::Fetch(win::MSIHANDLE view, win::MSIHANDLE* record)
{
    const auto found = views_.find(view);
    if (found == views_.end() || record == nullptr) {
        return win::ERROR_INVALID_HANDLE;
    }
    View& opened = found->second;
    if (opened.statement != Statement::Select) {
        return win::ERROR_FUNCTION_FAILED;
    }
    if (opened.next >= opened.results.size()) {
        return win::ERROR_NO_MORE_ITEMS;
    }
    *record = NewHandle();
    // The value goes into field 1, behind an empty field 0. Every row becomes a record of its own,
    // which stays until CloseHandle.
    records_[*record] = Record{u"", opened.results[opened.next++]};
    return win::ERROR_SUCCESS;
}

win::UINT PackageInstaller::CloseView(win::MSIHANDLE view)
{
    const auto found = views_.find(view);
    if (found == views_.end()) {
        return win::ERROR_INVALID_HANDLE;
    }
    // Only the rows go. The handle stays valid, so the view can be executed again; CloseHandle is
    // what removes it.
    found->second.results.clear();
    found->second.next = 0;
    return win::ERROR_SUCCESS;
}

win::UINT PackageInstaller::Commit(win::MSIHANDLE database)
{
    const auto found = databases_.find(database);
    if (found == databases_.end()) {
        return win::ERROR_INVALID_HANDLE;
    }
    Journal("Commit " + found->second.path);
    if (!found->second.transacted) {
        return win::ERROR_SUCCESS; // nothing can have changed
    }
    // Writes the whole package, not just the changed properties. The database stays open and can
    // be changed and committed again.
    return WriteInstallerPackage(found->second.path, found->second.package) ? win::ERROR_SUCCESS
                                                                            : win::ERROR_FUNCTION_FAILED;
}

win::UINT PackageInstaller::CloseHandle(win::MSIHANDLE handle)
{
    // Adding the counts makes all three erase calls run. Since a handle is in one map at most, the
    // sum is 1 for a known handle and 0 for an unknown one.
    if (databases_.erase(handle) + views_.erase(handle) + records_.erase(handle) == 0) {
        return win::ERROR_INVALID_HANDLE;
    }
    return win::ERROR_SUCCESS;
}

// Hands the last failure out once, then forgets it; 0 means there is none. Field 0 of the record
// holds the text and field 1 the error code in decimal digits.
win::MSIHANDLE PackageInstaller::LastErrorRecord()
{
    if (!lastError_)
        return 0;
    const win::MSIHANDLE handle = NewHandle();
    records_[handle] = Record{win::Utf8ToUtf16(lastError_->second), win::Utf8ToUtf16(std::to_string(lastError_->first))};
    lastError_.reset();
    return handle;
}

win::MSIHANDLE PackageInstaller::CreateRecord(win::UINT fields)
{
    const win::MSIHANDLE handle = NewHandle();
    // One more than asked for, because field 0 exists beside the numbered fields: CreateRecord(2)
    // allows fields 0, 1 and 2.
    records_[handle] = Record(static_cast<std::size_t>(fields) + 1);
    return handle;
}

win::UINT PackageInstaller::SetRecordString(win::MSIHANDLE record, win::UINT field, win::LPCWSTR value)
{
    const auto found = records_.find(record);
    if (found == records_.end()) {
        return win::ERROR_INVALID_HANDLE;
    }
    if (field >= found->second.size()) {
        return win::ERROR_INVALID_PARAMETER;
    }
    // A null value empties the field. The text is copied, so the caller's buffer may go
    // afterwards.
    found->second[field] = value == nullptr ? u"" : value;
    return win::ERROR_SUCCESS;
}

// The size goes in as the buffer's capacity with the terminator and comes back as the text's
// length without it. For the text "4.10" and a capacity of 3, two characters and a null are
// copied, the size becomes 4 and the answer is ERROR_MORE_DATA; a retry needs 5.
win::UINT PackageInstaller::GetRecordString(win::MSIHANDLE record, win::UINT field, win::LPWSTR value, win::DWORD* size)
{
    const auto found = records_.find(record);
    if (found == records_.end()) {
        return win::ERROR_INVALID_HANDLE;
    }
    if (size == nullptr || field >= found->second.size()) {
        return win::ERROR_INVALID_PARAMETER;
    }
    const std::u16string& text = found->second[field];
    // Saved first, as the next line overwrites the size with the length.
    const win::DWORD capacity = *size;
    *size = static_cast<win::DWORD>(text.size());
    // A null buffer only asks for the length and succeeds. A real buffer of capacity 0 has no room
    // even for the terminator, and leaving here also keeps capacity - 1 below from wrapping
    // around.
    if (value == nullptr || capacity == 0) {
        return value == nullptr ? win::ERROR_SUCCESS : win::ERROR_MORE_DATA;
    }
    const std::size_t copied = std::min<std::size_t>(text.size(), capacity - 1);
    text.copy(value, copied);
    value[copied] = u'\0';
    return copied < text.size() ? win::ERROR_MORE_DATA : win::ERROR_SUCCESS;
}

} // namespace Sim
