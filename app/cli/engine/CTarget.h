#pragma once
// The target of a command: its target words resolved into devices, the
// controllers admitted and, for a changing command, locked. A stand-in until
// target resolution is built: it resolves nothing and says so.
#include "app/cli/engine/StorageUTILS.h"
#include "app/cli/show/CLIPrinter.h"

#include <string>

namespace VWDCML_PRIVATE {

class CTarget {
public:
    explicit CTarget(const CLIPrinter& printer) : printer_(printer) {}
    virtual ~CTarget() = default;

    // Resolves the target words of the line; answers whether devices were
    // found. `seed` is the device list the resolution starts from.
    bool ParseCommandLine(const std::string& commandLine, const TargetDeviceList& seed, bool quiet, bool lock,
                          const std::string& commandWord);
    void AppendDevices(TargetDeviceList& devices) const;
    const std::string& GetArraySelector() const { return arraySelector_; }
    void AcquireControllerLocks() {}
    void ReleaseControllerLocks() {}

private:
    CLIPrinter printer_;
    std::string arraySelector_;
    TargetDeviceList devices_;
};

} // namespace VWDCML_PRIVATE
