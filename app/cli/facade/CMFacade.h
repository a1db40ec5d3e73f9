#pragma once
// The command line's facade onto the device model: a small value object
// made from the printer of whatever uses it. Its stateful part is the one
// report of a failed device operation.
#include "app/cli/show/CLIPrinter.h"

namespace Core {
class OperationReturn;
}

namespace VWDCML_PRIVATE {

class CMFacade {
public:
    explicit CMFacade(const CLIPrinter& printer) : printer_(printer) {}
    virtual ~CMFacade() = default;
    CMFacade(const CMFacade&) = default;
    CMFacade& operator=(const CMFacade&) = default;

    // Prints the general failure error when the result is no success; the
    // result's own reason and status stay unprinted. Callers that must know
    // the outcome test IsSuccess themselves.
    void CheckOperationReturn(const Core::OperationReturn& result) const;

    const CLIPrinter& Printer() const { return printer_; }

private:
    CLIPrinter printer_;
};

} // namespace VWDCML_PRIVATE
