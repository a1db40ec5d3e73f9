#pragma once
// The installer log: a main log, "brdsetup.log" in
// "%systemdrive%/brdsystem/log/", that every session appends to, and a
// verbose log with the source file and line of each statement, written only
// when the log is verbose. The installer host uses the same class: it may
// hand its own object to the plug-in, after which both write through it, so
// the virtual operations (in this order) and the fields are shared with the
// host and stay as they are.
#include "plugins/compinst/Source/WideText.h"

#include <cstdio>
#include <vector>

struct CmpLogFile {
    win::WCHAR folder[CompInst::kMaxPath]; // expanded, ending with a separator
    win::WCHAR fileName[256];
    int open; // 1 once the file has been opened
    std::FILE* handle; // null while closed
};

class CCmpLog {
public:
    // Kinds of Write: where a line goes.
    enum Kind {
        kMainOnly = 0,
        kVerboseWithSource = 1,
        kVerboseContinued = 2,
        kBothWithSource = 3,
        kBothContinued = 4,
    };
    enum Severity {
        kNone = 0,
        kWarning = 1,
        kError = 2,
        kCritical = 3
    };
    static constexpr int kCloseFailed = 102;
    static constexpr int kOpenFailed = 103;
    static constexpr int kFolderTooLong = 104;

    // The verbose file's name and folder; without a folder it is the main
    // log's, without a name a fresh "_CPxxxx..TMP" one.
    explicit CCmpLog(const win::WCHAR* verboseFileName = nullptr, const win::WCHAR* verboseFolder = nullptr);
    virtual ~CCmpLog();
    CCmpLog(const CCmpLog&) = delete;
    CCmpLog& operator=(const CCmpLog&) = delete;

    // Opens the verbose file (when verbose) and the main file, creating
    // their folders; never truncates. 0, or 103 (also for a log whose
    // folder was too long, which has no files).
    virtual int Open();
    // 0, or 102 when no file could be closed.
    virtual int Close();
    virtual void WriteHeader();
    // One message, formatted whole with the arguments (see FormatWide);
    // the texts carry their own line ends.
    virtual void Write(int kind, int severity, const win::WCHAR* sourceFile, int line, const win::WCHAR* format, ...);
    virtual void WriteFooter(int returnCode);
    virtual void SetVerbose(int flag);

    // Moves the verbose log to folder + name: a rename when that file does
    // not exist yet, else the current text is appended to it and the
    // current file deleted.
    void MoveVerboseLog(const win::WCHAR* fileName, const win::WCHAR* folder);

    int IsVerbose() const { return verbose; }
    // Null when the log has no verbose record.
    const win::WCHAR* GetVerboseFolder() const;
    const win::WCHAR* GetVerboseFileName() const;

    // Shared with the host, in this order.
    const win::WCHAR* stubVersion = nullptr;
    int status = 0;
    std::vector<CmpLogFile> logFiles; // 0 main, 1 verbose
    int verbose = 0;

private:
    bool HasRecords() const { return logFiles.size() >= 2; }
    void WriteText(CmpLogFile& record, CompInst::WideView text);
};
