#pragma once
// State one reenumeration shares with every operation it runs: the phase
// (1 top-down and associations, 2 bottom-up) and a few named texts, such as
// "ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID", the device the run started on.
#include "common/Map.h"

#include <string>

namespace Core {

class ReenumerateContext {
public:
    explicit ReenumerateContext(int phase) : phase_(phase) {}

    int GetPhase() const { return phase_; }
    void SetPhase(int phase) { phase_ = phase; }
    bool IsBottomUp() const { return phase_ == 2; }

    void SetAttribute(const std::string& name, const std::string& value) { values_[name] = value; }
    std::string GetAttribute(const std::string& name) const
    {
        auto found = values_.FindConst(name);
        return found != values_.End() ? found->second : std::string();
    }
    bool HasAttribute(const std::string& name) const { return values_.Contains(name); }

private:
    int phase_;
    Common::map<std::string, std::string> values_;
};

} // namespace Core
