#pragma once
// A zero-filled byte area for one command's request or answer, kept by the
// calling thread between calls. Made afresh for every command, a 64 KiB
// mode-sense or pass-through area costs an allocation, its page faults and a
// heap consolidation when it is freed, which is most of what such a command
// costs here.
//
// Each call site keeps its own ScratchSlot (thread_local). An area larger
// than kMaxKeptBytes is made for its call alone, so that one large transfer
// (a firmware image) is not held for the thread's life; so is an area asked
// for while the slot's is still in use (a nested call).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Common {

struct ScratchSlot {
    std::vector<std::uint8_t> bytes;
    bool busy = false;
};

class ScratchBytes {
public:
    static constexpr std::size_t kMaxKeptBytes = 256 * 1024;

    ScratchBytes(ScratchSlot& slot, std::size_t size);
    ~ScratchBytes();
    ScratchBytes(const ScratchBytes&) = delete;
    ScratchBytes& operator=(const ScratchBytes&) = delete;

    std::uint8_t* data() { return data_; }
    std::size_t size() const { return size_; }
    std::uint8_t& operator[](std::size_t index) { return data_[index]; }

private:
    ScratchSlot* slot_ = nullptr;
    std::vector<std::uint8_t> own_;
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace Common
