#pragma once
// The show operation on one device. For now it prints the device's
// command-line name only: the summary a refused controller is shown with.
#include "app/cli/engine/CPerformOp.h"

namespace VWDCML_PRIVATE {

class CShowOp : public CPerformOp {
public:
    explicit CShowOp(const CLIPrinter& printer) : CPerformOp(printer) {}

    bool Perform(Common::shared_ptr<Core::Device> device,
                 Common::shared_ptr<Core::DeviceOperation>& operation) override;
};

} // namespace VWDCML_PRIVATE
