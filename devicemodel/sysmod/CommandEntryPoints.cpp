#include "devicemodel/sysmod/CommandEntryPoints.h"

#include "devicemodel/sysmod/CommandReads.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "devicemodel/sysmod/AdapterDisks.h"
#include "devicemodel/sysmod/AttachedDeviceDiscovery.h"
#include "devicemodel/sysmod/CommandCacheControl.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/DispatchByAddress.h"
#include "devicemodel/sysmod/StorageAdapterDiscovery.h"

namespace Interface::SysMod {

namespace {

// Command status of a read served from a stored reply that holds more data
// than it asks for: the device had more to give.
constexpr std::uint16_t kDataOverrunStatus = 3;

// One stored reply. The sense is kept as offered by the request (the
// buffer, zero past what came back) together with the bytes that came back.
struct StoredReply {
    // The answer's bytes up to its last non-zero one: a mode-sense answer
    // fills a few hundred bytes of its 64 KiB, and a cache of whole answers
    // held 64 KiB per drive. The rest, up to dataLength, reads as zeros.
    std::string data;
    std::uint32_t dataLength = 0;
    std::string sense;
    std::uint32_t senseReturned = 0;
    std::uint32_t blockCount = 0;  // controller commands only
    std::uint8_t scsiStatus = 0;
    std::uint16_t commandStatus = 0;
};

// A SCSI read is known by the device's whole transport address and its CDB
// without the allocation length, so that reads differing only in length
// meet.
struct ScsiKey {
    std::string transportAddress;
    std::array<std::uint8_t, 16> cdb{};

    bool operator<(const ScsiKey& other) const {
        return transportAddress != other.transportAddress ? transportAddress < other.transportAddress
                                                          : cdb < other.cdb;
    }
};

struct DeviceEntry {
    bool enabled = false;
    std::map<std::uint64_t, StoredReply> controllerReplies;
    std::map<ScsiKey, StoredReply> scsiReplies;
    bool attachedHeld = false;
    AttachedDeviceLists attached;
    bool logicalHeld = false;
    AddressList logicalExternal;
    LogicalDriveAddressMap logicalLocal;
    bool adapterDevicesHeld = false;
    AddressList adapterDevices;
    // Grows on every clear, so that an answer fetched before a clear is not
    // stored after it.
    std::uint64_t generation = 0;

