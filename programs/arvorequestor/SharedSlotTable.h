#pragma once
// The slot table that the responder, the requestor and every session server
// share without a lock: an 8-byte count of slots ever assigned, then 64
// slots of 128 bytes. All integers are little-endian.
//
// Slot layout: in-use byte at 0; endpoint text "port:key" (NUL-terminated,
// at most 116 characters) at 1; key (32 bits) at 120; port (16 bits) at 124.
// A server writes its key and text before its non-zero port, so a reader
// that sees the port may read the rest; the in-use byte and the port are
// the hand-over points and are read and written atomically.
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace ArvoBridge {

inline constexpr const char* kSharedSlotTableName = "Global\\ARVOResponder";
inline constexpr std::size_t kSlotCount = 64;
inline constexpr std::size_t kSlotBytes = 128;
inline constexpr std::size_t kSlotTableHeaderBytes = 8;
inline constexpr std::size_t kSlotTableBytes = kSlotTableHeaderBytes + kSlotCount * kSlotBytes;
static_assert(kSlotTableBytes == 8200);

inline constexpr std::size_t kInUseOffset = 0;
inline constexpr std::size_t kEndpointOffset = 1;
inline constexpr std::size_t kEndpointBytes = 117;
inline constexpr std::size_t kKeyOffset = 120;
inline constexpr std::size_t kPortOffset = 124;

// One 128-byte slot inside a mapped table.
class ServerSlot {
public:
    explicit ServerSlot(unsigned char* bytes) : bytes_(bytes) {}

    bool InUse() const;
    void SetInUse(bool inUse);
    std::uint16_t Port() const;
    void SetPort(std::uint16_t port);
    std::uint32_t Key() const;
    void SetKey(std::uint32_t key);
    // Up to the first NUL of the 117 bytes.
    std::string EndpointText() const;
    // Cut to 116 characters, NUL-filled to the end of the field.
    void SetEndpointText(const std::string& text);

    // The broker's assignment: in use, port, key and text zero.
    void MarkAssigned();
    // What a ready server publishes, port last.
    void Publish(std::uint16_t port, std::uint32_t key);

private:
    unsigned char* bytes_;
};

// A view of the 8200 bytes of a mapped table.
class SharedSlotTable {
public:
    explicit SharedSlotTable(unsigned char* bytes) : bytes_(bytes) {}

    std::uint64_t Count() const;
    void SetCount(std::uint64_t count);
    // Slot n, n below kSlotCount (the caller checks).
    ServerSlot Slot(std::size_t index) const;
    // Count 0 and every slot zero.
    void Clear();

private:
    unsigned char* bytes_;
};

// A mapped table and its handle; the table is null when there is none.
// Unmaps and closes on destruction.
class SharedSlotMapping {
public:
    SharedSlotMapping() = default;
    SharedSlotMapping(win::HANDLE mapping, void* view);
    ~SharedSlotMapping();
    SharedSlotMapping(SharedSlotMapping&& other) noexcept;
    SharedSlotMapping& operator=(SharedSlotMapping&& other) noexcept;
    SharedSlotMapping(const SharedSlotMapping&) = delete;
    SharedSlotMapping& operator=(const SharedSlotMapping&) = delete;

    SharedSlotTable* Table() { return view_ != nullptr ? &table_ : nullptr; }
    void Release();

private:
    win::HANDLE mapping_ = nullptr;
    void* view_ = nullptr;
    SharedSlotTable table_{nullptr};
};

// The table of a running responder, opened only (never created): null when
// no responder holds one, or it is not ours, or shorter than the table.
SharedSlotMapping OpenSharedSlots();

// The endpoint text of a port and key: "port:key" in decimal.
std::string EndpointTextOf(std::uint16_t port, std::uint32_t key);

} // namespace ArvoBridge
