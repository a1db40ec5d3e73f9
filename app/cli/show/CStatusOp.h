#pragma once
// The "show status" per-device object: one compact status line per drive,
// logical drive, array and enclosure, a short block per controller. It only
// prints; Perform never asks for a device operation.
#include "app/cli/engine/CPerformOp.h"
#include "app/cli/facade/CMFacade.h"
#include "common/Vector.h"

#include <string>

namespace VWDCML_PRIVATE {

class CStatusOp : public CPerformOp {
public:
    using DevicePtr = Common::shared_ptr<Core::Device>;

    explicit CStatusOp(const CLIPrinter& printer) : CPerformOp(printer), printer(printer), facade(printer) {}
    CStatusOp(const CStatusOp&) = default;
    ~CStatusOp() override = default;

    bool Perform(Common::shared_ptr<Core::Device> device,
                 Common::shared_ptr<Core::DeviceOperation>& operation) override;

    void PrintPhysicalDriveStatus(DevicePtr device);
    void PrintLogicalDriveStatus(DevicePtr device);
    void PrintArrayStatus(DevicePtr device);
    void PrintControllerStatus(DevicePtr device);
    void PrintEnclosureStatus(DevicePtr device);

    CLIPrinter printer;
    CMFacade facade;
};

// The unique ids of the spare drives this "show status" run has printed, so
// a spare shared by several arrays prints once. Emptied before every run.
Common::vector<std::string>& PrintedSpareDriveIds();
void ClearPrintedSpareDriveIds();

} // namespace VWDCML_PRIVATE
