// Storage-adapter discovery on a scripted machine: classification by
// driver and board, the fields read from the installation, the registry and
// the driver's CSMI answers, and the property helpers behind them.
#include <gtest/gtest.h>

#include <cstring>

#include "devicemodel/sysmod/DeviceInstallation.h"
#include "devicemodel/sysmod/StorageAdapterDiscovery.h"
#include "devicemodel/sysmod/StorageAdapterIterator.h"
#include "devicemodel/sysmod/tests/LogCapture.h"
#include "devicemodel/sysmod/tests/NodeMachine.h"
#include "platform/MiniportIoctl.h"
#include "platform/OpenHandles.h"
#include "platform/StorageIoctl.h"
#include "platform/WinErrors.h"

namespace {

using namespace Interface::SysMod;
using namespace SysModTest;

// What an adapter's driver answers to the CSMI information requests.
struct CsmiAnswers {
    std::string driverName = "csmidrv";
    std::uint16_t driverVersion[4] = {2, 5, 100, 7};
    std::uint32_t status = 1;
    std::uint16_t failureCode = 0;
    std::uint16_t slot = 4;
    std::uint8_t bus = 0x21, device = 0, function = 1;
    std::uint16_t segmentValid = 1, segment = 2;
    std::string serial = "SER123";
    std::uint16_t firmware[4] = {4, 11, 3, 0};
    std::uint16_t optionRom[4] = {1, 2, 3, 4};
    std::uint32_t returnCode = 0;
    bool miniportProperty = true;
};

void PutText(std::span<std::uint8_t> out, std::size_t offset, const std::string& text) {
    std::memcpy(out.data() + offset, text.data(), text.size());
}

IoHandler CsmiAdapter(const CsmiAnswers& a) {
    return [a](const IoRequest& request, std::span<std::uint8_t> out) {
        if (request.code == win::IOCTL_STORAGE_QUERY_PROPERTY)
            return a.miniportProperty ? win::ERROR_SUCCESS : win::ERROR_NOT_SUPPORTED;
        if (request.code != win::IOCTL_SCSI_MINIPORT)
            return win::ERROR_INVALID_FUNCTION;
        std::memcpy(out.data(), request.input.data(), std::min(out.size(), request.input.size()));
        constexpr std::size_t h = 28;
        switch (Le(request.input, 16, 4)) {
        case 1:
            PutText(out, h, a.driverName);
            for (int i = 0; i < 4; ++i)
                PutLe(out, h + 162 + 2 * i, 2, a.driverVersion[i]);
            break;
        case 2:
            PutLe(out, h + 16, 2, a.slot);
            out[h + 20] = a.bus;
            out[h + 21] = a.device;
            out[h + 22] = a.function;
            if (Text(request.input, 4, 7) == "BRDCSMI") {
                PutLe(out, h + 24, 2, a.segmentValid);
                PutLe(out, h + 26, 2, a.segment);
            } else {
                for (int i = 0; i < 4; ++i) {
                    PutLe(out, h + 134 + 2 * i, 2, a.firmware[i]);
                    PutLe(out, h + 142 + 2 * i, 2, a.optionRom[i]);
                }
            }
            PutText(out, h + 52, a.serial);
            break;
        case 3:
            PutLe(out, h, 4, a.status);
            PutLe(out, h + 8, 2, a.failureCode);
            break;
        default:
            break;
        }
        PutLe(out, 20, 4, a.returnCode);
        return win::ERROR_SUCCESS;
    };
}

class StorageAdapterDiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override { machine.AddRoot(); }
    void TearDown() override {
        Discovery::ResetDriverTableForTests();
        ResetControllerAdmissionForTests();
    }

    // An adapter with a hardware identifier of the given identifiers.
    win::DeviceNode& Adapter(win::DEVINST devInst, const std::string& service, const std::string& ids,
                             const std::string& path) {
        win::DeviceNode& node =
            machine.AddAdapter(devInst, "PCI\\" + ids + "\\4&1&0&" + std::to_string(devInst), path, service,
                               "PCI\\" + ids + "&REV_01");
        node.properties[win::SPDRP_LOCATION_INFORMATION] = win::RegistryValue::Text("PCI bus 3, device 0, function 1");
        node.properties[win::SPDRP_DRIVER] = win::RegistryValue::Text("{class}\\000" + std::to_string(devInst % 10));
        return node;
    }

    std::uint32_t Discover() {
        StorageAdapterIterator::IteratorDiscoveryPredicate predicate;
        for (AddressList* list : {&lists[0], &lists[1], &lists[2], &lists[3]})
            list->Clear();
        return DiscoverStorageAdapters(lists[0], lists[1], lists[2], lists[3], predicate);
    }

