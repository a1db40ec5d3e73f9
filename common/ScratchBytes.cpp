#include "common/ScratchBytes.h"

#include <algorithm>

namespace Common {

ScratchBytes::ScratchBytes(ScratchSlot& slot, std::size_t size) : size_(size)
{
    if (slot.busy || size > kMaxKeptBytes) {
        own_.assign(size, 0);
        data_ = own_.data();
        return;
    }
    slot.busy = true;
    slot_ = &slot;
    if (slot.bytes.size() < size)
        slot.bytes.resize(size);
    std::fill_n(slot.bytes.begin(), size, std::uint8_t{0});
    data_ = slot.bytes.data();
}

ScratchBytes::~ScratchBytes()
{
    if (slot_ != nullptr)
        slot_->busy = false;
}

} // namespace Common
