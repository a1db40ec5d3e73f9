#pragma once
// The base of the command line's per-device operations: a command builds one
// object with its parameters and printer and runs it on each target device.
// Perform either fills a device operation, which the base executes and
// reports, or does the whole work itself.
#include "app/cli/engine/StorageUTILS.h"
#include "app/cli/show/CLIPrinter.h"
#include "common/SharedPtr.h"

namespace Core {
class Device;
class DeviceOperation;
} // namespace Core

namespace VWDCML_PRIVATE {

class CPerformOp {
public:
    explicit CPerformOp(const CLIPrinter& printer) : printer_(printer) {}
    virtual ~CPerformOp() = default;

    // True: `operation` now holds a filled operation to execute on the
    // device and report. False: nothing more to do (the work is done, an
    // error printed or the user declined). The base fills nothing.
    virtual bool Perform(Common::shared_ptr<Core::Device> device, Common::shared_ptr<Core::DeviceOperation>& operation);

    void RunOn(Common::shared_ptr<Core::Device> device);
    // Reads the entry's device only.
    void RunOnTarget(const TargetDevice& entry);

protected:
    CLIPrinter printer_;
};

} // namespace VWDCML_PRIVATE