    DeviceAddressFields Fields(int list, std::size_t index) {
        auto it = lists[list].Begin();
        for (std::size_t i = 0; i < index; ++i)
            ++it;
        DeviceAddressFields fields;
        EXPECT_TRUE(SplitDeviceAddress(*it, fields));
        return fields;
    }

    NodeMachineScope scope;
    NodeMachine& machine = scope.machine;
    AddressList lists[4];
};

// A known board of the product data: subsystem 1F3A:1A10.
constexpr const char* kKnownBoard = "VEN_1F3A&DEV_0210&SUBSYS_1A101F3A";

TEST_F(StorageAdapterDiscoveryTest, ArrayControllerOfTheMakersDriver) {
    Adapter(100, "qscisss3", kKnownBoard, "\\\\?\\ctrl0").properties[win::SPDRP_UI_NUMBER] =
        win::RegistryValue::Dword(3);
    machine.AddDevice("\\\\?\\ctrl0", CsmiAdapter(CsmiAnswers{}));
    LogCapture log(0x08);
    EXPECT_EQ(Discover(), 1u);
    ASSERT_EQ(lists[0].Size(), 1u);
    DeviceAddressFields expected;
    expected[AddressField::PciId] = "1F3A0210";
    expected[AddressField::SubsystemId] = "1F3A1A10";
    expected[AddressField::BaseId] = "PCI\\" + std::string(kKnownBoard) + "\\4&1&0&100";
    expected[AddressField::Node] = "\\\\?\\ctrl0";
    expected[AddressField::SlotText] = "S:3";
    expected[AddressField::SerialNumber] = "SER123";
    expected[AddressField::ControllerStatus] = "OK";
    expected[AddressField::DriverId] = "QSCISSS3";
    expected[AddressField::DriverName] = "csmidrv";
    expected[AddressField::DriverVersion] = "2.5.100.7";
    expected[AddressField::YarwickPath] = "YES:ENABLED";
    expected[AddressField::PciLocation] = "0002210001";
    expected[AddressField::AddressKind] = "0";
    expected[AddressField::TransportAddress] = "CISS:0000000000000000";
    expected[AddressField::DeviceKind] = "ARRAY_CONTROLLER";
    EXPECT_EQ(*lists[0].Begin(), JoinDeviceAddress(expected));
    // The driver information went with the legacy signature.
    bool legacy = false;
    for (const IoRequest& request : machine.requests)
        legacy = legacy || (request.code == win::IOCTL_SCSI_MINIPORT && Le(request.input, 16, 4) == 1 &&
                            Text(request.input, 4, 7) == "BRDCSMI" && Le(request.input, 24, 4) == 172);
    EXPECT_TRUE(legacy);
    EXPECT_EQ(log.Count("Discovered Orrin Array Controller. BaseID: PCI\\"), 1);
    EXPECT_EQ(win::OpenDeviceHandleCount(), 0u);
    EXPECT_EQ(win::OpenDeviceInfoSetCount(), 0u);
}

TEST_F(StorageAdapterDiscoveryTest, ControllerStatusAndSlotFromTheDriver) {
    struct Case {
        std::uint32_t status;
        std::uint16_t failure;
        std::string service;
        std::string serial;
        const char* statusText;
        const char* slotText;
        const char* serialText;
    };
    const Case cases[] = {
        {1, 0, "QSOA3", "0000000000", "OK", "S:4", ""},       // slot from the driver, empty serial dropped
        {2, 0x1A, "QSOA3", "X", "FAILED:001A", "S:0", ""},    // no configuration asked when not OK
        {2, 0, "QSCISSS2", "X", "FAILED", "S:0", ""},
        {3, 0, "QSCISSS2", "X", "OFFLINE", "S:0", ""},
        {4, 0, "QSCISSS2", "X", "POWEROFF", "S:0", ""},
        {9, 0, "QSCISSS2", "X", "UNKNOWN", "S:0", ""},
    };
    for (const Case& c : cases) {
        machine.nodes.resize(2);
        Adapter(100, c.service, kKnownBoard, "\\\\?\\c");
        CsmiAnswers answers;
        answers.status = c.status;
        answers.failureCode = c.failure;
        answers.serial = c.serial;
        machine.AddDevice("\\\\?\\c", CsmiAdapter(answers));
        ASSERT_EQ(Discover(), 1u);
        const DeviceAddressFields fields = Fields(0, 0);
        EXPECT_EQ(fields[AddressField::ControllerStatus], c.statusText);
        EXPECT_EQ(fields[AddressField::SlotText], c.slotText) << c.statusText;
        EXPECT_EQ(fields[AddressField::SerialNumber], c.serialText) << c.statusText;
        EXPECT_EQ(fields[AddressField::YarwickPath], "NO");
    }
}

