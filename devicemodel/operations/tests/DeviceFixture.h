/*
 * Builds a list of freshly made devices, pairing each with the suffix of the visitor interface
 * expected to reach it. A test can walk the list, hand each device to an operation and compare the
 * interface that answered with the expected name. The devices are made anew on each call, so
 * changes to one list do not reach the next.
 */
#pragma once
// One device of every device class, unattached, with the class name under
// which an operation serves it.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/DeviceTransports.h"
#include "devicemodel/schema/DiskExtent.h"
#include "devicemodel/schema/DriveCage.h"
#include "devicemodel/schema/DriveGroups.h"
#include "devicemodel/schema/Expander.h"
#include "devicemodel/schema/ExternalArrayController.h"
#include "devicemodel/schema/FailedArrayController.h"
#include "devicemodel/schema/HostBusAdapter.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/NonOrrinArrayPhysicalDrive.h"
#include "devicemodel/schema/Phy.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/schema/Port.h"
#include "devicemodel/schema/RemoteVolume.h"
#include "devicemodel/schema/SEP.h"
#include "devicemodel/schema/StorageEnclosure.h"
#include "devicemodel/schema/StorageVolume.h"
#include "devicemodel/schema/TapeDrive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Operations::Test {

// Keeps the device alive through its pointer for as long as the entry or a copy of it exists.
struct FixtureDevice {
    Core::DevicePtr device;
    // The visitor interface that reaches it: "Visitor" and this name.
    std::string servedAs;
};

// A new device class needs an entry here before tests that walk the list can cover it. The name is
// the serving interface and not necessarily the class itself: PhysicalDrive4KN is listed under
// PhysicalDrive, so names can repeat and do not identify an entry.
inline std::vector<FixtureDevice> OneDeviceOfEveryClass()
{
    // One set of limits, 32 and 128, serves the drive and logical-drive maps, the same numbers as
    // the array controller below gets.
    Schema::BmicTransport limits("", 32, 128);
    PhysicalDriveMap drives(limits);
    // Generic because the entries have different static types; each raw pointer goes straight into
    // a DevicePtr, which owns it from then on. ModRoot skips this step, as Create already returns
    // something a DevicePtr can take.
    auto make = [](auto* device, const char* servedAs) { return FixtureDevice{Core::DevicePtr(device), servedAs}; };
    return {
        {Schema::ModRoot::Create(), "ModRoot"},
        make(new Schema::ArrayController("ctl", 32, 128, "K"), "ArrayController"),
        make(new Schema::ExternalArrayController("ext"), "ExternalArrayController"),
        make(new Schema::FailedArrayController("F"), "FailedArrayController"),
        make(new Schema::HostBusAdapter("hba"), "HostBusAdapter"),
        make(new Schema::Port(1), "Port"),
        make(new Schema::Phy(2), "Phy"),
        make(new Schema::Expander("exp"), "Expander"),
        make(new Schema::SEP("sep"), "SEP"),
        make(new Schema::StorageEnclosure(300, "SN1", "ENC", std::uint8_t{0x21}), "StorageEnclosure"),
        make(new Schema::DriveCage(2, 0, "1I", drives), "DriveCage"),
        make(new Schema::PhysicalDrive("pd", 5, 0), "PhysicalDrive"),
        make(new Schema::PhysicalDrive4KN("pd4k", 6, 0), "PhysicalDrive"),
        make(new Schema::NonOrrinArrayPhysicalDrive("nonarray", ""), "NonOrrinArrayPhysicalDrive"),
        make(new Schema::TapeDrive("tape", 7), "TapeDrive"),
        make(new Schema::Array(1, LogicalDriveMap(limits), drives, drives, drives, drives, drives,
                               Schema::LogicalDriveAddressList(), 0, std::uint8_t{0}),
             "Array"),
        make(new Schema::MirrorGroup(1, Schema::DriveNumberList()), "MirrorGroup"),
        make(new Schema::ParityGroup(1, Schema::DriveNumberList()), "ParityGroup"),
        make(new Schema::LogicalDrive(0, "ld"), "LogicalDrive"),
        make(new Schema::StorageVolume("vol", "", "MODEL", "SERIAL"), "StorageVolume"),
        make(new Schema::RemoteVolume(), "RemoteVolume"),
        make(new Schema::DiskExtent(1, 0, 1024, ""), "DiskExtent"),
    };
}

} // namespace Operations::Test
