#pragma once
// The simulated installer engine behind the platform's installer calls. It
// installs and removes packages of our own format (InstallerPackage.h) and
// serves their Property table through exactly three statements:
//   SELECT Property.Value FROM Property WHERE Property=?
//   UPDATE Property SET Property.Value=? WHERE Property.Property=?
//   Insert INTO Property (Property.Property, Property.Value) VALUES (?, ?)
// Any other query is refused with ERROR_BAD_QUERY_SYNTAX. Every call, with
// its property string or user-interface level, is appended as one line to a
// journal file, so that a test in another process can read what was asked.
#include "platform/Machine.h"
#include "platform/Msi.h"
#include "platform/sim/InstallerPackage.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Sim {

class FileChangeSet;

class PackageInstaller : public win::InstallerEngine {
public:
    // `journalPath` empty keeps no journal. `statePath` names the file in
    // which the versions of installed and removed files are kept, so that a
    // later host process sees them (RestoreInstalledVersions); empty keeps
    // them in the machine's memory only.
    explicit PackageInstaller(std::string journalPath, std::string statePath = "");

    win::INSTALLUILEVEL SetInternalUI(win::INSTALLUILEVEL level) override;
    // "REMOVE=ALL" in the property string removes the package's files;
    // anything else installs them, writes its report and answers its code.
    win::UINT InstallProduct(win::LPCWSTR packagePath, win::LPCWSTR commandLine) override;
    win::UINT OpenDatabase(win::LPCWSTR path, bool transacted, win::MSIHANDLE* database) override;
    win::UINT OpenView(win::MSIHANDLE database, win::LPCWSTR query, win::MSIHANDLE* view) override;
    win::UINT Execute(win::MSIHANDLE view, win::MSIHANDLE parameters) override;
    win::UINT Fetch(win::MSIHANDLE view, win::MSIHANDLE* record) override;
    win::UINT CloseView(win::MSIHANDLE view) override;
    win::UINT Commit(win::MSIHANDLE database) override;
    win::UINT CloseHandle(win::MSIHANDLE handle) override;
    win::MSIHANDLE CreateRecord(win::UINT fields) override;
    win::UINT SetRecordString(win::MSIHANDLE record, win::UINT field, win::LPCWSTR value) override;
    win::UINT GetRecordString(win::MSIHANDLE record, win::UINT field, win::LPWSTR value, win::DWORD* size) override;
    // The reason of the last InstallProduct that failed (field 0) and its
    // error (field 1), handed once; 0 when it succeeded.
    win::MSIHANDLE LastErrorRecord() override;

    // The journal file of the default machine's engine, in the state folder.
    static std::string DefaultJournalPath();
    // Its file of installed versions, in the state folder.
    static std::string DefaultStatePath();
    // Gives the machine the versions that the state file records; a missing
    // or unreadable file records none.
    static void RestoreInstalledVersions(win::Machine& machine, const std::string& statePath);

private:
    enum class Statement {
        Select,
        Update,
        Insert
    };
    struct Database {
        std::string path;
        bool transacted = false;
        InstallerPackage package;
    };
    struct View {
        win::MSIHANDLE database = 0;
        Statement statement = Statement::Select;
        std::vector<std::u16string> results;
        std::size_t next = 0;
    };
    using Record = std::vector<std::u16string>; // field 0 first

    void Journal(const std::string& line);
    using Versions = std::vector<std::pair<std::string, win::VersionResource>>;
    // Stages the state file with each file's resource (empty: removed);
    // false with the reason in `changes`.
    bool StageVersions(const Versions& versions, FileChangeSet& changes) const;
    // Gives the machine each file's resource, once the state file holds it.
    void RecordVersions(const Versions& versions);
    // Journals the reason, keeps it for LastErrorRecord and answers `code`.
    unsigned Fail(unsigned code, const std::string& reason);
    // ERROR_INSTALL_FAILURE with the failed step of `changes`, followed by
    // `nothingDone` when every file is as it was, else by the files that are
    // not.
    unsigned FailChanges(const FileChangeSet& changes, const std::string& nothingDone);
    win::MSIHANDLE NewHandle();
    // The package's files and report; its result, or ERROR_INSTALL_FAILURE
    // when a file, the report or the record of versions cannot be written
    // (every file then as it was before).
    unsigned Install(const InstallerPackage& package);
    // Removes the package's files; its removal result, or
    // ERROR_INSTALL_FAILURE when the record of versions cannot be written
    // (the files then left in place).
    unsigned Remove(const InstallerPackage& package);

    std::string journalPath_;
    std::string statePath_;
    win::INSTALLUILEVEL level_ = win::INSTALLUILEVEL_DEFAULT;
    win::MSIHANDLE nextHandle_ = 1;
    std::map<win::MSIHANDLE, Database> databases_;
    std::map<win::MSIHANDLE, View> views_;
    std::map<win::MSIHANDLE, Record> records_;
    std::optional<std::pair<unsigned, std::string>> lastError_;
};

// The installer's property string as name and value pairs, in order: NAME=value
// or NAME="value" with "" standing for one quote, separated by blanks.
std::vector<std::pair<std::string, std::string>> ParsePropertyString(const std::string& text);

} // namespace Sim
