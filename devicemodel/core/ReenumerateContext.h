#pragma once
// State one reenumeration shares with every operation it runs: the phase
// (1 top-down and associations, 2 bottom-up), a few named texts, such as
// "ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID", the device the run started on,
// and the device answers that several of its operations ask for.
#include "common/Map.h"

#include <any>
#include <string>

namespace Core {

class ReenumerateContext {
public:
    // `oneRun`: the context of one reenumeration, which may keep answers
    // for its operations (Remember); the context operations hold between
    // runs keeps none.
    explicit ReenumerateContext(int phase, bool oneRun = false) : phase_(phase), oneRun_(oneRun) {}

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

    // What fetch() gives under `key`, fetched once while the run keeps
    // asking for it: the devices behind a controller, say, which the
    // controller and every box under it would otherwise each ask the
    // controller for. Only the latest answer is kept: the run walks the tree
    // depth first, so the operations that share one come one after another,
    // and a run over thousands of controllers holds one controller's at a
    // time. Outside a run every call fetches. The operations of a run call
    // it one after another.
    template <class T, class Fetch>
    T Remember(const std::string& key, Fetch fetch)
    {
        if (!oneRun_)
            return fetch();
        if (key == rememberedKey_) {
            if (const T* kept = std::any_cast<T>(&remembered_))
                return *kept;
        }
        T answer = fetch();
        rememberedKey_ = key;
        remembered_ = answer;
        return answer;
    }

private:
    int phase_;
    bool oneRun_;
    Common::map<std::string, std::string> values_;
    std::string rememberedKey_;
    std::any remembered_;
};

} // namespace Core
