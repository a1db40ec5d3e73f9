/*
 * Supplies the devices that schema tests work on. Small factories build addresses, drive maps and
 * single devices with just the values a test cares about, and hand each device back as a
 * Core::DevicePtr. SchemaTree calls them in its member initializers and then links the results in
 * its constructor, so a finished object is a complete tree whose nodes are also reachable by
 * member name. Tests use As to get from such a pointer to the concrete class.
 */
#pragma once
// A hand-built device tree with one device of every class, as discovery
// would build it, and the helpers the schema tests share.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/DiskExtent.h"
#include "devicemodel/schema/DriveCage.h"
#include "devicemodel/schema/DriveGroups.h"
#include "devicemodel/schema/Expander.h"
#include "devicemodel/schema/ExternalArrayController.h"
#include "devicemodel/schema/FailedArrayController.h"
#include "devicemodel/schema/HostBusAdapter.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/NonOrrinArrayPhysicalDrive.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/schema/Phy.h"
#include "devicemodel/schema/Port.h"
#include "devicemodel/schema/RemoteVolume.h"
#include "devicemodel/schema/SEP.h"
#include "devicemodel/schema/StorageEnclosure.h"
#include "devicemodel/schema/StorageVolume.h"
#include "devicemodel/schema/TapeDrive.h"

#include <initializer_list>
#include <string>

