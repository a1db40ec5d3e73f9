#pragma once
// Memory of the caller that an operation fills with what a device answered.
// Like ImageBuffer, it is handed over as the holder itself
// (Core::AttributeValue(&holder)), never as an address spelled in text.
#include <cstddef>
#include <cstdint>

namespace Operations {

struct ReplyBuffer {
    std::uint8_t* bytes = nullptr;
    std::size_t length = 0;
};

} // namespace Operations
