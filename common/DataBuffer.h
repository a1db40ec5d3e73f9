#pragma once
#include <string>

namespace Common {

// A byte string (zero bytes allowed) that may have data pending elsewhere
// until Collect brings it in.
class DataBuffer {
public:
    virtual ~DataBuffer() = default;
    virtual void Collect() {}

protected:
    std::string text_;
};

} // namespace Common
