#pragma once
// The devices behind one controller or adapter for one discovery pass,
// grouped by device-kind code in ascending order, with a lookup by device
// number (address field 19). Filled through the cached query of the command
// entry points.
#include <cstdint>
#include <string>

#include "common/SharedPtr.h"
#include "devicemodel/sysmod/AddressLists.h"

namespace Core {
class ReenumerateContext;
}

namespace Interface::SysMod {

class ConcreteSCSIDevice;

class AttachedDeviceMap {
public:
    using iterator = AddressList::iterator;

    // The devices behind the device whose transport is given.
    explicit AttachedDeviceMap(const ConcreteSCSIDevice& transport);
    explicit AttachedDeviceMap(const std::string& address);
    // The same, asked of the device once per reenumeration run (none when
    // `run` is null or holds no run).
    AttachedDeviceMap(const ConcreteSCSIDevice& transport, const Common::shared_ptr<Core::ReenumerateContext>& run);

    // The addresses of one kind; a kind never reported gets an empty list.
    iterator Begin(std::uint16_t kind);
    iterator End(std::uint16_t kind);
    // All addresses, the kinds in ascending order.
    iterator BeginAll();
    iterator EndAll();
    // 0 for a kind never reported (no list is added).
    std::size_t Count(std::uint16_t kind) const;

    // The address whose device number is `number` (a later kind, then a later
    // address, wins a tie); empty when there is none.
    std::string GetAddressByNumber(std::uint16_t number);
    // Adds the controller's fallback address of that device number to the
    // kind's list (array controllers only) and returns the address by number.
    std::string AddDeviceByNumber(const ConcreteSCSIDevice& transport, std::uint16_t number, std::uint16_t kind);

    // Readings of one address text.
    static std::uint16_t GetKind(const std::string& address);
    static std::uint8_t GetCsmiAddressNumber(const std::string& address);
    static std::string GetTransportAddressText(const std::string& address);
    static std::uint8_t GetCsmiPortNumber(const std::string& address);
    static std::string GetCsmiPortText(const std::string& address);

private:
    void BuildAll();
    void DropDerived();

    AttachedDeviceLists byKind_;
    AddressList all_;
    LogicalDriveAddressMap byNumber_;
};

} // namespace Interface::SysMod
