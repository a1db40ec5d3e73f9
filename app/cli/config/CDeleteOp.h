#pragma once
// Removes configuration from one device: clears a controller, deletes an
// array or a logical drive, whichever the device offers, and says why a
// device that offers none of them cannot be deleted. One object serves every
// device of a target; the create command also uses it to take back a
// logical drive it has just made.
#include "app/cli/engine/CPerformOp.h"

namespace VWDCML_PRIVATE {

class CDeleteOp : public CPerformOp {
public:
    explicit CDeleteOp(const CLIPrinter& printer) : CPerformOp(printer) {}

    // A controller's clear is performed here and reported at once; an array
    // or logical drive deletion is handed back for the base to run.
    bool Perform(Common::shared_ptr<Core::Device> device,
                 Common::shared_ptr<Core::DeviceOperation>& operation) override;

    // Set by the callers right after construction: the clear may then go on
    // over mounted volumes.
    bool forced = false;

private:
    void ExplainLogicalDriveRefusal(const Common::shared_ptr<Core::Device>& drive, const std::string& name) const;
    void ExplainArrayRefusal(const Common::shared_ptr<Core::Device>& array, const std::string& name) const;
};

} // namespace VWDCML_PRIVATE