TEST_F(StorageAdapterDiscoveryTest, RefusedOrUnansweredCsmiLeavesTheFieldsUnread) {
    Adapter(100, "QSCISSS2", kKnownBoard, "\\\\?\\refuses");
    CsmiAnswers refusing;
    refusing.returnCode = 1;
    machine.AddDevice("\\\\?\\refuses", CsmiAdapter(refusing));
    Adapter(101, "QSCISSS2", kKnownBoard, "\\\\?\\noproperty");
    CsmiAnswers noProperty;
    noProperty.miniportProperty = false;
    machine.AddDevice("\\\\?\\noproperty", CsmiAdapter(noProperty));
    ASSERT_EQ(Discover(), 2u);
    const DeviceAddressFields refused = Fields(0, 0);
    EXPECT_EQ(refused[AddressField::DriverName], "");
    EXPECT_EQ(refused[AddressField::DriverVersion], "");
    EXPECT_EQ(refused[AddressField::ControllerStatus], "UNKNOWN");
    EXPECT_EQ(refused[AddressField::SlotText], "S:0");
    const DeviceAddressFields unasked = Fields(0, 1);
    for (std::size_t field = AddressField::SlotText; field <= AddressField::ControllerStatus; ++field)
        EXPECT_EQ(unasked[field], "") << field;
}

TEST_F(StorageAdapterDiscoveryTest, AdaptersSortedByDriverAndBoard) {
    Adapter(100, "QSOA3", "VEN_1F3A&DEV_0210&SUBSYS_43211234", "\\\\?\\unknownboard");
    Adapter(101, "lsi_sas2", "VEN_0F3B&DEV_0072&SUBSYS_30200F3B", "\\\\?\\hba");
    machine.AddDevice("\\\\?\\hba", CsmiAdapter(CsmiAnswers{}));
    Adapter(102, "stornvme", "VEN_1A3C&DEV_A808&SUBSYS_A8011A3C", "\\\\?\\nvme");
    Adapter(103, "PMCPQIS", kKnownBoard, "\\\\?\\pqi");
    machine.AddDevice("\\\\?\\pqi", CsmiAdapter(CsmiAnswers{}));
    Adapter(104, "ARCHBA", kKnownBoard, "\\\\?\\aac");
    machine.AddDevice("\\\\?\\aac", [](const IoRequest&, std::span<std::uint8_t>) { return win::ERROR_NOT_SUPPORTED; });
    machine.registry["SYSTEM\\CurrentControlSet\\Control\\Class\\{class}\\0004"].values["DriverVersion"] =
        win::RegistryValue::Text("7.1.0.2");
    LogCapture log(0x08);
    EXPECT_EQ(Discover(), 5u);
    ASSERT_EQ(lists[0].Size(), 1u);
    ASSERT_EQ(lists[1].Size(), 1u);
    ASSERT_EQ(lists[2].Size(), 1u);
    ASSERT_EQ(lists[3].Size(), 2u);

    const DeviceAddressFields pqi = Fields(0, 0);
    EXPECT_EQ(pqi[AddressField::AddressKind], "3");
    EXPECT_EQ(pqi[AddressField::TransportAddress], "CSMI:0:0000000000000000");
    EXPECT_EQ(pqi[AddressField::DriverName], "csmidrv");  // the driver's own answer replaces the file name
    EXPECT_EQ(pqi[AddressField::DriverVersion], "2.5.100.7");
    EXPECT_EQ(pqi[AddressField::PciLocation], "FFFF210001");
    EXPECT_EQ(pqi[AddressField::FirmwareVersion], "4.11-3.0");
    EXPECT_EQ(pqi[AddressField::BiosVersion], "1.2-3.4");

    const DeviceAddressFields hba = Fields(1, 0);
    EXPECT_EQ(hba[AddressField::DeviceKind], "CSMI_HBA");
    EXPECT_EQ(hba[AddressField::DriverId], "LSI_SAS2");
    EXPECT_EQ(hba[AddressField::AddressKind], "");
    EXPECT_EQ(hba[AddressField::SerialNumber], "SER123");

    const DeviceAddressFields nvme = Fields(2, 0);
    EXPECT_EQ(nvme[AddressField::DeviceKind], "NVME_DEVICE");
    EXPECT_EQ(nvme[AddressField::Description], "Adapter PCI\\VEN_1A3C&DEV_A808&SUBSYS_A8011A3C\\4&1&0&102");
    EXPECT_EQ(nvme[AddressField::PciLocation], "FFFF030001");

    const DeviceAddressFields unknownBoard = Fields(3, 0);
    EXPECT_EQ(unknownBoard[AddressField::DeviceKind], "DUMB_HBA");
    EXPECT_EQ(unknownBoard[AddressField::AddressKind], "");
    EXPECT_EQ(unknownBoard[AddressField::SubsystemId], "12344321");

    const DeviceAddressFields aac = Fields(3, 1);
    EXPECT_EQ(aac[AddressField::DeviceKind], "DUMB_HBA");
    EXPECT_EQ(aac[AddressField::AddressKind], "1");
    EXPECT_EQ(aac[AddressField::DriverName], "archba.sys");
    EXPECT_EQ(aac[AddressField::DriverVersion], "7.1.0.2");
    EXPECT_EQ(log.Count("Virtual SEP node was not found"), 1);
    EXPECT_EQ(log.Count("Discovered CSMI HBA Controller."), 1);
    EXPECT_EQ(log.Count("Discovered NVME Device."), 1);
}