    void Clear() {
        controllerReplies.clear();
        scsiReplies.clear();
        attachedHeld = logicalHeld = adapterDevicesHeld = false;
        attached.Clear();
        logicalExternal.Clear();
        logicalLocal.Clear();
        adapterDevices.Clear();
        ++generation;
    }
};

struct CommandCache {
    std::mutex mutex;
    bool on = false;
    bool deviceDefault = false;
    // Keyed by the device node's instance identifier (address field 3).
    std::map<std::string, DeviceEntry> entries;
    // Serialises the first adapter discovery made while the cache is on.
    std::mutex adapterDiscovery;
    bool adaptersHeld = false;
    AddressList adapters[4];
};

CommandCache& ReadCache() {
    static CommandCache cache;
    return cache;
}

DeviceEntry* FindDeviceEntry(CommandCache& cache, const std::string& address) {
    const auto found = cache.entries.find(GetBaseIdFromAddress(address));
    return found != cache.entries.end() ? &found->second : nullptr;
}

// The device's entry when replies may be cached for it now.
DeviceEntry* CachingEntry(CommandCache& cache, const std::string& address) {
    if (!cache.on)
        return nullptr;
    DeviceEntry* entry = FindDeviceEntry(cache, address);
    return entry != nullptr && entry->enabled ? entry : nullptr;
}

std::uint64_t ControllerReplyKey(const Command::BMICRequest& request) {
    return std::uint64_t{request.opcode} | (std::uint64_t{request.target} << 8) |
           (std::uint64_t{request.target16} << 40);
}

ScsiKey ScsiReplyKey(const std::string& address, const Command::SCSIRequest& request) {
    ScsiKey key;
    DeviceAddressFields fields;
    SplitDeviceAddress(address, fields);
    key.transportAddress = fields[AddressField::TransportAddress];
    const std::size_t length = std::min<std::size_t>(request.cdbLength, key.cdb.size());
    if (request.cdb != nullptr)
        std::copy(request.cdb, request.cdb + length, key.cdb.begin());
    // The allocation length is not part of what a read asks for.
    switch (length) {
    case 6:
        key.cdb[4] = 0;
        break;
    case 10:
        key.cdb[7] = key.cdb[8] = 0;
        break;
    case 12:
        std::fill(key.cdb.begin() + 6, key.cdb.begin() + 10, 0);
        break;
    case 16:
        std::fill(key.cdb.begin() + 10, key.cdb.begin() + 14, 0);
        break;
    default:
        break;
    }
    return key;
}

template <class Request>
bool ReplyServes(const StoredReply& reply, const Request& request, std::uint32_t offeredSense) {
    return reply.dataLength >= request.dataLength && reply.sense.size() == offeredSense;
}

// Answers a read from a stored reply. A reply longer than the read reports
// an overrun unless the stored reply was a failure, whose statuses and sense
// stay what they were.
template <class Request>
void ServeReply(const StoredReply& reply, Request& request) {
    if (request.data != nullptr && request.dataLength != 0) {
        const std::size_t held = std::min<std::size_t>(reply.data.size(), request.dataLength);
        std::memcpy(request.data, reply.data.data(), held);
        std::memset(static_cast<char*>(request.data) + held, 0, request.dataLength - held);
    }
    if constexpr (requires { request.dataTransferred; })
        request.dataTransferred = request.dataLength;  // only whole answers are stored
    const bool clean = reply.scsiStatus == 0 && reply.commandStatus == 0;
    if (reply.dataLength == request.dataLength || !clean) {
        if (request.sense != nullptr && !reply.sense.empty())
            std::memcpy(request.sense, reply.sense.data(), reply.sense.size());
        request.senseLength = reply.senseReturned;
        request.scsiStatus = reply.scsiStatus;
        request.commandStatus = reply.commandStatus;
    } else {
        if (request.sense != nullptr && request.senseLength != 0)
            std::memset(request.sense, 0, request.senseLength);
        request.scsiStatus = 0;
        request.commandStatus = kDataOverrunStatus;
    }
}

// The length of the bytes without their trailing zeros, checked a word at a
// time: a read's buffer is often 64 KiB of which the answer fills a little.
std::size_t LengthWithoutTrailingZeros(const char* bytes, std::size_t length) {
    while (length >= sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + length - sizeof word, sizeof word);
        if (word != 0)
            break;
        length -= sizeof word;
    }
    while (length > 0 && bytes[length - 1] == 0)
        --length;
    return length;
}

template <class Request>
StoredReply TakeReply(const Request& request, std::uint32_t offeredSense) {
    StoredReply reply;
    if (request.data != nullptr) {
        const auto* bytes = static_cast<const char*>(request.data);
        reply.data.assign(bytes, LengthWithoutTrailingZeros(bytes, request.dataLength));
        reply.dataLength = request.dataLength;
    }
    if (request.sense != nullptr)
        reply.sense.assign(reinterpret_cast<const char*>(request.sense), offeredSense);
    reply.senseReturned = request.senseLength;
    reply.scsiStatus = request.scsiStatus;
    reply.commandStatus = request.commandStatus;
    return reply;
}

// The read-cache road shared by controller and SCSI commands. `replies`
// picks the entry's map; `matches` adds the family's own hit condition and
// gives the block count stored with a reply. No lock is held while the
// command travels.
template <class Key, class Request, class Replies, class Matches, class Send>
bool SendThroughCache(const std::string& address, Request& request, bool bypassCache, bool noCacheStore,
                      const Key& key, Replies replies, Matches matches, Send send) {
    CommandCache& cache = ReadCache();
    const std::uint32_t offeredSense = request.sense != nullptr ? request.senseLength : 0;
    bool mayStore = false;
    bool changes = false;
    std::uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        DeviceEntry* entry = CachingEntry(cache, address);
        if (entry != nullptr && request.direction != Command::kDirectionIn) {
            // A write or a command without data may change what reads answer.
            entry->Clear();
            changes = true;
        } else if (entry != nullptr && !bypassCache) {
            auto& stored = entry->*replies;
            const auto hit = stored.find(key);
            if (hit != stored.end() && ReplyServes(hit->second, request, offeredSense) && matches(hit->second)) {
                ServeReply(hit->second, request);
                return true;
            }
            mayStore = !noCacheStore;
            generation = entry->generation;
        }
    }
    const bool carried = send();
    if (changes) {
        // A read of another thread that met the device while this command
        // travelled may have stored what the command has since changed.
        std::lock_guard<std::mutex> lock(cache.mutex);
        if (DeviceEntry* entry = CachingEntry(cache, address))
            entry->Clear();
        return carried;
    }
    if (!carried || !mayStore)
        return carried;
    if constexpr (requires { request.dataTransferred; }) {
        // A short answer is not kept: a later, longer read would take its
        // filler for data.
        if (request.dataTransferred < request.dataLength)
            return true;
    }
    std::lock_guard<std::mutex> lock(cache.mutex);
    DeviceEntry* entry = CachingEntry(cache, address);
    if (entry != nullptr && entry->generation == generation) {
        StoredReply reply = TakeReply(request, offeredSense);
        reply.blockCount = matches.blockCount;
        (entry->*replies)[key] = std::move(reply);
    }
    return true;
}

