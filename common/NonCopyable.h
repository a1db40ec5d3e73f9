#pragma once

namespace Common {

// Base of objects that own a resource which must not be duplicated
// (mutexes, lock guards).
class NonCopyable {
public:
    NonCopyable() = default;
    virtual ~NonCopyable() = default;
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;
};

} // namespace Common
