#pragma once
#include "common/OutputStream.h"

namespace Common {

// Writes to standard output at once.
class OutputStreamToConsole : public OutputStream {
public:
    // Exactly the given bytes, zero bytes included.
    void Write(const void* data, std::size_t length) override;
};

} // namespace Common
