#include "devicemodel/sysmod/BootOrderTable.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "devicemodel/sysmod/AdapterProbes.h"
#include "devicemodel/sysmod/ByteOrder.h"
#include "devicemodel/sysmod/CommandEntryPoints.h"
#include "platform/SystemServices.h"
#include "platform/WinErrors.h"

namespace Core::SysMod {

namespace {

constexpr std::int32_t kDeviceOrderSize = 16;
constexpr std::int32_t kControllerOrderSize = 256;
constexpr std::int32_t kControllerEntrySize = 8;
constexpr std::int32_t kControllerEntries = kControllerOrderSize / kControllerEntrySize;
constexpr std::uint8_t kEmptyPosition = 255;
constexpr std::uint64_t kIplRegionStart = 0xF0000;
constexpr std::uint32_t kIplRegionSize = 0x10000;
constexpr std::size_t kIplRecordSize = 16;
constexpr std::size_t kIplMaxRecords = 16;
// Identifier of the reserved entry that must stay second in the controller
// order: the predecessor company's PCI vendor identifier, subsystem FFFFh.
constexpr std::uint32_t kReservedMarkerIdentifier = 0x1F38FFFF;

struct TypeTextRow {
    std::uint8_t type;
    const char* text;
};

constexpr TypeTextRow kTypeTexts[] = {
    {0, "ATTR_VALUE_BOOT_DEVICE_ORDER_RESERVED"},   {1, "ATTR_VALUE_BOOT_DEVICE_ORDER_FLOPPY"},
    {2, "ATTR_VALUE_BOOT_DEVICE_ORDER_HD"},         {3, "ATTR_VALUE_BOOT_DEVICE_ORDER_CDROM"},
    {4, "ATTR_VALUE_BOOT_DEVICE_ORDER_PCMCIA"},     {5, "ATTR_VALUE_BOOT_DEVICE_ORDER_USB"},
    {6, "ATTR_VALUE_BOOT_DEVICE_ORDER_PXE"},        {16, "ATTR_VALUE_BOOT_DEVICE_ORDER_BRDCONTROLLER"},
    {128, "ATTR_VALUE_BOOT_DEVICE_ORDER_PXE"},      {255, "ATTR_VALUE_BOOT_DEVICE_ORDER_UNKNOWN_DEVICE"},
};

FirmwareVariableStore& OwnStore() {
    static FirmwareVariableStore store;
    return store;
}

struct BootOrders {
    std::mutex mutex;
    FirmwareVariableStore* store = &OwnStore();
    std::uint8_t deviceOrder[kDeviceOrderSize] = {kEmptyPosition};
    std::int32_t deviceOrderLength = kDeviceOrderSize;
    bool deviceOrderLoaded = false;
    std::uint8_t controllerOrder[kControllerOrderSize] = {};
    std::int32_t controllerOrderLength = kControllerOrderSize;
    bool controllerOrderLoaded = false;
    std::map<std::uint64_t, IPLTable::_IPL_TABLE_ENTRY> records;

