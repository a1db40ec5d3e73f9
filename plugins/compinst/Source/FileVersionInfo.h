#pragma once
// A file's version resource, size and last-write time, read once when the
// record is made from a path; or a record made from numbers, so that a
// package's version compares like a file's.
#include "plugins/compinst/Source/CStr.h"

#include <cstdint>

class FileVersionInfo {
public:
    FileVersionInfo() = default;
    // A relative path (one not starting with "/") is taken below the
    // plug-in's own folder.
    explicit FileVersionInfo(const win::WCHAR* path);
    FileVersionInfo(win::DWORD productVersionMS, win::DWORD productVersionLS, win::DWORD fileVersionMS,
                    win::DWORD fileVersionLS, win::DWORD lastWriteHigh, win::DWORD lastWriteLow,
                    const win::WCHAR* companyName, win::DWORD extra, win::DWORD size);

    // Any version word or either half of the last-write time is non-zero.
    bool IsFilled() const;

    const CStr& GetPath() const { return path_; }
    // "%d.%d.%d.%d"; empty when the record is not filled.
    const win::WCHAR* GetProductVersionText() const;
    const win::WCHAR* GetFileVersionText() const;
    const CStr& GetCompanyName() const { return companyName_; }
    const CStr& GetInternalName() const { return internalName_; }
    // The last write in local time: "M/d/yyyy" and "H:mm".
    const CStr& GetDateText() const { return dateText_; }
    const CStr& GetTimeText() const { return timeText_; }
    win::DWORD GetSize() const { return sizeLow_; }
    win::DWORD GetFileVersionMS() const { return fileVersionMS_; }
    win::DWORD GetFileVersionLS() const { return fileVersionLS_; }

    // On the file version words: the most significant, then the least,
    // unsigned.
    bool IsNewerThan(const FileVersionInfo& other) const;
    bool IsOlderThan(const FileVersionInfo& other) const;
    bool IsSameVersion(const FileVersionInfo& other) const;

private:
    // False when the file has no version resource.
    bool Read();
    void FormTexts();

    CStr path_;
    CStr productVersionText_;
    CStr fileVersionText_;
    CStr companyName_;
    CStr internalName_;
    CStr dateText_;
    CStr timeText_;
    win::DWORD fileVersionMS_ = 0;
    win::DWORD fileVersionLS_ = 0;
    win::DWORD productVersionMS_ = 0;
    win::DWORD productVersionLS_ = 0;
    win::DWORD lastWriteHigh_ = 0;
    win::DWORD lastWriteLow_ = 0;
    win::DWORD extra_ = 0;
    win::DWORD sizeLow_ = 0;
};
