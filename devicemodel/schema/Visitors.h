#pragma once
// One visitor interface per device class. An operation serves a class by
// deriving from its visitor; the class's AcceptOperation hands itself to that
// typed visit, and an operation that does not implement it answers
// "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE". The root's visitor lives with
// the root (devicemodel/core/ModRoot.h).
#include "devicemodel/core/OperationReturn.h"

namespace Schema {

class ArrayController;
class ExternalArrayController;
class FailedArrayController;
class HostBusAdapter;
class Port;
class Phy;
class Expander;
class SEP;
class StorageEnclosure;
class DriveCage;
class PhysicalDrive;
class NonOrrinArrayPhysicalDrive;
class TapeDrive;
class Array;
class MirrorGroup;
class ParityGroup;
class LogicalDrive;
class StorageVolume;
class RemoteVolume;
class DiskExtent;

class VisitorArrayController {
public:
    virtual ~VisitorArrayController() = default;
    virtual Core::OperationReturn visit(ArrayController& device) = 0;
};

class VisitorExternalArrayController {
public:
    virtual ~VisitorExternalArrayController() = default;
    virtual Core::OperationReturn visit(ExternalArrayController& device) = 0;
};

class VisitorFailedArrayController {
public:
    virtual ~VisitorFailedArrayController() = default;
    virtual Core::OperationReturn visit(FailedArrayController& device) = 0;
};

class VisitorHostBusAdapter {
public:
    virtual ~VisitorHostBusAdapter() = default;
    virtual Core::OperationReturn visit(HostBusAdapter& device) = 0;
};

class VisitorPort {
public:
    virtual ~VisitorPort() = default;
    virtual Core::OperationReturn visit(Port& device) = 0;
};

class VisitorPhy {
public:
    virtual ~VisitorPhy() = default;
    virtual Core::OperationReturn visit(Phy& device) = 0;
};

class VisitorExpander {
public:
    virtual ~VisitorExpander() = default;
    virtual Core::OperationReturn visit(Expander& device) = 0;
};

class VisitorSEP {
public:
    virtual ~VisitorSEP() = default;
    virtual Core::OperationReturn visit(SEP& device) = 0;
};

class VisitorStorageEnclosure {
public:
    virtual ~VisitorStorageEnclosure() = default;
    virtual Core::OperationReturn visit(StorageEnclosure& device) = 0;
};

class VisitorDriveCage {
public:
    virtual ~VisitorDriveCage() = default;
    virtual Core::OperationReturn visit(DriveCage& device) = 0;
};

// Also serves PhysicalDrive4KN, which has no visitor of its own.
class VisitorPhysicalDrive {
public:
    virtual ~VisitorPhysicalDrive() = default;
    virtual Core::OperationReturn visit(PhysicalDrive& device) = 0;
};

class VisitorNonOrrinArrayPhysicalDrive {
public:
    virtual ~VisitorNonOrrinArrayPhysicalDrive() = default;
    virtual Core::OperationReturn visit(NonOrrinArrayPhysicalDrive& device) = 0;
};

class VisitorTapeDrive {
public:
    virtual ~VisitorTapeDrive() = default;
    virtual Core::OperationReturn visit(TapeDrive& device) = 0;
};

class VisitorArray {
public:
    virtual ~VisitorArray() = default;
    virtual Core::OperationReturn visit(Array& device) = 0;
};

class VisitorMirrorGroup {
public:
    virtual ~VisitorMirrorGroup() = default;
    virtual Core::OperationReturn visit(MirrorGroup& device) = 0;
};

class VisitorParityGroup {
public:
    virtual ~VisitorParityGroup() = default;
    virtual Core::OperationReturn visit(ParityGroup& device) = 0;
};

class VisitorLogicalDrive {
public:
    virtual ~VisitorLogicalDrive() = default;
    virtual Core::OperationReturn visit(LogicalDrive& device) = 0;
};

class VisitorStorageVolume {
public:
    virtual ~VisitorStorageVolume() = default;
    virtual Core::OperationReturn visit(StorageVolume& device) = 0;
};

class VisitorRemoteVolume {
public:
    virtual ~VisitorRemoteVolume() = default;
    virtual Core::OperationReturn visit(RemoteVolume& device) = 0;
};

class VisitorDiskExtent {
public:
    virtual ~VisitorDiskExtent() = default;
    virtual Core::OperationReturn visit(DiskExtent& device) = 0;
};

} // namespace Schema