    void Reset() {
        std::memset(deviceOrder, 0, sizeof deviceOrder);
        deviceOrder[0] = kEmptyPosition;
        deviceOrderLength = kDeviceOrderSize;
        deviceOrderLoaded = false;
        std::memset(controllerOrder, 0, sizeof controllerOrder);
        controllerOrderLength = kControllerOrderSize;
        controllerOrderLoaded = false;
        records.clear();
    }
};

BootOrders& Orders() {
    static BootOrders orders;
    return orders;
}

const char* TypeText(std::uint8_t type) {
    for (const TypeTextRow& row : kTypeTexts) {
        if (row.type == type)
            return row.text;
    }
    return "";
}

// The records of the "$IPL" table; records past the table's end are kept.
void LoadBootDeviceRecords(BootOrders& orders) {
    std::vector<std::uint8_t> region(kIplRegionSize);
    if (!Interface::SysMod::ReadLegacyBiosRegion(kIplRegionStart, region.data(), kIplRegionSize))
        return;
    std::size_t signature = 0;
    for (; signature + 4 <= kIplRegionSize; ++signature) {
        if (std::memcmp(region.data() + signature, "$IPL", 4) == 0)
            break;
    }
    if (signature + 4 > kIplRegionSize)
        return;
    for (std::size_t i = 0; i < kIplMaxRecords; ++i) {
        const std::size_t start = signature + 4 + kIplRecordSize * i;
        if (start + kIplRecordSize > kIplRegionSize)
            break;
        const std::uint8_t* record = region.data() + start;
        const auto word = static_cast<std::uint16_t>(Interface::SysMod::LoadLittleEndian(record, 2));
        if (word == 0)
            break;
        IPLTable::_IPL_TABLE_ENTRY& entry = orders.records[i];
        entry.recordWord = word;
        entry.byte11 = record[11];
        entry.highBits = static_cast<std::uint8_t>(record[10] >> 3);
        entry.lowBits = static_cast<std::uint8_t>(record[10] & 0x03);
        entry.typeText = TypeText(record[0]);
        const auto offset = static_cast<std::size_t>(Interface::SysMod::LoadLittleEndian(record + 8, 2));
        const char* text = reinterpret_cast<const char*>(region.data() + offset);
        entry.description = offset < kIplRegionSize ? std::string(text, strnlen(text, kIplRegionSize - offset)) : "";
    }
}

void LoadBootDeviceOrder(BootOrders& orders) {
    if (orders.deviceOrderLoaded)
        return;
    orders.deviceOrderLength = kDeviceOrderSize;
    orders.store->Read("QJHIPL", orders.deviceOrder, orders.deviceOrderLength);
    orders.deviceOrderLength = std::clamp(orders.deviceOrderLength, 0, kDeviceOrderSize);
    LoadBootDeviceRecords(orders);
    orders.deviceOrderLoaded = true;
}

// The type text of the record an order byte names; a byte past the records
// names the last one.
std::string RecordText(const BootOrders& orders, std::uint8_t position) {
    if (orders.records.empty())
        return {};
    const std::uint64_t index = position < orders.records.size() ? position : orders.records.size() - 1;
    const auto found = orders.records.find(index);
    return found != orders.records.end() ? found->second.typeText : std::string();
}

// A variable of the system ROM is the machine's own setting: a write of one
// counts as a command that is not a read.
bool WriteVariable(BootOrders& orders, const std::string& name, const void* buffer, std::int32_t& size) {
    Interface::SysMod::CountChangeSent();
    return orders.store->Write(name, buffer, size);
}

void LoadBootControllerOrder(BootOrders& orders) {
    if (orders.controllerOrderLoaded)
        return;
    orders.controllerOrderLength = kControllerOrderSize;
    orders.store->Read("QJHORD", orders.controllerOrder, orders.controllerOrderLength);
    orders.controllerOrderLength = std::clamp(orders.controllerOrderLength, 0, kControllerOrderSize);
    orders.controllerOrderLoaded = true;
}

void StoreBootControllerOrder(BootOrders& orders) {
    orders.controllerOrderLoaded = false;
    WriteVariable(orders, "QJHORD", orders.controllerOrder, orders.controllerOrderLength);
    LoadBootControllerOrder(orders);
}

std::uint32_t EntryIdentifier(const BootOrders& orders, std::int32_t index) {
    return static_cast<std::uint32_t>(
        Interface::SysMod::LoadBigEndian(orders.controllerOrder + index * kControllerEntrySize, 4));
}

bool EntryMatches(const BootOrders& orders, std::int32_t index, std::uint8_t slot, std::uint32_t subsystemId) {
    return orders.controllerOrder[index * kControllerEntrySize + 4] == slot &&
           EntryIdentifier(orders, index) == subsystemId;
}

std::int32_t FindEntry(const BootOrders& orders, std::uint8_t slot, std::uint32_t subsystemId) {
    for (std::int32_t i = 0; i < orders.controllerOrderLength / kControllerEntrySize; ++i) {
        if (EntryMatches(orders, i, slot, subsystemId))
            return i;
    }
    return -1;
}

// The entry first, the others after it in their old order (all of them: a
// full table loses none); a reserved marker entry that was second stays second.
void MoveBootControllerToFront(BootOrders& orders, std::int32_t index) {
    const bool marker = EntryIdentifier(orders, 1) == kReservedMarkerIdentifier;
    std::uint8_t moved[kControllerOrderSize] = {};
    std::memcpy(moved, orders.controllerOrder + index * kControllerEntrySize, kControllerEntrySize);
    std::int32_t position = 1;
    for (std::int32_t i = 0; i < kControllerEntries; ++i) {
        if (i == index)
            continue;
        std::memcpy(moved + position++ * kControllerEntrySize, orders.controllerOrder + i * kControllerEntrySize,
                    kControllerEntrySize);
    }
    if (marker) {
        std::uint8_t swap[kControllerEntrySize];
        std::memcpy(swap, moved + kControllerEntrySize, kControllerEntrySize);
        std::memcpy(moved + kControllerEntrySize, moved + 2 * kControllerEntrySize, kControllerEntrySize);
        std::memcpy(moved + 2 * kControllerEntrySize, swap, kControllerEntrySize);
    }
    std::memcpy(orders.controllerOrder, moved, sizeof moved);
}

} // namespace

// The vendor namespace of the system ROM's variables.
constexpr const char* kRomVariableGuid = "{5C1E7A30-9D4B-4E02-A6F1-3B8D2C7E9A15}";

bool FirmwareVariableStore::IsSupported() {
    // A firmware without variables refuses every name as an invalid
    // function; one with variables merely lacks the empty name.
    win::GetFirmwareEnvironmentVariableA("", "{00000000-0000-0000-0000-000000000000}", nullptr, 0);
    return win::GetLastError() != win::ERROR_INVALID_FUNCTION;
}

bool FirmwareVariableStore::Read(const std::string& name, void* buffer, std::int32_t& size) {
    if (size < 0)
        return false;
    const win::DWORD read =
        win::GetFirmwareEnvironmentVariableA(name.c_str(), kRomVariableGuid, buffer, static_cast<win::DWORD>(size));
    if (read == 0)
        return false;
    size = static_cast<std::int32_t>(read);
    return true;
}

bool FirmwareVariableStore::Write(const std::string& name, const void* buffer, std::int32_t& size) {
    if (size <= 0)
        return false;
    return win::SetFirmwareEnvironmentVariableA(name.c_str(), kRomVariableGuid, const_cast<void*>(buffer),
                                                static_cast<win::DWORD>(size)) != win::FALSE;
}

void SetFirmwareVariableStoreForTests(FirmwareVariableStore* store) {
    BootOrders& orders = Orders();
    std::lock_guard<std::mutex> lock(orders.mutex);
    orders.store = store != nullptr ? store : &OwnStore();
}

bool IPLTable::IsFirmwareVariableSupported() {
    BootOrders& orders = Orders();
    std::lock_guard<std::mutex> lock(orders.mutex);
    return orders.store->IsSupported();
}

bool IPLTable::ReadFirmwareVariable(const std::string& name, void* buffer, std::int32_t& size) {
    BootOrders& orders = Orders();
    std::lock_guard<std::mutex> lock(orders.mutex);
    return orders.store->Read(name, buffer, size);
}

bool IPLTable::WriteFirmwareVariable(const std::string& name, const void* buffer, std::int32_t& size) {
    BootOrders& orders = Orders();
    std::lock_guard<std::mutex> lock(orders.mutex);
    return WriteVariable(orders, name, buffer, size);
}

Common::list<std::string> IPLTable::GetBootDeviceOrder() {
    BootOrders& orders = Orders();
    std::lock_guard<std::mutex> lock(orders.mutex);
    LoadBootDeviceOrder(orders);
    Common::list<std::string> order;
    for (std::int32_t p = 0; p < orders.deviceOrderLength; ++p) {
        if (orders.deviceOrder[p] != kEmptyPosition)
            order.PushBack(RecordText(orders, orders.deviceOrder[p]));
    }
    return order;
}

bool IPLTable::SetFirstBootDevice(const std::string& typeText) {
    BootOrders& orders = Orders();
    std::lock_guard<std::mutex> lock(orders.mutex);
    LoadBootDeviceOrder(orders);
    std::int32_t found = -1;
    for (std::int32_t p = 0; p < orders.deviceOrderLength && found < 0; ++p) {
        if (RecordText(orders, orders.deviceOrder[p]) == typeText)
            found = p;
    }
    if (found < 0)
        return false;
    std::uint8_t moved[kDeviceOrderSize];
    moved[0] = orders.deviceOrder[found];
    std::int32_t position = 1;
    for (std::int32_t p = 0; p < kDeviceOrderSize; ++p) {
        if (p != found)
            moved[position++] = orders.deviceOrder[p];
    }
    std::memcpy(orders.deviceOrder, moved, static_cast<std::size_t>(orders.deviceOrderLength));
    const bool written = WriteVariable(orders, "QJHIPL", orders.deviceOrder, orders.deviceOrderLength);
    orders.deviceOrderLoaded = false;
    return written;
}

std::int32_t IPLTable::FindBootControllerEntry(std::uint8_t slot, std::uint32_t subsystemId) {
    BootOrders& orders = Orders();
    std::lock_guard<std::mutex> lock(orders.mutex);
    LoadBootControllerOrder(orders);
    return FindEntry(orders, slot, subsystemId);
}

std::uint16_t IPLTable::AddBootControllerEntry(std::uint32_t subsystemId, std::uint8_t slot, std::uint8_t bus,
                                               std::uint8_t function) {
    BootOrders& orders = Orders();
    std::lock_guard<std::mutex> lock(orders.mutex);
    std::int32_t index = 0;
    if (orders.controllerOrderLength < kControllerOrderSize) {
        index = orders.controllerOrderLength / kControllerEntrySize;
        // A length that is not a whole number of entries must not grow past the table.
        orders.controllerOrderLength =
            std::min(orders.controllerOrderLength + kControllerEntrySize, kControllerOrderSize);
    } else if (std::all_of(orders.controllerOrder, orders.controllerOrder + kControllerOrderSize,
                           [](std::uint8_t b) { return b == 0; })) {
        index = 0;
        orders.controllerOrderLength = kControllerEntrySize;
    } else {
        return 65535;
    }
    std::uint8_t* entry = orders.controllerOrder + index * kControllerEntrySize;
    Interface::SysMod::StoreBigEndian(entry, 4, subsystemId);
    entry[4] = slot;
    entry[5] = bus;
    entry[6] = function;
    entry[7] = 1;
    StoreBootControllerOrder(orders);
    return static_cast<std::uint16_t>(index);
}

bool IPLTable::IsFirstBootController(std::uint8_t slot, std::uint32_t subsystemId) {
    BootOrders& orders = Orders();
    std::lock_guard<std::mutex> lock(orders.mutex);
    LoadBootControllerOrder(orders);
    return orders.controllerOrderLength > 0 && EntryMatches(orders, 0, slot, subsystemId);
}

bool IPLTable::SetFirstBootController(std::uint8_t slot, std::uint32_t subsystemId) {
    BootOrders& orders = Orders();
    std::lock_guard<std::mutex> lock(orders.mutex);
    LoadBootControllerOrder(orders);
    const std::int32_t index = FindEntry(orders, slot, subsystemId);
    if (index > 0) {
        MoveBootControllerToFront(orders, index);
        const bool written = WriteVariable(orders, "QJHORD", orders.controllerOrder, orders.controllerOrderLength);
        orders.controllerOrderLoaded = false;
        LoadBootControllerOrder(orders);
        if (!written)
            return false;
    }
    LoadBootControllerOrder(orders);
    return index >= 0 && EntryMatches(orders, 0, slot, subsystemId);
}

void IPLTable::ResetForTests() {
    BootOrders& orders = Orders();
    std::lock_guard<std::mutex> lock(orders.mutex);
    orders.Reset();
}

} // namespace Core::SysMod