// Runs a discovery query once into the device's entry while caching is on
// for it; otherwise straight into the caller's containers.
template <class Run, class Held, class CopyIn, class CopyOut>
void CachedQuery(const std::string& address, Held held, Run run, CopyIn copyIn, CopyOut copyOut) {
    CommandCache& cache = ReadCache();
    bool caching = false;
    std::uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        if (DeviceEntry* entry = CachingEntry(cache, address)) {
            if (entry->*held) {
                copyOut(*entry);
                return;
            }
            caching = true;
            generation = entry->generation;
        }
    }
    DeviceEntry fresh;
    run(fresh);
    if (caching) {
        std::lock_guard<std::mutex> lock(cache.mutex);
        DeviceEntry* entry = CachingEntry(cache, address);
        if (entry != nullptr && !(entry->*held) && entry->generation == generation) {
            copyIn(fresh, *entry);
            entry->*held = true;
        }
    }
    copyOut(fresh);
}

std::atomic<std::uint64_t>& ChangeCommandCount() {
    static std::atomic<std::uint64_t> count{0};
    return count;
}

// Counted before the command goes: a device may take a change whose answer
// is lost.
void CountIfChange(bool mayChange) {
    if (mayChange)
        ChangeCommandCount().fetch_add(1, std::memory_order_relaxed);
}

struct BmicMatch {
    std::uint32_t blockCount;
    bool operator()(const StoredReply& reply) const { return reply.blockCount == blockCount; }
};

struct AnyMatch {
    std::uint32_t blockCount = 0;
    bool operator()(const StoredReply&) const { return true; }
};

} // namespace

bool SendBMIC(const std::string& address, Command::BMICRequest& request, bool bypassCache, bool noCacheStore) {
    CountIfChange(!IsReadCommand(request));
    return SendThroughCache(address, request, bypassCache, noCacheStore, ControllerReplyKey(request),
                            &DeviceEntry::controllerReplies, BmicMatch{request.blockCount},
                            [&] { return SendBMICByAddress(address, request); });
}

bool SendSCSI(const std::string& address, Command::SCSIRequest& request, bool bypassCache, bool noCacheStore) {
    CountIfChange(!IsReadCommand(request));
    return SendThroughCache(address, request, bypassCache, noCacheStore, ScsiReplyKey(address, request),
                            &DeviceEntry::scsiReplies, AnyMatch{},
                            [&] { return SendSCSIByAddress(address, request); });
}

bool SendSMP(const std::string& address, Command::SMPRequest& request) {
    CountIfChange(!IsReadCommand(request));
    return SendSMPByAddress(address, request);
}

bool SendATA(const std::string& address, Command::ATARequest& request) {
    CountIfChange(!IsReadCommand(request));
    return SendATAByAddress(address, request);
}

bool SendNVME(const std::string& address, Command::NVMERequest& request) {
    CountIfChange(!IsReadCommand(request));
    return SendNVMEByAddress(address, request);
}

// A pause or a resume of the device's background work: never a read.
bool SendCSMI(const std::string& address, Command::CSMIParameterBlock& block) {
    CountIfChange(true);
    return SendCSMIByAddress(address, block);
}

bool SendLogicalIO(const std::string& address, Command::LogicalIORequest& request) {
    CountIfChange(!IsReadCommand(request));
    return SendLogicalIOByAddress(address, request);
}

// What a scan finds is the system's to show.
bool RescanBus(const std::string& address) {
    CountIfChange(true);
    return RescanBusByAddress(address);
}

void CountChangeSent() {
    CountIfChange(true);
}

std::uint64_t ChangeCommandsSent() {
    return ChangeCommandCount().load(std::memory_order_relaxed);
}

void GetAttachedDevices(const std::string& address, AttachedDeviceLists& devices) {
    CachedQuery(
        address, &DeviceEntry::attachedHeld,
        [&](DeviceEntry& fresh) { DiscoverUnmaskedPhysicalDevices(address, fresh.attached); },
        [](const DeviceEntry& from, DeviceEntry& to) { to.attached = from.attached; },
        [&](const DeviceEntry& from) { devices = from.attached; });
}

void GetLogicalDevices(const std::string& address, AddressList& external, LogicalDriveAddressMap& local) {
    CachedQuery(
        address, &DeviceEntry::logicalHeld,
        [&](DeviceEntry& fresh) { DiscoverLogicalDevices(address, fresh.logicalExternal, fresh.logicalLocal); },
        [](const DeviceEntry& from, DeviceEntry& to) {
            to.logicalExternal = from.logicalExternal;
            to.logicalLocal = from.logicalLocal;
        },
        [&](const DeviceEntry& from) {
            external = from.logicalExternal;
            local = from.logicalLocal;
        });
}

