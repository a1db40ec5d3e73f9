#pragma once
// A Plug and Play driver package installed for a list of hardware ids: its
// INF, catalog files and copied files are staged in a driver store, and the
// driver of every present device with one of the ids is updated from there.
#include "plugins/compinst/Source/CStr.h"

#include <vector>

class CWin2000PnPDriver {
public:
    enum UpdateResult {
        kUpdated = 0,
        kNothingToUpdate = 1,
        kNoUpdateLibrary = 2,
        kNoUpdateFunction = 3,
        kUpdateFailed = 4,
    };

    // The INF is a file name in the current directory.
    CWin2000PnPDriver(const win::WCHAR* infFileName, int force);
    virtual ~CWin2000PnPDriver() = default;

    // Lists the id unless it is listed already (compared exactly).
    void AddHardwareId(const win::WCHAR* id);
    // Lists the name and its compressed name, unless the name is empty or
    // listed already.
    void AddFile(const win::WCHAR* name);
    // Copies the INF, its catalogs and the files its copy sections name from
    // the current directory into the folder; false when any copy failed.
    bool StageFiles(const win::WCHAR* folder);
    // One of UpdateResult. With no ids: updated when the caller set both its
    // no-overwrite flag and left out a device of its own, else nothing to do.
    int UpdateDriver(int noOverwrite, int leftOut);

    int IsRebootRequired() const { return rebootRequired_; }
    const std::vector<CStr>& HardwareIds() const { return hardwareIds_; }
    const std::vector<CStr>& Files() const { return files_; }

private:
    void AddListed(std::vector<CStr>& list, const CStr& text);

    std::vector<CStr> hardwareIds_;
    std::vector<CStr> files_;
    CStr infFileName_;
    int rebootRequired_ = 0;
    int force_ = 0;
};

// The name a file has in a compressed package: the extension's last
// character replaced by "_" when the extension (with its point) is longer
// than 3 characters, "_" appended when it is shorter, "._" with no point.
CStr CompressedFileName(const win::WCHAR* name);
