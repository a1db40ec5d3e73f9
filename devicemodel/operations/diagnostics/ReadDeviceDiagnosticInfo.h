#pragma once
// Collects the complete diagnostic data of a device for the reports: the
// result carries "ATTR_NAME_DIAGNOSTIC_DATA", the root of a diagnostic tree
// (devicemodel/structures/DiagnosticTree.h) naming the device by type and
// unique identifier, with one structure entry per structure that the
// device's sense commands returned, in the order the report shows them. A
// failed command shows only in the tree: a visit's result is always a
// success.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kReadDeviceDiagnosticInfo;

class ReadDeviceDiagnosticInfo : public Schema::VisitorArray,
                                 public Schema::VisitorArrayController,
                                 public Schema::VisitorExternalArrayController,
                                 public Schema::VisitorDriveCage,
                                 public Schema::VisitorExpander,
                                 public Schema::VisitorHostBusAdapter,
                                 public Schema::VisitorLogicalDrive,
                                 public Schema::VisitorPhysicalDrive,
                                 public Schema::VisitorNonOrrinArrayPhysicalDrive,
                                 public Schema::VisitorSEP,
                                 public Schema::VisitorStorageEnclosure,
                                 public Schema::VisitorTapeDrive,
                                 public CatalogueOperation<kReadDeviceDiagnosticInfo>,
                                 public Core::AttributeCompositePublisher {
public:
    // The first one made in the process also registers the field-type proxies
    // through which the structure dumps turn raw fields into values.
    ReadDeviceDiagnosticInfo();

    using Core::DeviceOperation::visit;
    // An array sends nothing: its root has no structures.
    Core::OperationReturn visit(Schema::Array& array) override;
    // The controller's identification with its decoded flags and drive maps,
    // then its status structures, VPD pages, local NVRAM and power mode.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    // One "HOST_BUS_ADAPTER_INFO" from what the adapter's discovery published.
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;
    // What the controller knows of the drive, then its VPD pages 80h and 83h.
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
    // Devices behind a controller: its records of them, by device number or box.
    Core::OperationReturn visit(Schema::ExternalArrayController& controller) override;
    Core::OperationReturn visit(Schema::Expander& expander) override;
    Core::OperationReturn visit(Schema::DriveCage& cage) override;
    // What the controller keeps of the drive (status, wear, statistics since
    // the factory and since the last reset, error log), then the drive's
    // own mode and VPD pages unless its controller is a TVX_KESTLE.
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    // No command: "PHYSICAL_DRIVE_INFO" from the drive's texts, and the wear
    // gauge of an SSD (NVMe included).
    Core::OperationReturn visit(Schema::NonOrrinArrayPhysicalDrive& drive) override;
    // The controller's status of the tape, its collected inquiry, then the
    // tape's VPD pages unless its controller is a TVX_KESTLE.
    Core::OperationReturn visit(Schema::TapeDrive& tape) override;
    // The controller's status of the processor, then its hardware revision
    // when reading the processor's information gives one.
    Core::OperationReturn visit(Schema::SEP& sep) override;
    // The bus parameters under each of the enclosure's addresses, then the
    // subcomponent versions its processor's model can report.
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;

protected:
    // The frame of every visit: publishes on the visit's result (made with
    // "ATTR_VALUE_STATUS_SUCCESS") a new root holding the type word and the
    // device's unique-identifier map, before the visit fills it, and
    // returns the root.
    static Core::SharedAttributeComposite StartDiagnosticData(Core::Device& device, const char* typeWord,
                                                              Core::OperationReturn& result);
};

} // namespace Operations