TEST_F(StorageAdapterDiscoveryTest, DriverVersionFillingItsBufferIsCutThere) {
    Adapter(103, "ARCHBA", kKnownBoard, "\\\\?\\aac");
    machine.registry["SYSTEM\\CurrentControlSet\\Control\\Class\\{class}\\0003"].values["DriverVersion"] =
        win::RegistryValue::Binary(std::vector<std::uint8_t>(32, '7'));
    ASSERT_EQ(Discover(), 1u);
    EXPECT_EQ(Fields(3, 0)[AddressField::DriverVersion], std::string(32, '7'));
}

TEST_F(StorageAdapterDiscoveryTest, AdmissionOfArrayControllersComesFromTheDiscoveryLayer) {
    Adapter(100, "QSCISSS3", kKnownBoard, "\\\\?\\c");
    static std::string askedSubsystem, askedPci;
    ControllerAdmission refuse;
    refuse.findControllerName = [](const std::string& subsystem, const std::string& pci) {
        askedSubsystem = subsystem;
        askedPci = pci;
        return std::string("ATTR_VALUE_CONTROLLER_NAME_X");
    };
    refuse.isDiscoveryAllowed = [](const std::string&) { return false; };
    SetControllerAdmission(refuse);
    ASSERT_EQ(Discover(), 1u);
    EXPECT_EQ(lists[3].Size(), 1u);
    EXPECT_EQ(askedSubsystem, "523901456");
    EXPECT_EQ(askedPci, std::to_string(0x1F3A0210u));
    ResetControllerAdmissionForTests();
    ASSERT_EQ(Discover(), 1u);
    EXPECT_EQ(lists[0].Size(), 1u);
}

TEST_F(StorageAdapterDiscoveryTest, IdeChannelsStandForTheirPciController) {
    win::DeviceNode& ide = machine.AddNode(110, 2, "PCI\\VEN_1F3D&DEV_7010&SUBSYS_00000000&REV_00\\3&1");
    ide.properties[win::SPDRP_HARDWAREID] = win::RegistryValue::MultiText({"PCI\\VEN_1F3D&DEV_7010&SUBSYS_11223344"});
    ide.properties[win::SPDRP_SERVICE] = win::RegistryValue::Text("intelide");
    ide.properties[win::SPDRP_DEVICEDESC] = win::RegistryValue::Text("IDE Controller");
    ide.properties[win::SPDRP_LOCATION_INFORMATION] = win::RegistryValue::Text("PCI bus 0, device 31, function 1");
    for (win::DEVINST channel : {111u, 112u}) {
        win::DeviceNode& node =
            machine.AddNode(channel, 110, "PCIIDE\\IDECHANNEL\\4&" + std::to_string(channel),
                            win::GUID_DEVINTERFACE_STORAGEPORT, "\\\\?\\ide" + std::to_string(channel));
        node.properties[win::SPDRP_SERVICE] = win::RegistryValue::Text("atapi");
        node.properties[win::SPDRP_HARDWAREID] = win::RegistryValue::MultiText({"Internal_IDE_Channel"});
        node.properties[win::SPDRP_LOCATION_INFORMATION] = win::RegistryValue::Text("Channel 0");
    }
    // A device that is not PCI and not ATAPI is passed over.
    machine.AddAdapter(113, "ROOT\\OTHER\\0", "\\\\?\\other", "vdisk", "ROOT\\VDISK");
    ASSERT_EQ(Discover(), 1u);
    const DeviceAddressFields fields = Fields(3, 0);
    EXPECT_EQ(fields[AddressField::BaseId], "PCI\\VEN_1F3D&DEV_7010&SUBSYS_00000000&REV_00\\3&1");
    EXPECT_EQ(fields[AddressField::PciId], "1F3D7010");
    EXPECT_EQ(fields[AddressField::SubsystemId], "33441122");
    EXPECT_EQ(fields[AddressField::Description], "IDE Controller");
    EXPECT_EQ(fields[AddressField::PciLocation], "FFFF001F01");
    EXPECT_EQ(fields[AddressField::DriverId], "ATAPI");
}