void GetAdapterDevices(const std::string& address, AddressList& disks) {
    CachedQuery(
        address, &DeviceEntry::adapterDevicesHeld,
        [&](DeviceEntry& fresh) { EnumerateAdapterDisks(address, fresh.adapterDevices); },
        [](const DeviceEntry& from, DeviceEntry& to) { to.adapterDevices = from.adapterDevices; },
        [&](const DeviceEntry& from) { disks = from.adapterDevices; });
}

AddressList GetAdapterDeviceAddresses(const std::string& adapterAddress) {
    AddressList disks;
    GetAdapterDevices(adapterAddress, disks);
    return disks;
}

void FindLogicalDevice(const std::string& address, std::uint16_t number, LogicalDriveAddressMap& local) {
    AddLocalLogicalDriveAddress(address, number, local);
}

void GetPhysicalDeviceAddress(const std::string& address, std::uint16_t number, AddressList& list) {
    AddFallbackDeviceAddress(address, number, list);
}

void GetStorageAdapters(AddressList& arrayControllers, AddressList& csmiHbas, AddressList& nvmeDevices,
                        AddressList& otherAdapters, Discovery::StorageAdapterDiscoveryPredicate& predicate) {
    CommandCache& cache = ReadCache();
    if (!IsCommandCacheEnabled()) {
        DiscoverStorageAdapters(arrayControllers, csmiHbas, nvmeDevices, otherAdapters, predicate);
        return;
    }
    std::lock_guard<std::mutex> discovery(cache.adapterDiscovery);
    bool held = false;
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        held = cache.adaptersHeld;
    }
    if (!held) {
        AddressList found[4];
        DiscoverStorageAdapters(found[0], found[1], found[2], found[3], predicate);
        std::lock_guard<std::mutex> lock(cache.mutex);
        for (int i = 0; i < 4; ++i)
            cache.adapters[i] = found[i];
        for (const std::string& controller : found[0]) {
            if (!cache.on)
                break;
            const std::string baseId = GetBaseIdFromAddress(controller);
            if (cache.entries.count(baseId) == 0)
                cache.entries[baseId].enabled = cache.deviceDefault;
        }
        cache.adaptersHeld = true;
    }
    std::lock_guard<std::mutex> lock(cache.mutex);
    arrayControllers = cache.adapters[0];
    csmiHbas = cache.adapters[1];
    nvmeDevices = cache.adapters[2];
    otherAdapters = cache.adapters[3];
}

void SetCommandCacheEnabled(bool on) {
    CommandCache& cache = ReadCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (on != cache.on)
        cache.entries.clear();
    cache.on = on;
    if (!on)
        cache.deviceDefault = false;
}

bool IsCommandCacheEnabled() {
    CommandCache& cache = ReadCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    return cache.on;
}

void SetDeviceCacheDefault(bool on) {
    CommandCache& cache = ReadCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.deviceDefault = on;
}

bool IsDeviceCacheDefaultEnabled() {
    CommandCache& cache = ReadCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    return cache.deviceDefault;
}

void SetDeviceCacheEnabled(const std::string& address, bool on) {
    CommandCache& cache = ReadCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    DeviceEntry* entry = FindDeviceEntry(cache, address);
    if (entry == nullptr || entry->enabled == on)
        return;
    if (!on)
        entry->Clear();
    entry->enabled = on;
}

bool IsDeviceCacheEnabled(const std::string& address) {
    CommandCache& cache = ReadCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    const DeviceEntry* entry = FindDeviceEntry(cache, address);
    return entry != nullptr && entry->enabled;
}

bool HasDeviceCacheEntry(const std::string& address) {
    CommandCache& cache = ReadCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    return FindDeviceEntry(cache, address) != nullptr;
}

bool HasCachedReplies(const std::string& address) {
    CommandCache& cache = ReadCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    const DeviceEntry* entry = FindDeviceEntry(cache, address);
    return entry != nullptr && (!entry->controllerReplies.empty() || !entry->scsiReplies.empty());
}

void ClearDeviceCache(const std::string& address) {
    CommandCache& cache = ReadCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    DeviceEntry* entry = FindDeviceEntry(cache, address);
    if (entry != nullptr && entry->enabled)
        entry->Clear();
}

void ResetCommandCacheForTests() {
    CommandCache& cache = ReadCache();
    std::lock_guard<std::mutex> discovery(cache.adapterDiscovery);
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.on = false;
    cache.deviceDefault = false;
    cache.entries.clear();
    cache.adaptersHeld = false;
    for (AddressList& list : cache.adapters)
        list.Clear();
}

} // namespace Interface::SysMod
