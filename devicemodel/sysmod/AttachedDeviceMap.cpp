#include "devicemodel/sysmod/AttachedDeviceMap.h"

#include "devicemodel/core/ReenumerateContext.h"
#include "devicemodel/sysmod/CommandEntryPoints.h"
#include "devicemodel/sysmod/ConcreteTransports.h"
#include "devicemodel/sysmod/DeviceAddress.h"

namespace Interface::SysMod {

AttachedDeviceMap::AttachedDeviceMap(const ConcreteSCSIDevice& transport)
    : AttachedDeviceMap(transport.GetScsiAddress()) {}

AttachedDeviceMap::AttachedDeviceMap(const std::string& address) {
    GetAttachedDevices(address, byKind_);
}

AttachedDeviceMap::AttachedDeviceMap(const ConcreteSCSIDevice& transport,
                                     const Common::shared_ptr<Core::ReenumerateContext>& run) {
    const std::string& address = transport.GetScsiAddress();
    auto fetch = [&address] {
        AttachedDeviceLists lists;
        GetAttachedDevices(address, lists);
        return lists;
    };
    byKind_ = run ? run->Remember<AttachedDeviceLists>("attached devices of " + address, fetch) : fetch();
}

AttachedDeviceMap::iterator AttachedDeviceMap::Begin(std::uint16_t kind) {
    return byKind_[kind].Begin();
}

AttachedDeviceMap::iterator AttachedDeviceMap::End(std::uint16_t kind) {
    return byKind_[kind].End();
}

AttachedDeviceMap::iterator AttachedDeviceMap::BeginAll() {
    BuildAll();
    return all_.Begin();
}

AttachedDeviceMap::iterator AttachedDeviceMap::EndAll() {
    return all_.End();
}

std::size_t AttachedDeviceMap::Count(std::uint16_t kind) const {
    const auto found = byKind_.FindConst(kind);
    return found != byKind_.End() ? found->second.Size() : 0;
}

std::string AttachedDeviceMap::GetAddressByNumber(std::uint16_t number) {
    if (byNumber_.IsEmpty()) {
        BuildAll();
        for (const std::string& address : all_)
            byNumber_.Insert({GetDeviceNumberFromAddress(address), address});
    }
    const auto found = byNumber_.Find(number);
    return found != byNumber_.End() ? found->second : std::string();
}

std::string AttachedDeviceMap::AddDeviceByNumber(const ConcreteSCSIDevice& transport, std::uint16_t number,
                                                 std::uint16_t kind) {
    GetPhysicalDeviceAddress(transport.GetScsiAddress(), number, byKind_[kind]);
    DropDerived();
    return GetAddressByNumber(number);
}

void AttachedDeviceMap::BuildAll() {
    if (!all_.IsEmpty())
        return;
    for (const auto& kind : byKind_) {
        for (const std::string& address : kind.second)
            all_.PushBack(address);
    }
}

void AttachedDeviceMap::DropDerived() {
    all_.Clear();
    byNumber_.Clear();
}

std::uint16_t AttachedDeviceMap::GetKind(const std::string& address) {
    return GetDeviceKindCode(address);
}

std::uint8_t AttachedDeviceMap::GetCsmiAddressNumber(const std::string& address) {
    return Interface::SysMod::GetCsmiAddressNumber(address);
}

std::string AttachedDeviceMap::GetTransportAddressText(const std::string& address) {
    return Interface::SysMod::GetTransportAddressText(address);
}

std::uint8_t AttachedDeviceMap::GetCsmiPortNumber(const std::string& address) {
    return Interface::SysMod::GetCsmiPortNumber(address);
}

std::string AttachedDeviceMap::GetCsmiPortText(const std::string& address) {
    return Interface::SysMod::GetCsmiPortText(address);
}

} // namespace Interface::SysMod
