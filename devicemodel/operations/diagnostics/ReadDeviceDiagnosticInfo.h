#pragma once
// Collects the complete diagnostic data of a device for the reports.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/OperationStub.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kReadDeviceDiagnosticInfo;

class ReadDeviceDiagnosticInfo : public StubVisit<Schema::VisitorArray>,
                                 public StubVisit<Schema::VisitorArrayController>,
                                 public StubVisit<Schema::VisitorExternalArrayController>,
                                 public StubVisit<Schema::VisitorDriveCage>,
                                 public StubVisit<Schema::VisitorExpander>,
                                 public StubVisit<Schema::VisitorHostBusAdapter>,
                                 public StubVisit<Schema::VisitorLogicalDrive>,
                                 public StubVisit<Schema::VisitorPhysicalDrive>,
                                 public StubVisit<Schema::VisitorNonOrrinArrayPhysicalDrive>,
                                 public StubVisit<Schema::VisitorSEP>,
                                 public StubVisit<Schema::VisitorStorageEnclosure>,
                                 public StubVisit<Schema::VisitorTapeDrive>,
                                 public StubOperation<kReadDeviceDiagnosticInfo>,
                                 public Core::AttributeCompositePublisher {
public:
    // The first one made in the process also registers the field-type proxies
    // through which the structure dumps turn raw fields into values.
    ReadDeviceDiagnosticInfo();
};

} // namespace Operations
