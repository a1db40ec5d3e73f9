#pragma once
// Finds the array controllers of the machine: one child of the root per
// array-controller adapter whose board is known and allowed, a working
// controller when the adapter reports itself OK, a failed one otherwise.
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/operations/CatalogueOperation.h"

#include <string>

namespace Interface::SysMod {
class BMICDevice;
} // namespace Interface::SysMod

namespace Operations {

extern const OperationRow kDiscoverArrayController;

class DiscoverArrayController : public CatalogueOperation<kDiscoverArrayController>, public Schema::VisitorModRoot {
public:
    Core::OperationReturn visit(Schema::ModRoot& root) override;
    using CatalogueOperation<kDiscoverArrayController>::visit;

    // The controller device of one adapter record with its attributes, or
    // null when the board is unknown or not allowed. A working adapter is
    // identified through `identifyTransport`; when that fails the failure
    // goes into `result` (unless it holds one already) and the controller
    // is shown failed.
    static Core::DevicePtr MakeController(const std::string& record, Interface::SysMod::BMICDevice& identifyTransport,
                                          Core::OperationReturn& result);
};

} // namespace Operations
