/*
 * Reads and writes the shared slot table in place and manages the mapping it lies in. ServerSlot
 * and SharedSlotTable are bare pointers into the view, so they must not be used once the owning
 * SharedSlotMapping has released it. Processes coordinate through the order of stores alone: a
 * release store of the port or in-use byte makes the earlier writes visible to a reader that loads
 * it with acquire.
 */
#include "programs/arvorequestor/SharedSlotTable.h"

#include "platform/DeviceIo.h"
#include "platform/FileMapping.h"

#include <atomic>
#include <bit>
#include <cstring>
#include <utility>

namespace ArvoBridge {

// The table is shared with other processes byte for byte; the atomic
// accessors below read and write the host's order, which must be the
// table's.
static_assert(std::endian::native == std::endian::little);

namespace {

template <typename T>
T LoadAtomic(const unsigned char* at)
{
    // atomic_ref needs aligned objects: slots start at 8 + 128n, so the key at 120 and the port at
    // 124 fall on multiples of 4 and 2. A changed layout must keep this.
    return std::atomic_ref<T>(*reinterpret_cast<T*>(const_cast<unsigned char*>(at))).load(std::memory_order_acquire);
}

template <typename T>
void StoreAtomic(unsigned char* at, T value)
{
    std::atomic_ref<T>(*reinterpret_cast<T*>(at)).store(value, std::memory_order_release);
}

} // namespace

bool ServerSlot::InUse() const
{
    return LoadAtomic<std::uint8_t>(bytes_ + kInUseOffset) != 0;
}

void ServerSlot::SetInUse(bool inUse)
{
    StoreAtomic<std::uint8_t>(bytes_ + kInUseOffset, inUse ? 1 : 0);
}

std::uint16_t ServerSlot::Port() const
{
    return LoadAtomic<std::uint16_t>(bytes_ + kPortOffset);
}

void ServerSlot::SetPort(std::uint16_t port)
{
    StoreAtomic<std::uint16_t>(bytes_ + kPortOffset, port);
}

std::uint32_t ServerSlot::Key() const
{
    return LoadAtomic<std::uint32_t>(bytes_ + kKeyOffset);
}

void ServerSlot::SetKey(std::uint32_t key)
{
    StoreAtomic<std::uint32_t>(bytes_ + kKeyOffset, key);
}

std::string ServerSlot::EndpointText() const
{
    const char* text = reinterpret_cast<const char*>(bytes_ + kEndpointOffset);
    return std::string(text, strnlen(text, kEndpointBytes));
}

void ServerSlot::SetEndpointText(const std::string& text)
{
    // One byte is held back so that the field keeps its closing NUL.
    const std::size_t length = std::min(text.size(), kEndpointBytes - 1);
    std::memset(bytes_ + kEndpointOffset, 0, kEndpointBytes);
    std::memcpy(bytes_ + kEndpointOffset, text.data(), length);
}

// In use is set last, so a process that sees the new assignment finds port 0 and not the port of
// the slot's former server.
void ServerSlot::MarkAssigned()
{
    SetPort(0);
    SetKey(0);
    SetEndpointText("");
    SetInUse(true);
}

// Publish(50123, 77) stores key 77 and text "50123:77" first; the port must stay last because
// pollers take a non-zero port as the sign that the rest is there.
void ServerSlot::Publish(std::uint16_t port, std::uint32_t key)
{
    SetKey(key);
    SetEndpointText(EndpointTextOf(port, key));
    SetPort(port);
}

std::uint64_t SharedSlotTable::Count() const
{
    return LoadAtomic<std::uint64_t>(bytes_);
}

void SharedSlotTable::SetCount(std::uint64_t count)
{
    StoreAtomic<std::uint64_t>(bytes_, count);
}

ServerSlot SharedSlotTable::Slot(std::size_t index) const
{
    // Slot 2 starts at 8 + 2 * 128 = 264.
    return ServerSlot(bytes_ + kSlotTableHeaderBytes + kSlotBytes * index);
}

void SharedSlotTable::Clear()
{
    std::memset(bytes_, 0, kSlotTableBytes);
}

SharedSlotMapping::SharedSlotMapping(win::HANDLE mapping, void* view)
    : mapping_(mapping), view_(view), table_(static_cast<unsigned char*>(view))
{}

SharedSlotMapping::~SharedSlotMapping()
{
    Release();
}

SharedSlotMapping::SharedSlotMapping(SharedSlotMapping&& other) noexcept
{
    *this = std::move(other);
}

SharedSlotMapping& SharedSlotMapping::operator=(SharedSlotMapping&& other) noexcept
{
    if (this != &other) {
        Release();
        // The source is left empty, so its destructor neither unmaps nor closes what moved here.
        mapping_ = std::exchange(other.mapping_, nullptr);
        view_ = std::exchange(other.view_, nullptr);
        table_ = std::exchange(other.table_, SharedSlotTable(nullptr));
    }
    return *this;
}

void SharedSlotMapping::Release()
{
    if (view_ != nullptr)
        win::UnmapViewOfFile(view_);
    if (mapping_ != nullptr)
        win::CloseHandle(mapping_);
    view_ = nullptr;
    mapping_ = nullptr;
    table_ = SharedSlotTable(nullptr);
}

SharedSlotMapping OpenSharedSlots()
{
    win::HANDLE mapping = win::OpenFileMappingA(win::FILE_MAP_ALL_ACCESS, win::FALSE, kSharedSlotTableName);
    if (mapping == nullptr)
        return {};
    void* view = win::MapViewOfFile(mapping, win::FILE_MAP_ALL_ACCESS, 0, 0, kSlotTableBytes);
    if (view == nullptr) {
        // No SharedSlotMapping owns the handle yet, so it is closed by hand.
        win::CloseHandle(mapping);
        return {};
    }
    return SharedSlotMapping(mapping, view);
}

std::string EndpointTextOf(std::uint16_t port, std::uint32_t key)
{
    return std::to_string(port) + ":" + std::to_string(key);
}

} // namespace ArvoBridge