TEST_F(StorageAdapterDiscoveryTest, HardwareIdentifiersAndPciLocations) {
    DeviceAddressFields fields;
    EXPECT_TRUE(ParseHardwareId("PCI\\VEN_1f3a&DEV_0210&SUBSYS_1A101F3A&REV_01", "X", fields));
    EXPECT_EQ(fields[AddressField::PciId], "1F3A0210");
    EXPECT_EQ(fields[AddressField::SubsystemId], "1F3A1A10");
    DeviceAddressFields atapi;
    EXPECT_TRUE(ParseHardwareId("PCI\\VEN_1F3D&DEV_7010", "ATAPI", atapi));
    EXPECT_EQ(atapi[AddressField::PciId], "00000000");
    EXPECT_EQ(atapi[AddressField::SubsystemId], "00000000");
    DeviceAddressFields other;
    EXPECT_FALSE(ParseHardwareId("PCI\\VEN_1F3D&DEV_7010", "ATAPI2", other));
    EXPECT_EQ(other[AddressField::PciId], "");

    EXPECT_EQ(ParsePciLocation("PCI bus 3, device 0, function 1"), "FFFF030001");
    EXPECT_EQ(ParsePciLocation("PCI bus 300, device 31, function 7"), "FFFF2C1F07");
    EXPECT_EQ(ParsePciLocation("<empty>"), "FFFFFFFFFF");
    EXPECT_EQ(ParsePciLocation("PCI bus 3, device 0"), "FFFFFFFFFF");
}

TEST_F(StorageAdapterDiscoveryTest, PropertyTexts) {
    win::DeviceNode& node = machine.AddAdapter(100, "PCI\\A", "\\\\?\\a", "Svc", "PCI\\X");
    node.properties[win::SPDRP_UI_NUMBER] = win::RegistryValue::Dword(0xA1F);
    node.properties[win::SPDRP_ADDRESS] = win::RegistryValue::Qword(0x0102030405060708ull);
    node.properties[win::SPDRP_FRIENDLYNAME] = win::RegistryValue::Text("Gr\xC3\xBC\xC3\x9F" "e");
    const win::HDEVINFO set = win::SetupDiGetClassDevsA(&win::GUID_DEVINTERFACE_STORAGEPORT, nullptr, nullptr,
                                                        win::DIGCF_PRESENT | win::DIGCF_DEVICEINTERFACE);
    win::SP_DEVINFO_DATA element{};
    element.cbSize = sizeof element;
    ASSERT_TRUE(win::SetupDiEnumDeviceInfo(set, 0, &element));
    EXPECT_EQ(GetDeviceRegistryPropertyText(set, &element, win::SPDRP_UI_NUMBER), "00000A1F");
    EXPECT_EQ(GetDeviceRegistryPropertyText(set, &element, win::SPDRP_ADDRESS), "0102030405060708");
    EXPECT_EQ(GetDeviceRegistryPropertyText(set, &element, win::SPDRP_FRIENDLYNAME), "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(GetDeviceRegistryPropertyText(set, &element, win::SPDRP_HARDWAREID), "PCI\\X");
    EXPECT_EQ(GetDeviceRegistryPropertyText(set, &element, win::SPDRP_MFG), "<empty>");
    EXPECT_EQ(GetDriverVersionFromRegistry(set, &element), "");
    win::SetupDiDestroyDeviceInfoList(set);

    std::string path;
    EXPECT_TRUE(GetDeviceInterfacePath("PCI\\A", path, true));
    EXPECT_EQ(path, "\\\\?\\a");
    EXPECT_FALSE(GetDeviceInterfacePath("PCI\\A", path, false));
    EXPECT_EQ(path, "");
}

} // namespace
