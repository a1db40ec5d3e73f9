#pragma once
#include <string>

namespace ConfigMod {

// A configuration change that can be undone and redone.
class Command {
public:
    virtual ~Command() = default;
    virtual bool Undo() = 0;
    virtual bool Redo() = 0;
    // The sentence shown for the change in the undo history.
    virtual std::string GetDescription() = 0;
};

} // namespace ConfigMod