namespace SchemaTest {

// A device address with the fields the device classes read: 3 (device
// node), 19 (device number) and 21 (transport address); the others hold a
// marker so that tests can vary them.
inline std::string Address(const std::string& node, const std::string& number, const std::string& transport,
                           const std::string& other = "x")
{
    // Builds 27 fields, 0 to 26, with CR LF between them and none at the end. An empty argument
    // still keeps its place, so the fields after it do not shift.
    std::string text;
    for (int field = 0; field < 27; ++field) {
        if (field != 0)
            text += "\r\n";
        text += field == 3 ? node : field == 19 ? number : field == 21 ? transport : other;
    }
    return text;
}

// Creates a T and hands it straight to a DevicePtr. Argument types are deduced, so a caller must
// spell out a narrow type, as in std::uint8_t{1}, and cannot pass a bare brace list.
template <class T, class... Args>
Core::DevicePtr Make(Args&&... args)
{
    return Core::DevicePtr(new T(std::forward<Args>(args)...));
}

// The pointer must not be null. A device of another class throws std::bad_cast, which fails the
// test instead of going on with a wrong type. The reference is good only while the device lives.
template <class T>
T& As(const Core::DevicePtr& device)
{
    return dynamic_cast<T&>(*device);
}

// A physical-drive map of a controller with the given limit, drives set.
inline PhysicalDriveMap PhysicalMap(std::uint16_t limit, std::initializer_list<unsigned> drives)
{
    Schema::BmicTransport controller("", 32, limit);
    PhysicalDriveMap map(controller);
    for (unsigned drive : drives)
        map.SetDrive(drive);
    return map;
}

// The logical-drive counterpart of PhysicalMap, with the limit fixed at 128.
inline LogicalDriveMap LogicalMap(std::initializer_list<unsigned> drives)
{
    Schema::BmicTransport controller("", 32, 128);
    LogicalDriveMap map(controller);
    for (unsigned drive : drives)
        map.SetDrive(drive);
    return map;
}

inline Core::DevicePtr MakeArray(std::uint16_t number, std::initializer_list<unsigned> dataDrives,
                                 std::initializer_list<unsigned> logicalDrives = {0})
{
    // One empty map fills the four drive-map parameters after the data drives, so an array made
    // here has data drives and nothing in the other maps.
    PhysicalDriveMap none = PhysicalMap(128, {});
    return Make<Schema::Array>(number, LogicalMap(logicalDrives), PhysicalMap(128, dataDrives), none, none, none,
                               none, Schema::LogicalDriveAddressList(), 0, std::uint8_t{0});
}

// Only the bus varies between adapters. Domain and device stay 0 and the function stays 1, so two
// adapters with different buses differ in their PCI location.
inline Core::DevicePtr MakeHostBusAdapter(const std::string& address, const std::string& bus)
{
    Core::DevicePtr adapter = Make<Schema::HostBusAdapter>(address);
    adapter->SetAttribute(Core::NamedAttribute("ATTR_NAME_PCI_DOMAIN", "0"));
    adapter->SetAttribute(Core::NamedAttribute("ATTR_NAME_PCI_BUS", bus));
    adapter->SetAttribute(Core::NamedAttribute("ATTR_NAME_PCI_DEVICE", "0"));
    adapter->SetAttribute(Core::NamedAttribute("ATTR_NAME_PCI_FUNCTION", "1"));
    return adapter;
}

inline Core::DevicePtr MakeRemoteVolume(const std::string& identifier, const std::string& number)
{
    Core::DevicePtr volume = Make<Schema::RemoteVolume>();
    volume->SetAttribute(Core::NamedAttribute("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", identifier));
    volume->SetAttribute(Core::NamedAttribute("ATTR_NAME_VOLUME_NUMBER", number));
    return volume;
}

inline Core::DevicePtr MakeNonArrayDrive(const std::string& address, const std::string& serial)
{
    Core::DevicePtr drive = Make<Schema::NonOrrinArrayPhysicalDrive>(address, "");
    // The serial number is set through the concrete class, before the drive goes out as a plain
    // DevicePtr.
    As<Schema::NonOrrinArrayPhysicalDrive>(drive).SetSerialNumber(serial);
    return drive;
}

// The CRC-32 of "123456789" is the classic check value CBF43926.
inline const char* kCheckAddress = "123456789";
// The same check value in decimal: hexadecimal CBF43926 is 3421780262.
inline const char* kCheckIdentity = "CHK_3421780262";

// The initializers run in declaration order and create unconnected devices; the links come only in
// the constructor body. Numbers are chosen to fit together, so change them together.
struct SchemaTree {
    Core::DevicePtr root = Schema::ModRoot::Create();
    Core::DevicePtr controller = Make<Schema::ArrayController>(Address("ctl", "0", "CISS:00"), 32, 128, "K");
    Core::DevicePtr port = Make<Schema::Port>(2);
    Core::DevicePtr external = Make<Schema::ExternalArrayController>(Address("ctl", "12", "CISS:0C"));
    Core::DevicePtr expander = Make<Schema::Expander>(Address("ctl", "7", "CISS:07"));
    Core::DevicePtr phy = Make<Schema::Phy>(12);
    Core::DevicePtr sep = Make<Schema::SEP>(Address("ctl", "9", "CISS:09"));
    // The number 300 does not fit in 8 bits, so a value cut to one byte would show up as 44.
    Core::DevicePtr enclosure = Make<Schema::StorageEnclosure>(300, "SN1", "ENC-A", std::uint8_t{0x21});
    // The cage's map names drive 5, the number of the drive that is hung below it.
    Core::DevicePtr cage = Make<Schema::DriveCage>(2, 0, "1I", PhysicalMap(128, {5}));
    Core::DevicePtr drive = Make<Schema::PhysicalDrive>(Address("ctl", "5", "CISS:05"), 5, 0);
    // 70000 is beyond the 16-bit range; cut to 16 bits it would read 4464.
    Core::DevicePtr tape = Make<Schema::TapeDrive>(Address("ctl", "8", "CISS:08"), 70000);
    Core::DevicePtr drive4kn = Make<Schema::PhysicalDrive4KN>(Address("ctl", "6", "CISS:06"), 6, 7);
    Core::DevicePtr volume = Make<Schema::StorageVolume>(Address("disk1", "1", ""), "", "MODEL", "  ABC  ");
    Core::DevicePtr remote = MakeRemoteVolume("RVID", "3");
    // Data drives 5 and 6 are the numbers of drive and drive4kn, and the default logical-drive
    // list {0} matches the number of logical.
    Core::DevicePtr array = MakeArray(1, {5, 6});
    Core::DevicePtr logical = Make<Schema::LogicalDrive>(std::uint16_t{0}, Address("disk2", "2", ""));
    Core::DevicePtr mirror = Make<Schema::MirrorGroup>(std::uint8_t{1}, Schema::DriveNumberList());
    Core::DevicePtr parity = Make<Schema::ParityGroup>(std::uint8_t{1}, Schema::DriveNumberList());
    Core::DevicePtr adapter = MakeHostBusAdapter(Address("hba", "0", ""), "3");
    // Takes the check text as its whole address instead of the 27-field form, so that its CRC-32
    // is known beforehand.
    Core::DevicePtr adapterVolume = Make<Schema::StorageVolume>(kCheckAddress, "", "", "");
    Core::DevicePtr extent = Make<Schema::DiskExtent>(2u, std::uint64_t{0}, std::uint64_t{1024}, "");
    Core::DevicePtr nonArrayDrive = MakeNonArrayDrive(Address("hba", "4", "CSMI:4:5000"), "S123");
    Core::DevicePtr failed = Make<Schema::FailedArrayController>("F");

    SchemaTree()
    {
        root->AddChild(controller);
        controller->AddChild(array); // arrays stay behind the children added later
        controller->AddChild(port);
        controller->AddChild(external);
        controller->AddChild(expander);
        expander->AddChild(phy);
        controller->AddChild(sep);
        controller->AddChild(enclosure);
        enclosure->AddChild(cage);
        cage->AddChild(drive);
        cage->AddChild(tape);
        // This drive hangs directly below the controller, not in the cage, so the tree holds
        // physical drives at two different depths.
        controller->AddChild(drive4kn);
        controller->AddChild(volume);
        controller->AddChild(remote);
        array->AddChild(logical);
        logical->AddChild(mirror);
        logical->AddChild(parity);
        root->AddChild(adapter);
        adapter->AddChild(adapterVolume);
        adapterVolume->AddChild(extent);
        adapter->AddChild(nonArrayDrive);
        root->AddChild(failed);
    }
};

} // namespace SchemaTest
